// The Linux player's road through the tool: an installer made for Windows, the game found where
// players keep it or named the way the window's field takes it.

#include "install/mod_fixture.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

// Without the windows there is no installer program to begin an uninstaller.
#ifdef VETROLET_STUB_FILE

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

test::ToolResult pack(const std::vector<std::string>& args) { return test::run_tool(VETROLET_PACK, args); }

// The uninstaller's own folder is what an install leaves behind by design; everything else of
// the game folder must come back.
std::map<std::string, std::string> game_files(const fs::path& game) {
    auto files = test::tree(game);
    std::erase_if(files, [](const auto& f) { return f.first == "Vetrolet" || f.first.starts_with("Vetrolet/Uninstall "); });
    return files;
}

class ForeignInstaller : public testing::Test {
protected:
    void SetUp() override {
        // A Windows installer from the publishing site: a Windows program part of the package
        // offset's length, then a package that the project's writer made.
        fs::create_directories(installer_.parent_path());
        std::string windows(test::kProgramPart, '\x90');
        windows.replace(0, 2, "MZ");
        test::write_file(dir_ / "windows-stub", windows);
        const test::ToolResult built =
            pack({"build", VETROLET_EXAMPLES "/manifest.json", "-o", installer_, "--stub", dir_ / "windows-stub"});
        ASSERT_EQ(built.status, 0) << built.err;
        ASSERT_EQ(test::read_file(installer_).substr(0, 2), "MZ");
    }

    test::TestFolder dir_;
    fs::path installer_ = dir_ / "Downloads/admiral_classic.exe";
};

TEST_F(ForeignInstaller, TheUninstallerIsOursRunsAndPutsTheGameFolderBack) {
    const fs::path game = dir_ / "game";
    test::make_game_folder(game);
    const auto before = game_files(game);

    const test::ToolResult installed = pack({"install", installer_, "--game", game});
    ASSERT_EQ(installed.status, 0) << installed.err;
    const fs::path uninstaller = game / "Vetrolet/Uninstall admiral_classic Admiral.exe";
    const std::string ours = test::read_file(VETROLET_STUB_FILE);
    ASSERT_EQ(ours.size(), test::kProgramPart);
    EXPECT_TRUE(test::read_file(uninstaller).substr(0, test::kProgramPart) == ours) << "the uninstaller's program part is not ours";
    EXPECT_NE(game_files(game), before);

    // It is our program: it starts and answers.
    const test::ToolResult help = test::run_tool(uninstaller, {"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("vetrolet-installer"), std::string::npos) << help.out;

    const test::ToolResult removed = pack({"remove", uninstaller, "--game", game});
    ASSERT_EQ(removed.status, 0) << removed.err;
    auto after = game_files(game);
    // Entries that outgrew their place were moved to the archive's end; the removal puts every
    // entry's bytes back, though not in its first place.
    EXPECT_EQ(test::img_entries(after.at("models/gta3.img")), test::img_entries(before.at("models/gta3.img")));
    after["models/gta3.img"] = before.at("models/gta3.img");
    EXPECT_TRUE(after == before) << "the game folder is not as it was";
    for (const auto& [file, content] : before) EXPECT_TRUE(after[file] == content) << file;
}

TEST_F(ForeignInstaller, TheGameFolderAsTheWindowsFieldTakesItOrAsFound) {
    const fs::path home = dir_ / "home";
    // A Wine prefix whose drive C holds the game under other letter case.
    const fs::path prefix = dir_ / "prefix";
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    fs::create_directories(prefix / "dosdevices");
    fs::create_symlink("../drive_c", prefix / "dosdevices/c:");
    test::make_game_folder(prefix / "drive_c/games/gta san andreas");
    const test::ToolResult by_drive = pack({"install", installer_, "--game", "C:\\Games\\GTA San Andreas"});
    ASSERT_EQ(by_drive.status, 0) << by_drive.err;
    EXPECT_TRUE(fs::exists(prefix / "drive_c/games/gta san andreas/Vetrolet/Uninstall admiral_classic Admiral.exe"));

    const test::ToolResult listed = pack({"find-game"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.err.find("no game folder found"), std::string::npos) << listed.err;
    const test::ToolResult none = pack({"install", installer_});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no game folder found; name it with --game DIR"), std::string::npos) << none.err;

    // The game in the Steam library and in the prefix: Steam comes first.
    test::make_game_folder(prefix / "drive_c/Program Files/Rockstar Games/GTA San Andreas");
    const fs::path steam = home / ".local/share/Steam/steamapps/common/Grand Theft Auto San Andreas";
    test::make_game_folder(steam);
    const test::ToolResult found = pack({"find-game"});
    ASSERT_EQ(found.status, 0) << found.err;
    // The path as the folder field takes it, a tab, and whose folder it is.
    EXPECT_EQ(found.out, steam.string() + "\t(Steam)\nC:\\Program Files\\Rockstar Games\\GTA San Andreas\t(Wine)\n");
    const test::ToolResult as_json = pack({"find-game", "--json"});
    ASSERT_EQ(as_json.status, 0) << as_json.err;
    const nlohmann::json games = nlohmann::json::parse(as_json.out);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0]["folder"], steam.string());
    EXPECT_EQ(games[0]["launcher"], "Steam");
    EXPECT_EQ(games[1]["folder"], "C:\\Program Files\\Rockstar Games\\GTA San Andreas");
    EXPECT_EQ(games[1]["path"], (prefix / "drive_c/Program Files/Rockstar Games/GTA San Andreas").string());
    EXPECT_EQ(games[1]["launcher"], "Wine");
    const test::ToolResult first = pack({"install", installer_});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.out.starts_with("game folder: " + steam.string() + "\n")) << first.out;
    EXPECT_TRUE(fs::exists(steam / "Vetrolet/Uninstall admiral_classic Admiral.exe"));
    const test::ToolResult back = pack({"remove", (steam / "Vetrolet/Uninstall admiral_classic Admiral.exe").string()});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(back.out.starts_with("game folder: " + steam.string() + "\n")) << back.out;
}

}  // namespace
}  // namespace vetrolet

#endif  // VETROLET_STUB_FILE
