// The settings store on Windows: the registry under HKEY_CURRENT_USER. Each test works under a
// key of its own and deletes it afterwards.
#ifdef _WIN32

#include "platform/path.h"
#include "platform/settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vetrolet::test {
namespace {

class RegistrySettings : public ::testing::Test {
protected:
    ~RegistrySettings() override { RegDeleteTreeW(HKEY_CURRENT_USER, utf8_to_wide(root_).c_str()); }

    const std::string root_ = "Software\\Vetrolet tests\\" + std::to_string(GetCurrentProcessId());
    SettingsStore store_{root_};
};

TEST_F(RegistrySettings, AKeyIsMadeOnlyWhenAskedAndKeepsItsStringValues) {
    EXPECT_FALSE(store_.open("Vetrolet", false).has_value());
    {
        std::optional<SettingsKey> key = store_.open("Vetrolet", true);
        ASSERT_TRUE(key.has_value());
        EXPECT_FALSE(key->value_exists("language"));
        EXPECT_EQ(key->read_string("language"), "");
        key->write_string("language", "1");
        key->write_string("GTASAInstallPath", "D:\\Игры\\GTA San Andreas\\");
    }
    // Names ignore the case of letters, as the registry's do; the text comes back whole.
    std::optional<SettingsKey> again = store_.open("VETROLET", false);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->value_exists("LANGUAGE"));
    EXPECT_EQ(again->read_string("language"), "1");
    EXPECT_EQ(again->read_string("gtasainstallpath"), "D:\\Игры\\GTA San Andreas\\");
    again->write_string("language", "");
    EXPECT_TRUE(again->value_exists("language"));
    EXPECT_EQ(again->read_string("language"), "");
}

TEST_F(RegistrySettings, TheValuesLandInTheRegistryAsStringsOfTheirName) {
    store_.open("Vetrolet", true)->write_string("GTASAInstallPath", "C:\\Games\\GTA");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, utf8_to_wide(root_ + "\\Vetrolet").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    wchar_t data[64] = {};
    DWORD bytes = sizeof data;
    EXPECT_EQ(RegQueryValueExW(key, L"GTASAInstallPath", nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(data), L"C:\\Games\\GTA");
}

TEST_F(RegistrySettings, AValueOfAnotherTypeReadsAsEmptyAndAKeyOnItsOwnCounts) {
    std::optional<SettingsKey> made = store_.open("Software\\Vetrolet Toolbar", true);
    ASSERT_TRUE(made.has_value());
    made->close();
    EXPECT_TRUE(store_.open("Software\\Vetrolet Toolbar", false).has_value());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, utf8_to_wide(root_ + "\\Vetrolet").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExW(key, L"language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    std::optional<SettingsKey> settings = store_.open("Vetrolet", false);
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->value_exists("language"));
    EXPECT_EQ(settings->read_string("language"), "");
}

// The program's own store writes under HKEY_CURRENT_USER\Vetrolet itself. In the throwaway Wine
// prefix of scripts/windows-test (VETROLET_FRESH_WINE_PREFIX set) the values stay, for the
// script to read back with `wine reg query`; anywhere else the key is put back as it was.
TEST(ProgramSettings, LandUnderTheUsersVetroletKey) {
    HKEY existing = nullptr;
    const bool existed = RegOpenKeyExW(HKEY_CURRENT_USER, L"Vetrolet", 0, KEY_READ, &existing) == ERROR_SUCCESS;
    if (existed) RegCloseKey(existing);
    const char* fresh = std::getenv("VETROLET_FRESH_WINE_PREFIX");
    if (existed || fresh == nullptr) GTEST_SKIP() << "only in a throwaway Wine prefix without our key";

    SettingsStore program;
    std::optional<SettingsKey> key = program.open("Vetrolet", true);
    ASSERT_TRUE(key.has_value());
    key->write_string("GTASAInstallPath", "C:\\Program Files\\Grand Theft Auto - San Andreas\\");
    key->write_string("language", "1");
    key->close();
    std::optional<SettingsKey> again = SettingsStore().open("Vetrolet", false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->read_string("language"), "1");
}

}  // namespace
}  // namespace vetrolet::test

#endif  // _WIN32
