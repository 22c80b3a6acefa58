#include "app_fixture.h"

#include "package/package_writer.h"
#include "platform/cp1251.h"
#include "skin/skin.h"

#include <QElapsedTimer>

namespace vetrolet::test {

QApplication& application() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        skin::install_font_substitutions();
        return a;
    }();
    return *app;
}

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

std::string cp1251(const std::string& utf8) {
    const std::optional<std::string> bytes = utf8_to_cp1251(utf8);
    if (!bytes) throw std::invalid_argument("no Windows-1251 form: " + utf8);
    return *bytes;
}

}  // namespace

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
    if (!executable_part.empty() && executable_part.size() != PACKAGE_OFFSET) {
        throw std::invalid_argument("an executable part must fill the space before the package");
    }
    std::string bytes = executable_part.empty() ? std::string(PACKAGE_OFFSET, '\0') : std::string(executable_part);
    bytes += encode_header(h);
    for (const auto& [ext, data] : package.screenshots) bytes += encode_screenshot(ext, data);
    bytes += encode_toolbar_blob("english toolbar") + encode_toolbar_blob("russian toolbar");
    write_file(file, bytes);
}

AppTest::AppTest() {
    application();
    gui::set_message_handler([this](const QString& text, gui::MessageKind) { messages_.push_back(text); });
}

AppTest::~AppTest() {
    installer_.reset();
    gui::set_message_handler(nullptr);
}

void AppTest::store_language(const std::string& value) {
    settings_.open(SETTINGS_KEY, true)->write_string(LANGUAGE_VALUE, value);
}

app::Installer& AppTest::start(const TestPackage& package) {
    const std::filesystem::path file = folder_ / "installer.exe";
    write_installer(file, package);
    installer_ = std::make_unique<app::Installer>(file, settings_, [this](int status) { exits_.push_back(status); });
    installer_->start();
    return *installer_;
}

}  // namespace vetrolet::test
