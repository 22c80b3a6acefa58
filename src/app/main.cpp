// The installer program. It shows and applies the mod package that stands behind its own
// executable part in its file, or that of the installer file it is given.

#include "app/command_line.h"
#include "app/damaged_installer.h"
#include "app/installer.h"
#include "package/package_error.h"
#include "platform/gui/message_box.h"
#include "canvas/qt/qt_canvas.h"
#include "skin/skin.h"
#include "ui/design_fonts.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr const char* OWN_FILE = "/proc/self/exe";
constexpr int STARTUP_FAILED = 2;

// The help or the version, asked before the application exists, so that they answer without a
// display; whether the arguments asked for one.
bool answered_without_window(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(vetrolet::app::help_text().toLocal8Bit().constData(), stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(vetrolet::app::version_text(), stdout);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answered_without_window(argc, argv)) return 0;
    if (const char* missing = vetrolet::app::missing_display(argc, argv)) {
        std::fprintf(stderr, "vetrolet-installer: %s\n", missing);
        return STARTUP_FAILED;
    }
    QApplication app(argc, argv);
    // Before the startup work, which takes fonts on its own thread.
    vetrolet::ui::install_font_substitutions();
    vetrolet::app::CommandLine line = vetrolet::app::parse_command_line(QCoreApplication::arguments(), OWN_FILE);
    if (line.action != vetrolet::app::CommandLine::Action::Run) {
        std::fprintf(stderr, "vetrolet-installer: %s\n", line.error.toLocal8Bit().constData());
        return STARTUP_FAILED;
    }
    // The windows end the program themselves (after the fade-out, or when the language chooser
    // is closed while the main window waits hidden), so the file dialog's closing does not.
    QApplication::setQuitOnLastWindowClosed(false);
    // The plain program asks for an installer; a cancelled dialog ends it quietly.
    const std::optional<std::filesystem::path> file = vetrolet::app::file_to_show(line, OWN_FILE);
    if (!file) return 0;
    line.package_file = *file;
    // Read and drawn while the main window's controls are made.
    vetrolet::forms::StartupWork started = vetrolet::app::start_startup_work(line.package_file);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(vetrolet::canvas::to_qimage(vetrolet::skin::window_icon(64)))));
    using vetrolet::gui::MessageKind;
    const vetrolet::SettingsStore settings;
    try {
        vetrolet::app::Installer installer(line.package_file, settings, [](int status) { QCoreApplication::exit(status); },
                                           vetrolet::Path(OWN_FILE), std::move(started));
        installer.start();
        return QApplication::exec();
    } catch (const vetrolet::PackageError& e) {
        // Before the language chooser: in the stored language, or the system's.
        const std::optional<std::filesystem::path> named =
            line.package_file == OWN_FILE ? std::nullopt : std::optional<std::filesystem::path>(line.package_file);
        vetrolet::gui::show_message(
            nullptr, vetrolet::app::damaged_installer_text(vetrolet::app::startup_language(settings), named, e), MessageKind::Error);
    } catch (const std::exception& e) {
        vetrolet::gui::show_message(nullptr, QString::fromStdString(e.what()), MessageKind::Error);
    }
    return STARTUP_FAILED;
}
