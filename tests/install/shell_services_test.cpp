#include "platform/desktop_entry.h"
#include "platform/special_folders.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

TEST(SpecialFolders, FollowTheXdgFoldersAndCreateOnRequest) {
    test::TestFolder dir;
    const fs::path home = dir / "home";
    EXPECT_EQ(special_folder(SpecialFolder::Programs, false), home / ".local/share/applications");
    EXPECT_FALSE(fs::exists(home / ".local/share/applications"));
    EXPECT_TRUE(fs::is_directory(special_folder(SpecialFolder::Programs, true)));
    EXPECT_EQ(special_folder(SpecialFolder::Favorites, false), home / "Favorites");
    EXPECT_EQ(special_folder(SpecialFolder::Desktop, false), home / "Desktop");

    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(special_folder(SpecialFolder::Programs, false), dir / "data" / "applications");
    // A relative value is not a base folder; the default holds.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(special_folder(SpecialFolder::Programs, false), home / ".local/share/applications");

    test::write_file(home / ".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
    EXPECT_EQ(special_folder(SpecialFolder::Desktop, false), home / "Рабочий стол");
}

TEST(SpecialFolders, ReadTheDesktopFromUserDirs) {
    const fs::path home = "/home/u";
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home), "/home/u/Desktop");
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_MUSIC_DIR=\"$HOME/M\"\n  XDG_DESKTOP_DIR=\"/srv/desk\"", home), "/srv/desk");
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", home), "/home/u/My \"Desk\"");
    EXPECT_EQ(desktop_dir_from_user_dirs("#XDG_DESKTOP_DIR=\"$HOME/x\"\nXDG_DESKTOP_DIR=\"relative\"\n", home), "");
    EXPECT_EQ(desktop_dir_from_user_dirs("XDG_DESKTOP_DIR=\"$HOMEX/x\"\n", home), "");
}

TEST(DesktopEntry, QuotesTheProgramAndEscapesValues) {
    const DesktopEntry entry{"Uninstall mod 100% \"Alpha\"", "/games/GTA SA/Vetrolet/Uninstall $mod `x` 100%.exe",
                             "/games/GTA SA/Vetrolet"};
    EXPECT_EQ(desktop_entry_text(entry),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Uninstall mod 100% \"Alpha\"\n"
              "Exec=\"/games/GTA SA/Vetrolet/Uninstall \\\\$mod \\\\`x\\\\` 100%%.exe\"\n"
              "Path=/games/GTA SA/Vetrolet\n");
    EXPECT_EQ(desktop_entry_text({"a\\b\nc", "/x/back\\slash", "/x"}),
              "[Desktop Entry]\nType=Application\nName=a\\\\b\\nc\nExec=\"/x/back\\\\\\\\slash\"\nPath=/x\n");
}

TEST(DesktopEntry, IsWrittenWhole) {
    test::TestFolder dir;
    const fs::path file = dir / "menu" / "Uninstall x.desktop";
    fs::create_directories(file.parent_path());
    test::write_file(file, "old");
    write_desktop_entry(file, {"Uninstall x", "/g/u.exe", "/g"});
    EXPECT_EQ(test::read_file(file), desktop_entry_text({"Uninstall x", "/g/u.exe", "/g"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    EXPECT_THROW(write_desktop_entry(dir / "missing" / "x.desktop", {"x", "/x", "/"}), std::runtime_error);
}

}  // namespace
}  // namespace vetrolet
