/*
 * Tests the text and path helpers. Windows-1251 conversion must round-trip every byte and refuse
 * text it cannot hold. On Linux, game paths in Windows form are resolved through a Wine prefix's
 * drive links, matching existing names regardless of case. Resetting attributes gives back write
 * permission. The private temporary folder is owner-only and is refused when it is opened up or
 * replaced by a link.
 */
#include "platform/cp1251.h"
#include "platform/game_path.h"
#include "platform/temp_folder.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

TEST(Cp1251, ConvertsBothWays) {
    const std::string russian = "\xC7\xE0\xEC\xE5\xED\xFF\xE5\xF2:";  // "Заменяет:"
    EXPECT_EQ(cp1251_to_utf8(russian), "Заменяет:");
    EXPECT_EQ(utf8_to_cp1251("Заменяет:"), russian);
    EXPECT_EQ(utf8_to_cp1251("Ёё №"), std::string("\xA8\xB8 \xB9"));
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    // Every byte 0–255 converted to UTF-8 and back must give itself.
    EXPECT_EQ(utf8_to_cp1251(cp1251_to_utf8(every_byte)), every_byte);
}

// A character with no Windows-1251 byte, a byte that is not UTF-8, and a cut sequence all give an
// empty optional.
TEST(Cp1251, RefusesWhatItCannotHold) {
    EXPECT_FALSE(utf8_to_cp1251("漢字").has_value());
    EXPECT_FALSE(utf8_to_cp1251("\xFF").has_value());       // not UTF-8
    EXPECT_FALSE(utf8_to_cp1251("\xD0").has_value());       // cut sequence
}

#ifndef _WIN32
// (Linux: the drive is a Wine prefix's link.)
TEST(GamePath, ResolvesDrivesSeparatorsAndLetterCase) {
    test::TestFolder dir;
    const fs::path drive_c = dir / "home/.wine/drive_c";
    fs::create_directories(drive_c / "Games/GTA SA/models");
    test::write_file(drive_c / "Games/GTA SA/models/GTA3.IMG", "img");
    fs::create_directories(dir / "home/.wine/dosdevices");
    // The drive letter resolves through this link, as it does in a Wine prefix.
    fs::create_symlink(drive_c, dir / "home/.wine/dosdevices/c:");

    const fs::path archive = drive_c / "Games/GTA SA/models/GTA3.IMG";
    // The typed name "gta3.img" finds the existing "GTA3.IMG" because names are matched regardless
    // of case.
    EXPECT_TRUE(fs::equivalent(resolve_game_path("C:\\Games\\GTA SA\\models\\gta3.img"), archive));
    // A doubled separator counts as one.
    EXPECT_TRUE(fs::equivalent(resolve_game_path("c:\\games\\gta sa\\\\models\\gta3.img"), archive));
    // A native folder text with a trailing separator, as the field may hold it.
    const std::string native = (drive_c / "Games/GTA SA/").string();
    EXPECT_EQ(resolve_game_path(native + "\\models\\gta3.img"), Path(archive));
    // What does not exist yet keeps its package name.
    EXPECT_EQ(resolve_game_path(native + "\\Vetrolet\\Uninstall x.exe"), Path(drive_c / "Games/GTA SA/Vetrolet/Uninstall x.exe"));
    // Windows-1251 folder names reach the file system as UTF-8.
    EXPECT_EQ(resolve_game_path(native + "\\\xC8\xE3\xF0\xE0"), Path(drive_c / "Games/GTA SA/Игра"));
}
#endif

TEST(GamePath, ResetAttributesGivesBackWritePermission) {
    test::TestFolder dir;
    const fs::path file = dir / "read-only.txt";
    test::write_file(file, "x");
    // The permissions are replaced so that only owner_read remains and the file cannot be written.
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_TRUE(reset_file_attributes(file));
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    // A missing file counts as success.
    EXPECT_TRUE(reset_file_attributes(dir / "missing.txt"));
}

#ifndef _WIN32
// (Linux: privacy is the folder's mode and owner.)
TEST(TempFolder, IsPrivateAndRefusesAForeignOne) {
    test::TestFolder dir;
    const fs::path folder = private_temp_folder();
    EXPECT_EQ(folder, dir / "runtime/vetrolet");
    struct stat st {};
    // lstat looks at the entry itself rather than what a link points to, and only the mode bits
    // 0777 are compared.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Once other users get any access, the folder is refused.
    fs::permissions(folder, fs::perms::others_all, fs::perm_options::add);
    EXPECT_THROW(private_temp_folder(), std::runtime_error);
    fs::remove(folder);
    // A link in the folder's place is refused even when its target exists.
    fs::create_directory_symlink(dir / "tmp", folder);
    EXPECT_THROW(private_temp_folder(), std::runtime_error);
}
#endif

}  // namespace
}  // namespace vetrolet
