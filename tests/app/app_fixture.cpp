/*
 * Builds the window tests' shared machinery: one lazily created QApplication, a polling wait on
 * the event loop, installer files assembled from a TestPackage with the project's package
 * encoders, and the AppTest fixture. The fixture's constructor replaces the gui hooks for
 * messages, folder dialogs and opened addresses with recorders, and its destructor removes the
 * installer before those hooks. start writes an installer into the test folder and passes it to
 * start_file, which replaces any earlier Installer. The mouse helpers send events to whichever
 * child control lies under a window point.
 */
#include "app_fixture.h"

#include "package/package_writer.h"
#include "platform/cp1251.h"
#include "ui/design_fonts.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <stdexcept>

namespace vetrolet::test {

// Encodes a one-colour RGB32 image into an in-memory buffer; a format Qt cannot write throws
// rather than giving empty bytes.
std::string picture_bytes(QSize size, QColor colour, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format)) throw std::runtime_error(std::string("cannot encode ") + format);
    return bytes.toStdString();
}

// The statics keep argc and argv alive as long as the QApplication, and the lambda runs once, so
// every test shares one application with the font substitutions installed.
QApplication& application() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        ui::install_font_substitutions();
        return a;
    }();
    return *app;
}

// The deadline is checked only after `done` fails, so a condition already true returns true even
// with ms = 0; each pass runs events for at most 10 ms.
bool wait_for(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

namespace {

// Throws when a character has no Windows-1251 form, so a test cannot write a mangled text into the
// header.
std::string cp1251(const std::string& utf8) {
    const std::optional<std::string> bytes = utf8_to_cp1251(utf8);
    if (!bytes) throw std::invalid_argument("no Windows-1251 form: " + utf8);
    return *bytes;
}

}  // namespace

// Layout: PACKAGE_OFFSET bytes of executable part, the encoded header, each screenshot in order,
// then the English and Russian toolbar blobs.
void write_installer(const std::filesystem::path& file, const TestPackage& package, std::string_view executable_part) {
    PackageHeader h;
    h.mod_name = cp1251(package.mod_name);
    h.description = with_zero(cp1251(package.description));
    h.vehicle_name = cp1251(package.vehicle);
    h.author = cp1251(package.author);
    h.email = cp1251(package.email);
    h.site = cp1251(package.site);
    h.converter = cp1251(package.converter);
    h.uploader = cp1251(package.uploader);
    h.package_mode = package.mode;
    h.screenshot_count = static_cast<std::uint16_t>(package.screenshots.size());
    // A given executable part must fill exactly PACKAGE_OFFSET bytes, so the package always starts
    // at the same offset.
    if (!executable_part.empty() && executable_part.size() != PACKAGE_OFFSET) {
        throw std::invalid_argument("an executable part must fill the space before the package");
    }
    std::string bytes = executable_part.empty() ? std::string(PACKAGE_OFFSET, '\0') : std::string(executable_part);
    bytes += encode_header(h);
    for (const auto& [ext, data] : package.screenshots) bytes += encode_screenshot(ext, data);
    bytes += encode_toolbar_blob(package.english_toolbar) + encode_toolbar_blob(package.russian_toolbar);
    write_file(file, bytes);
}

AppTest::AppTest() {
    application();
    // Each hook records what the program asks for; the folder chooser answers with folder_answer_,
    // which a test sets beforehand.
    gui::set_message_handler([this](const QString& text, gui::MessageKind) { messages_.push_back(text); });
    gui::set_folder_chooser([this](const QString& title, const QString& start) {
        folder_dialogs_.push_back({title, start});
        return folder_answer_;
    });
    gui::set_address_opener([this](const QUrl& address) { opened_.push_back(address); });
}

AppTest::~AppTest() {
    // The installer and its windows go first, while the hooks still point into this fixture.
    installer_.reset();
    gui::set_message_handler(nullptr);
    gui::set_folder_chooser(nullptr);
    gui::set_address_opener(nullptr);
}

namespace {

QWidget* control_at(QWidget* window, QPoint at) {
    QWidget* w = window->childAt(at);
    return w != nullptr ? w : window;
}

}  // namespace

void AppTest::mouse_move(QWidget* window, QPoint at, Qt::MouseButtons held) {
    QWidget* w = control_at(window, at);
    const QPoint local = w->mapFrom(window, at);
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

QString AppTest::click_at(QWidget* window, QPoint at) {
    mouse_move(window, at);
    QWidget* w = control_at(window, at);
    const QString name = w->objectName();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->mapFrom(window, at));
    return name;
}

// Clicks at the control's centre in window coordinates, so whatever lies on top there takes the
// click and its name is returned; a missing control records a failure and gives an empty name.
QString AppTest::press(const char* name, QWidget* window) {
    if (window == nullptr) window = &main();
    auto* c = window->findChild<QWidget*>(name);
    EXPECT_NE(c, nullptr) << name;
    if (c == nullptr) return {};
    return click_at(window, c->mapTo(window, c->rect().center()));
}

void AppTest::store_language(const std::string& value) {
    settings_.open(SETTINGS_KEY, true)->write_string(LANGUAGE_VALUE, value);
}

app::Installer& AppTest::start(const TestPackage& package) {
    const std::filesystem::path file = folder_ / "installer.exe";
    write_installer(file, package);
    return start_file(file);
}

// Any earlier installer and its windows are destroyed before the new one is built; exits the
// program asks for land in exits_.
app::Installer& AppTest::start_file(const std::filesystem::path& file) {
    installer_.reset();
    // Our program, as the installed one would be: it begins every uninstaller the window writes.
    installer_ = std::make_unique<app::Installer>(file, settings_, [this](int status) { exits_.push_back(status); },
                                                  Path(VETROLET_STUB_FILE));
    installer_->start();
    return *installer_;
}

}  // namespace vetrolet::test
