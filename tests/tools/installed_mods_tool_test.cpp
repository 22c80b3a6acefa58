// The tool over several mods and game folders: remove works on the game folder its uninstaller
// lies in, and list shows what is installed where.

#include "install/mod_fixture.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

// Every test here installs, and an install writes an uninstaller, which begins with the installer
// program: a build without the windows has none.
#ifdef VETROLET_STUB_FILE

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Tree = std::map<std::string, std::string>;

test::ToolResult tool(const std::vector<std::string>& args) { return test::run_tool(VETROLET_PACK, args); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A second mod over Admiral: one of the entries and one of the data lines that the Admiral mod
// replaces too, and a file of its own.
test::RawBytes sport_package() {
    test::RawBytes b;
    b.header("Admiral Sport", "", "Admiral", 1, 0, 1, 0, 1, 0, 0, 1);
    b.counted("models\\gta3.img").u32(300).fixed("admiral.dff", 24).raw(std::string(300, 's'));
    b.counted("data\\sport.txt").u32(5).raw("SPORT").u8(1);
    b.u8(1).counted(test::z("1800.0 4200.0 2.4"));
    b.u32(0).u32(0);
    return b;
}

// The game folder is back as before the install, the entry and the file that the installer took
// out too, but for the file it made to stay. The archive is compared by its entries, whose bytes
// need not be back in their first places.
void expect_removed(const Tree& before_install, const fs::path& game) {
    Tree expected = before_install;
    expected["text"] = expected["text/new"] = "<folder>";
    expected["text/new/deep.txt"] = "DEEP";
    Tree now = test::tree(game);
    EXPECT_TRUE(test::entries_by_name(test::img_entries(now.at("models/gta3.img"))) ==
                test::entries_by_name(test::img_entries(expected.at("models/gta3.img"))))
        << "the archive's entries";
    expected.erase("models/gta3.img");
    now.erase("models/gta3.img");
    EXPECT_EQ(now, expected);
}

class ModsInGameFolders : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(first_);
        test::make_game_folder(second_);
        // The game that is found first, in the Wine prefix: neither of the two above.
        test::make_game_folder(dir_ / "home/.wine/drive_c/Program Files/Rockstar Games/GTA San Andreas");
        test::write_file(admiral_, test::installer(test::admiral_package()));
        test::write_file(sport_, test::installer(sport_package()));
    }

    void install(const fs::path& installer, const fs::path& game) {
        const test::ToolResult r = tool({"install", installer.string(), "--game", game.string()});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    test::TestFolder dir_;
    fs::path first_ = dir_ / "first";
    fs::path second_ = dir_ / "second";
    fs::path admiral_ = dir_ / "mod_admiral.exe";
    fs::path sport_ = dir_ / "mod_sport.exe";
    const std::string admiral_uninstaller_ = "Uninstall mod_admiral Admiral.exe";
    const std::string sport_uninstaller_ = "Uninstall mod_sport Admiral.exe";
};

