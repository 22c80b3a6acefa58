// The installer program. It shows and applies the mod package that stands behind its own
// executable part in its file.

#include "app/installer.h"
#include "package/package_error.h"
#include "platform/gui/message_box.h"
#include "skin/skin.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace {

constexpr const char* OWN_FILE = "/proc/self/exe";
constexpr int STARTUP_FAILED = 2;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vetrolet::skin::install_font_substitutions();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(vetrolet::skin::window_icon(64))));
    // The windows end the program themselves: after the fade-out, or when the language chooser
    // is closed while the main window waits hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    using vetrolet::gui::MessageKind;
    try {
        const vetrolet::SettingsStore settings;
        vetrolet::app::Installer installer(OWN_FILE, settings, [](int status) { QCoreApplication::exit(status); });
        installer.start();
        return QApplication::exec();
    } catch (const vetrolet::PackageError& e) {
        vetrolet::gui::show_message(nullptr,
                                    QStringLiteral("Этот установщик не содержит мода или повреждён.\n"
                                                   "This installer holds no mod, or it is damaged.\n\n") +
                                        QString::fromStdString(e.what()),
                                    MessageKind::Error);
    } catch (const std::exception& e) {
        vetrolet::gui::show_message(nullptr, QString::fromStdString(e.what()), MessageKind::Error);
    }
    return STARTUP_FAILED;
}
