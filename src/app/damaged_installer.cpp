#include "app/damaged_installer.h"

#include "ui/language_form.h"
#include "ui/qt_text.h"
#include "window_logic/language_table.h"
#include "window_logic/problem_texts.h"

#include <QFile>
#include <QLocale>

namespace vetrolet::app {

// Both run once, and only when the program cannot start: kept small rather than fast, since the
// program must fit in front of the package offset.
[[gnu::cold]] int startup_language(const SettingsStore& settings) {
    try {
        if (const std::optional<SettingsKey> key = settings.open(SETTINGS_KEY, false)) {
            if (const std::optional<int> stored = ui::TFormLanguage::stored_language(*key)) return *stored;
        }
    } catch (const SettingsError&) {
        // The message about the installer matters more than the one about the settings.
    }
    // The system's language where the table has it ("ru_RU" is Russian).
    const QString system = QLocale::system().name();
    for (int language = 0; language < ui::LANGUAGE_COUNT; ++language) {
        const std::string_view code = ui::languages()[static_cast<std::size_t>(language)].code;
        if (system.startsWith(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())))) return language;
    }
    return ui::ENGLISH;
}

[[gnu::cold]] QString damaged_installer_text(int language, const std::optional<std::filesystem::path>& file,
                                             const PackageError& error) {
    InstallProblem problem{};
    problem.kind = InstallProblemKind::BadPackage;
    problem.detail = error.what();
    if (file) problem.file = Path(QFile::decodeName(file->c_str()).toStdString());
    return ui::qt_text(ui::problem_text(language, problem));
}

}  // namespace vetrolet::app
