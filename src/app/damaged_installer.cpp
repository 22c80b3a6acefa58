#include "app/damaged_installer.h"

#include "ui/qt_text.h"
#include "window_logic/damaged_installer.h"

#include <QFile>
#include <QLocale>

namespace vetrolet::app {

// Both run once, and only when the program cannot start: kept small rather than fast, since the
// program must fit in front of the package offset.
[[gnu::cold]] int startup_language(const SettingsStore& settings) {
    return forms::startup_language(settings, QLocale::system().name().toStdString());
}

[[gnu::cold]] QString damaged_installer_text(int language, const std::optional<std::filesystem::path>& file,
                                             const PackageError& error) {
    std::optional<Path> named;
    if (file) named = Path(QFile::decodeName(file->c_str()).toStdString());
    return ui::qt_text(forms::damaged_installer_text(language, named, error));
}

}  // namespace vetrolet::app