// The same installer in two game folders: each uninstaller, run without --game, removes from its
// own folder, not from the game found first; pointed at the other folder, or lying in none, it is
// refused and nothing changes.
TEST_F(ModsInGameFolders, RemoveWorksOnTheGameFolderItsUninstallerLiesIn) {
    const Tree pristine = test::tree(first_);
    install(admiral_, first_);
    install(admiral_, second_);
    const fs::path first_uninstaller = first_ / "Vetrolet" / admiral_uninstaller_;
    const fs::path second_uninstaller = second_ / "Vetrolet" / admiral_uninstaller_;
    fs::copy_file(second_uninstaller, dir_ / "copy.exe");

    const Tree everything = test::tree(dir_.path());
    const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
        {{"remove", second_uninstaller.string(), "--game", first_.string()},
         "was not installed in this game folder; it removes its mod from " + second_.string()},
        // Lying in no game's Vetrolet folder, it goes to the game found first, which refuses it.
        {{"remove", (dir_ / "copy.exe").string()}, "was not installed in this game folder; run the uninstaller that lies in its Vetrolet folder"},
    };
    for (const auto& [args, reason] : refusals) {
        SCOPED_TRACE(testing::PrintToString(args));
        const test::ToolResult refused = tool(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(reason), std::string::npos) << refused.err;
        EXPECT_EQ(test::tree(dir_.path()), everything);
    }

    const Tree second_installed = test::tree(second_);
    const test::ToolResult removed = tool({"remove", first_uninstaller.string()});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_TRUE(removed.out.starts_with("game folder: " + first_.string() + "\n")) << removed.out;
    expect_removed(pristine, first_);
    EXPECT_EQ(test::tree(second_), second_installed);
    EXPECT_TRUE(fs::exists(dir_ / "home/.local/share/applications/Vetrolet" / "Uninstall mod_admiral Admiral (second).desktop"));

    const test::ToolResult second = tool({"remove", second_uninstaller.string()});
    ASSERT_EQ(second.status, 0) << second.err;
    expect_removed(pristine, second_);
}

