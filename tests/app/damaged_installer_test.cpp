/*
 * Tests the text shown for a damaged installer and the choice of interface language at start.
 * CUT_SCREENSHOT is a truncation error with a file offset; one test checks the message in both
 * languages with and without the installer's path, another how PackageError places the offset in
 * what() while reason() keeps the text as given. The StartupLanguage fixture gives each test its
 * own folder and settings store and compares against the system locale's language.
 */
#include "app/damaged_installer.h"

#include "app_fixture.h"

#include <QLocale>

namespace vetrolet::test {
namespace {

const PackageError CUT_SCREENSHOT(PackageErrorKind::Truncated, 1529600,
                                  "the package ends inside a screenshot (8 bytes needed, 552 left)");

// Language 0 gives the Russian text and 1 the English; a file adds one line after the first, and
// the details follow a blank line.
TEST(DamagedInstaller, OneMessageInTheInterfaceLanguageWithTheFileAndTheDetails) {
    const std::string details = "the package ends inside a screenshot (8 bytes needed, 552 left; at file offset 1529600)";
    const struct {
        int language;
        std::optional<std::filesystem::path> file;
        std::string expected;
    } cases[] = {
        {0, std::nullopt, "Установщик повреждён или не содержит мода.\n\nПодробности: " + details},
        {0, "/games/mods/inf.exe", "Установщик повреждён или не содержит мода.\nФайл: /games/mods/inf.exe\n\nПодробности: " + details},
        {1, std::nullopt, "The installer is damaged or holds no mod.\n\nDetails: " + details},
        {1, "/games/mods/inf.exe", "The installer is damaged or holds no mod.\nFile: /games/mods/inf.exe\n\nDetails: " + details},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::damaged_installer_text(c.language, c.file, CUT_SCREENSHOT), QString::fromStdString(c.expected));
    }
}

TEST(DamagedInstaller, TheOffsetJoinsTheReasonsOwnBracketsOrGetsItsOwn) {
    // As the two cases show, a reason ending in a bracket gets "; at file offset N" inside it, and
    // any other reason gets " (at file offset N)" after it.
    EXPECT_STREQ(CUT_SCREENSHOT.what(), "the package ends inside a screenshot (8 bytes needed, 552 left; at file offset 1529600)");
    EXPECT_STREQ(PackageError(PackageErrorKind::BadMode, 936, "package mode 3").what(), "package mode 3 (at file offset 936)");
    // The reason itself stays as it was given.
    EXPECT_EQ(CUT_SCREENSHOT.reason(), "the package ends inside a screenshot (8 bytes needed, 552 left)");
}

class StartupLanguage : public ::testing::Test {
protected:
    TestFolder folder_;
    SettingsStore settings_;  // under the folder's XDG_CONFIG_HOME
    // 0 when the system locale's name starts with "ru", otherwise 1, the same numbers the stored
    // language uses.
    const int system_ = QLocale::system().name().startsWith("ru") ? 0 : 1;
};

TEST_F(StartupLanguage, TheStoredLanguageOverTheSystems) {
    EXPECT_EQ(app::startup_language(settings_), system_);  // no settings file yet
    // Each valid stored value, 0 then 1, is returned over the system's language.
    for (int language : {0, 1}) {
        settings_.open(SETTINGS_KEY, true)->write_string(LANGUAGE_VALUE, std::to_string(language));
        EXPECT_EQ(app::startup_language(settings_), language);
    }
    // A value that names no language counts as none.
    settings_.open(SETTINGS_KEY, true)->write_string(LANGUAGE_VALUE, "7");
    EXPECT_EQ(app::startup_language(settings_), system_);
}

TEST_F(StartupLanguage, UnreadableSettingsGiveTheSystemsLanguage) {
    // A directory at the settings file's path makes the settings unreadable; startup_language
    // still answers with the system's language.
    std::filesystem::create_directories(settings_.file());  // a folder where the file should be
    EXPECT_EQ(app::startup_language(settings_), system_);
}

}  // namespace
}  // namespace vetrolet::test
