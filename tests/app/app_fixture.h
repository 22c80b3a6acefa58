#pragma once

// What the window tests share: one QApplication for the test program, installer files made with
// the project's own package encoders, and a fixture that starts the program's windows on such a
// file with its settings and exits recorded.

#include "app/installer.h"
#include "platform/gui/message_box.h"
#include "platform/settings_store.h"
#include "support/test_folder.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vetrolet::test {

QApplication& application();

// Runs the event loop until `done` holds or `ms` have passed; whether it held.
bool wait_for(const std::function<bool()>& done, int ms);

// The texts are UTF-8 here and stored as Windows-1251.
struct TestPackage {
    std::string mod_name = "Test mod";
    std::string description = "A mod for the tests.";
    std::string vehicle = "Admiral";
    std::string author = "Author";
    std::string email = "a@b.c";
    std::string site = "site.example";
    std::string converter = "Conv";
    std::string uploader = "Upl";
    std::uint8_t mode = 1;
    std::vector<std::pair<std::string, std::string>> screenshots;  // extension, bytes
};

// An installer file: the executable part (zero bytes when none is given), then the package.
void write_installer(const std::filesystem::path& file, const TestPackage& package,
                     std::string_view executable_part = {});

class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    // Stores "language" before the start when given.
    void store_language(const std::string& value);
    // Builds every window on an installer made from `package`, then starts as the program does.
    app::Installer& start(const TestPackage& package = {});
    app::TForm1& main() { return installer_->main_window(); }

    template <class T>
    T* control(const char* name) {
        T* c = main().findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    bool shown(const char* name) { return !control<QWidget>(name)->isHidden(); }

    TestFolder folder_;
    SettingsStore settings_;
    std::vector<int> exits_;
    std::vector<QString> messages_;
    std::unique_ptr<app::Installer> installer_;
};

}  // namespace vetrolet::test