// Two mods over one vehicle: listed in install order, the items both keep marked in both; the
// JSON holds the same. A removal leaves one; a damaged record is warned about and its mods are
// still listed, found by their files.
TEST_F(ModsInGameFolders, ListShowsTheModsInInstallOrderAndWhatTheyShare) {
    const test::ToolResult empty = tool({"list", "--game", first_.string()});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "no mods installed in " + first_.string() + "\n");
    const test::ToolResult empty_json = tool({"list", "--game", first_.string(), "--json"});
    ASSERT_EQ(empty_json.status, 0) << empty_json.err;
    EXPECT_EQ(json::parse(empty_json.out), json::parse(R"({"game": ")" + first_.string() + R"(", "damaged": null, "mods": []})"));

    install(admiral_, first_);
    install(sport_, first_);
    const fs::path folder = first_ / "Vetrolet";
    const fs::path menu = dir_ / "home/.local/share/applications/Vetrolet";

    const test::ToolResult plain = tool({"list", "--game", first_.string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    std::vector<std::string> mods;
    for (const std::string& line : lines_of(plain.out)) {
        if (!line.starts_with("  ")) mods.push_back(line.substr(0, line.find("; items: ")));
    }
    EXPECT_EQ(mods, (std::vector<std::string>{
                        "1. Admiral Classic over Admiral: " + (folder / admiral_uninstaller_).string() + "; menu entry " +
                            (menu / "Uninstall mod_admiral Admiral.desktop").string(),
                        "2. Admiral Sport over Admiral: " + (folder / sport_uninstaller_).string() + "; menu entry " +
                            (menu / "Uninstall mod_sport Admiral.desktop").string(),
                    }));
    for (const std::string& line : std::vector<std::string>{
             "  replaced entry models\\gta3.img admiral.dff [also: " + sport_uninstaller_ + "]",
             "  replaced line data\\handling.cfg Admiral [also: " + sport_uninstaller_ + "]",
             "  replaced entry models\\gta3.img admiral.txd\n",
             "  created file data\\readme.txt\n",
             "  replaced entry models\\gta3.img admiral.dff [also: " + admiral_uninstaller_ + "]",
             "  replaced line data\\handling.cfg Admiral [also: " + admiral_uninstaller_ + "]",
             "  created file data\\sport.txt\n",
         }) {
        EXPECT_NE(plain.out.find(line), std::string::npos) << line << " in\n" << plain.out;
    }
    EXPECT_LT(plain.out.find("admiral.txd"), plain.out.find("2. "));

    const test::ToolResult as_json = tool({"list", "--game", first_.string(), "--json"});
    ASSERT_EQ(as_json.status, 0) << as_json.err;
    const json listed = json::parse(as_json.out);
    EXPECT_EQ(listed["game"], first_.string());
    EXPECT_TRUE(listed["damaged"].is_null());
    ASSERT_EQ(listed["mods"].size(), 2u);
    EXPECT_EQ(listed["mods"][0]["uninstaller"], (folder / admiral_uninstaller_).string());
    EXPECT_EQ(listed["mods"][1]["uninstaller"], (folder / sport_uninstaller_).string());
    EXPECT_EQ(listed["mods"][1]["mod_name"], "Admiral Sport");
    EXPECT_EQ(listed["mods"][1]["vehicle"], "Admiral");
    EXPECT_EQ(listed["mods"][1]["menu_entry"], (menu / "Uninstall mod_sport Admiral.desktop").string());
    EXPECT_EQ(listed["mods"][1]["recorded"], true);
    // Every item of the plain form, with its marks, in the JSON too.
    std::string from_json;
    for (const json& mod : listed["mods"]) {
        for (const json& item : mod["items"]) {
            const std::string kind = item["kind"];
            from_json += std::string("  ") + (item["created"] ? "created " : "replaced ") + (kind == "data_line" ? "line" : kind) + " " +
                         item["where"].get<std::string>();
            if (kind == "file") EXPECT_TRUE(item["what"].is_null());
            else from_json += " " + item["what"].get<std::string>();
            for (std::size_t i = 0; i < item["shared_with"].size(); ++i) {
                from_json += (i == 0 ? " [also: " : ", ") + item["shared_with"][i].get<std::string>() + (i + 1 == item["shared_with"].size() ? "]" : "");
            }
            from_json += '\n';
        }
    }
    std::string items;
    for (const std::string& line : lines_of(plain.out)) {
        if (line.starts_with("  ")) items += line + '\n';
    }
    EXPECT_EQ(from_json, items);

    const test::ToolResult removed = tool({"remove", (folder / admiral_uninstaller_).string()});
    ASSERT_EQ(removed.status, 0) << removed.err;
    const test::ToolResult left = tool({"list", "--game", first_.string()});
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_TRUE(left.out.starts_with("1. Admiral Sport over Admiral: " + (folder / sport_uninstaller_).string() + ";")) << left.out;
    EXPECT_EQ(left.out.find("2. "), std::string::npos) << left.out;
    EXPECT_EQ(left.out.find("[also:"), std::string::npos) << left.out;

    test::write_file(folder / "installed", "Vetrolet mods, but damaged");
    const test::ToolResult damaged = tool({"list", "--game", first_.string()});
    ASSERT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_NE(damaged.err.find("warning: the record of installed mods " + (folder / "installed").string() + " is damaged"), std::string::npos)
        << damaged.err;
    EXPECT_TRUE(damaged.out.starts_with("1. Admiral Sport over Admiral: " + (folder / sport_uninstaller_).string() + "; menu entry " +
                                        (menu / "Uninstall mod_sport Admiral.desktop").string() + "; items: "))
        << damaged.out;
    EXPECT_NE(lines_of(damaged.out).at(0).find(" (not recorded; counted as installed first)"), std::string::npos) << damaged.out;
    const json damaged_json = json::parse(tool({"list", "--game", first_.string(), "--json"}).out);
    EXPECT_TRUE(damaged_json["damaged"].is_string());
    ASSERT_EQ(damaged_json["mods"].size(), 1u);
    EXPECT_EQ(damaged_json["mods"][0]["recorded"], false);
}

// Without --game, list takes the first game found and names it, on its own line in the plain form
// and only in the JSON with --json, whose output stays JSON.
TEST_F(ModsInGameFolders, ListWithoutAGameFolderTakesTheFirstFound) {
    const std::string found = "C:\\Program Files\\Rockstar Games\\GTA San Andreas";
    const test::ToolResult plain = tool({"list"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "game folder: " + found + "\nno mods installed in " + found + "\n");
    const test::ToolResult as_json = tool({"list", "--json"});
    ASSERT_EQ(as_json.status, 0) << as_json.err;
    EXPECT_EQ(json::parse(as_json.out)["game"], found);
}

}  // namespace
}  // namespace vetrolet

#endif  // VETROLET_STUB_FILE
