/*
 * Tests the settings store, which keeps registry-like keys and values in an INI file below the
 * user's config folder. Opening a key without creating it fails when no section line names it, and
 * creating it writes that section. Written values come back exactly, even through a later store or
 * a different letter case. Lines the store cannot parse stay in the file byte for byte. A path
 * that cannot be read or written raises SettingsError with the path in its message.
 */
#include "platform/settings_store.h"

#include "support/test_folder.h"

#include <gtest/gtest.h>

namespace vetrolet {
namespace {

using test::read_file;
using test::TestFolder;
using test::write_file;

TEST(SettingsStore, KeysAndValuesPersistInTheConfigFolder) {
    TestFolder folder;
    const SettingsStore store;
    // The default store derives its file from the home folder inside the TestFolder, so each test
    // gets a file of its own.
    EXPECT_EQ(store.file(), folder / "home/.config/Vetrolet/registry.ini");

    // Without the create flag an absent key gives an empty result and writes nothing, while the
    // create flag makes the section.
    EXPECT_FALSE(store.open(SETTINGS_KEY, false));
    auto key = store.open(SETTINGS_KEY, true);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->value_exists(LANGUAGE_VALUE));
    key->write_string(LANGUAGE_VALUE, "1");
    key->write_string(GAME_FOLDER_VALUE, DEFAULT_GAME_FOLDER);
    key->close();

    // A later run reads what this one wrote; names ignore letter case as in the registry.
    auto again = SettingsStore().open("VETROLET", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->read_string("Language"), "1");
    EXPECT_EQ(again->read_string(GAME_FOLDER_VALUE), DEFAULT_GAME_FOLDER);
    // Values appear in the order they were written, each line ends in a bare line feed, and a name
    // keeps the case it was first written with.
    EXPECT_EQ(read_file(store.file()),
              "[Vetrolet]\nlanguage=1\nGTASAInstallPath=C:\\Program Files\\Grand Theft Auto - San Andreas\\\n");
}

TEST(SettingsStore, AnEmptyKeyExistsOnItsOwn) {
    TestFolder folder;
    const SettingsStore store;
    EXPECT_FALSE(store.open(TOOLBAR_KEY, false));
    // A section line with no values under it is enough for the key to exist.
    write_file(store.file(), "[Software\\Vetrolet Toolbar]\n");
    EXPECT_TRUE(store.open(TOOLBAR_KEY, false));
    auto browser = store.open(TOOLBAR_BROWSER_KEY, true);
    ASSERT_TRUE(browser);
    EXPECT_FALSE(browser->value_exists(TOOLBAR_CLASS_ID));
}

TEST(SettingsStore, ValuesWithLineBreaksAndQuotesComeBackExactly) {
    TestFolder folder;
    const SettingsStore store;
    // The fourth text is built with an explicit length of 5 so the byte after the NUL is kept, and
    // the last one checks that an empty value still exists.
    const std::string texts[] = {"two\nlines", "\"quoted\"", "tab\there \\ back", std::string("nul\0x", 5), ""};
    auto key = store.open(SETTINGS_KEY, true);
    for (std::size_t i = 0; i < std::size(texts); ++i) key->write_string("v" + std::to_string(i), texts[i]);
    auto again = store.open(SETTINGS_KEY, false);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_TRUE(again->value_exists("v" + std::to_string(i)));
        EXPECT_EQ(again->read_string("v" + std::to_string(i)), texts[i]) << i;
    }
}

TEST(SettingsStore, ADamagedFileKeepsEveryLineItCannotRead) {
    TestFolder folder;
    const SettingsStore store;
    const std::string damaged =
        "garbage before any key\r\n"
        "[Vetrolet]\r\n"
        "language=0\r\n"
        "this line has no equals sign\r\n"
        "broken=\"unterminated\r\n"
        "[Other\r\n"
        "language=9\r\n"
        "[Software\\Vetrolet Toolbar]\r\n"
        "\x01\xff binary\r\n";
    write_file(store.file(), damaged);

    // The damaged file ends its lines in carriage return and line feed, and every line the store
    // cannot parse must survive a rewrite unchanged.
    auto key = store.open(SETTINGS_KEY, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->read_string(LANGUAGE_VALUE), "0");
    // A value whose quote never closes is not read.
    EXPECT_FALSE(key->value_exists("broken"));
    key->write_string(LANGUAGE_VALUE, "1");
    key->write_string(GAME_FOLDER_VALUE, "D:\\Games\\");

    std::string expected = damaged;
    // The 10 characters replaced are exactly "language=0": a changed value is rewritten in place.
    expected.replace(expected.find("language=0"), 10, "language=1");
    // A new value goes at the end of its section, after the unreadable lines and before the next
    // section line, and it ends in a bare line feed.
    expected.insert(expected.find("[Other"), "GTASAInstallPath=D:\\Games\\\n");
    EXPECT_EQ(read_file(store.file()), expected);
    // The value under the damaged section line belongs to no key and is not read as ours.
    EXPECT_EQ(store.open(SETTINGS_KEY, false)->read_string(LANGUAGE_VALUE), "1");
    // A valid section after a damaged section line is still found.
    EXPECT_TRUE(store.open(TOOLBAR_KEY, false));
}

TEST(SettingsStore, AFileThatCannotBeWrittenGivesAnErrorNamingIt) {
    TestFolder folder;
    // A plain file stands where the settings folder must be made, so creating the folder fails.
    write_file(folder / "blocker", "a file where the settings folder should be");
    const SettingsStore store(folder / "blocker/registry.ini");
    try {
        store.open(SETTINGS_KEY, true);
        FAIL() << "creating the key should fail";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("blocker/registry.ini"), std::string::npos) << e.what();
    }
    // The failed create leaves the blocking file untouched.
    EXPECT_EQ(read_file(folder / "blocker"), "a file where the settings folder should be");
}

TEST(SettingsStore, AFileThatCannotBeReadGivesAnErrorNamingIt) {
    TestFolder folder;
    std::filesystem::create_directories(folder / "Vetrolet/registry.ini");
    const SettingsStore store(folder / "Vetrolet/registry.ini");
    // Both flags fail the same way because the file is read before any key is created.
    for (bool create : {false, true}) {
        try {
            store.open(SETTINGS_KEY, create);
            FAIL() << "a folder is no settings file";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot read the settings file " + (folder / "Vetrolet/registry.ini").string()),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace vetrolet
