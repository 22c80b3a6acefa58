#include "window_logic/damaged_installer.h"

#include "window_logic/language_form.h"
#include "window_logic/language_table.h"
#include "window_logic/problem_texts.h"

namespace vetrolet::forms {

// Both run once, and only when the program cannot start: kept small rather than fast, since the
// program must fit in front of the package offset.
[[gnu::cold]] int startup_language(const SettingsStore& settings, std::string_view system_locale) {
    try {
        if (const std::optional<SettingsKey> key = settings.open(SETTINGS_KEY, false)) {
            if (const std::optional<int> stored = LanguageForm::stored_language(*key)) return *stored;
        }
    } catch (const SettingsError&) {
        // The message about the installer matters more than the one about the settings.
    }
    for (int language = 0; language < ui::LANGUAGE_COUNT; ++language) {
        if (system_locale.starts_with(ui::languages()[static_cast<std::size_t>(language)].code)) return language;
    }
    return ui::ENGLISH;
}

[[gnu::cold]] std::string damaged_installer_text(int language, const std::optional<Path>& file, const PackageError& error) {
    InstallProblem problem{};
    problem.kind = InstallProblemKind::BadPackage;
    problem.detail = error.what();
    if (file) problem.file = *file;
    return ui::problem_text(language, problem);
}

}  // namespace vetrolet::forms
