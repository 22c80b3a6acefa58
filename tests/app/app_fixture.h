#pragma once

// What the window tests share: one QApplication for the test program, installer files made with
// the project's own package encoders, and a fixture that starts the program's windows on such a
// file with its settings and exits recorded.

#include "app/installer.h"
#include "platform/gui/message_box.h"
#include "platform/gui/shell.h"
#include "platform/settings_store.h"
#include "support/test_folder.h"

#include <QApplication>
#include <QColor>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Failures print texts as they read.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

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
    std::string english_toolbar = "english toolbar";
    std::string russian_toolbar = "russian toolbar";
};

// A picture of one colour, encoded by Qt's writer of `format`.
std::string picture_bytes(QSize size, QColor colour, const char* format);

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
    // Builds every window on the program file `file`, then starts.
    app::Installer& start_file(const std::filesystem::path& file);
    app::TForm1& main() { return installer_->main_window(); }

    template <class T>
    T* control(const char* name) {
        T* c = main().findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    bool shown(const char* name) { return !control<QWidget>(name)->isHidden(); }

    // The pointer as a person moves it: over point `at` of `window` (with `held` buttons), on
    // whatever control shows there.
    void mouse_move(QWidget* window, QPoint at, Qt::MouseButtons held = Qt::NoButton);
    // Moves the pointer to `at`, then presses and releases the left button there; the name of
    // the control that took the click.
    QString click_at(QWidget* window, QPoint at);
    // The same at the middle of the named control of `window` (the main window by default): a
    // button's plain picture gives way to its hover picture, which takes the click.
    QString press(const char* name, QWidget* window = nullptr);

    TestFolder folder_;
    SettingsStore settings_;
    std::vector<int> exits_;
    std::vector<QString> messages_;
    // The folder dialog: the title and start folder of every opening, and the answer it gives.
    struct FolderDialogCall {
        QString title;
        QString start;
    };
    std::vector<FolderDialogCall> folder_dialogs_;
    std::optional<QString> folder_answer_;
    std::vector<QUrl> opened_;  // every address opened
    std::unique_ptr<app::Installer> installer_;
};

}  // namespace vetrolet::test
