/*
 * Checks how library lists are parsed and how the game search orders what it finds under a fake
 * home. parse_library_folders turns a Steam library list, in its nested or older flat layout, into
 * folder paths, or into nullopt when the text is damaged. On non-Windows builds the GameFinder
 * fixture builds folders, archive files, symbolic links and library lists inside a TestFolder. It
 * then compares the order of find_games' field_text or launcher values with a fixed list. Each
 * table case first wipes home, disk and prefix and resets WINEPREFIX, so no case sees another's
 * files.
 */
#include "platform/game_finder.h"
#include "platform/steam_libraries.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// Library lists as Steam writes them, in both layouts.
const std::string kLibraryFolders = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/me/.local/share/Steam"
		"label"		""
		"apps"
		{
			"12120"		"4812345678"
		}
	}
	"1"
	{
		"label"		"games disk"
		"path"		"/mnt/games/Steam \"Library\""
	}
}
)";
// Flat layout: numbered keys map straight to paths, and the test expects the stats keys to be
// skipped and the line comment inside the block to be accepted.
const std::string kOldLibraryFolders = R"("LibraryFolders"
{
	// written by an older Steam
	"TimeNextStatsReport"		"1690000000"
	"ContentStatsID"		"-123"
	"1"		"/mnt/old"
}
)";

// Each nested entry gives its path value in order, whether path comes before or after label, and
// the nested apps block is ignored. An escaped quote comes back unescaped. A well-formed block
// with no entries gives an empty list, not nullopt.
TEST(LibraryFolders, ReadsBothLayouts) {
    EXPECT_EQ(parse_library_folders(kLibraryFolders),
              (std::vector<std::string>{"/home/me/.local/share/Steam", "/mnt/games/Steam \"Library\""}));
    EXPECT_EQ(parse_library_folders(kOldLibraryFolders), std::vector<std::string>{"/mnt/old"});
    EXPECT_EQ(parse_library_folders("\"libraryfolders\" {}"), std::vector<std::string>{});
}

// Every malformed text must give nullopt, never a partial list.
TEST(LibraryFolders, RefusesADamagedFile) {
    // Opens one level more than MAX_LIBRARY_LIST_DEPTH inside entry 0 and closes every brace
    // again, so only the depth limit can reject it.
    std::string deep = "\"libraryfolders\" { \"0\" ";
    for (int i = 0; i < MAX_LIBRARY_LIST_DEPTH + 1; ++i) deep += "{ \"k\" ";
    deep += "\"v\"";
    for (int i = 0; i < MAX_LIBRARY_LIST_DEPTH + 1; ++i) deep += " }";
    deep += " }";
    // A single path of MAX_LIBRARY_LIST_BYTES characters plus its slash and the surrounding text,
    // so the whole text is over the byte limit while staying well-formed.
    const std::string too_long = "\"libraryfolders\" { \"1\" \"/" + std::string(MAX_LIBRARY_LIST_BYTES, 'x') + "\" }";
    // 'cut short' keeps the first half of the valid nested list, so it ends inside a block.
    // 'binary' uses the length constructor, 18 bytes, so the embedded NUL stays in the string
    // instead of ending the literal.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"cut short", kLibraryFolders.substr(0, kLibraryFolders.size() / 2)},
        {"no closing brace", "\"libraryfolders\" { \"1\" \"/a\""},
        {"unterminated string", "\"libraryfolders\" { \"1\" \"/a }"},
        {"backslash at the end", "\"libraryfolders\" { \"1\" \"/a\\"},
        {"key without value", "\"libraryfolders\" { \"1\" }"},
        {"unquoted", "libraryfolders { 1 /a }"},
        {"text after the block", "\"libraryfolders\" { } \"x\""},
        {"another outer key", "\"config\" { \"1\" \"/a\" }"},
        {"binary", std::string("\"libraryfolders\"\0{", 18)},
        {"too deep", deep},
        {"too long", too_long},
    };
    // The case name goes into the failure message, because every case expects the same result.
    for (const auto& [name, text] : cases) EXPECT_EQ(parse_library_folders(text), std::nullopt) << name;
}

#ifndef _WIN32
// (Linux: the places are those of Steam, Wine and their kin under a Linux home.)
// A fake home with the game where players have it.
class GameFinder : public testing::Test {
protected:
    // A folder counts as holding the game only once this archive file exists under it; the 'game
    // folder without its archive' case expects nothing to be found.
    void game(const fs::path& folder, const char* archive = "models/gta3.img") { test::write_file(folder / archive, "VER2"); }
    // The game folder inside a Steam root given relative to the fake home.
    fs::path steam(const char* root) const { return home_ / root / "steamapps/common/Grand Theft Auto San Andreas"; }
    void library_list(const char* root, const std::string& text) const {
        test::write_file(home_ / root / "steamapps/libraryfolders.vdf", text);
    }
    void wine_drive_c_link(const fs::path& prefix) const {
        fs::create_directories(prefix / "dosdevices");
        fs::create_directories(prefix / "drive_c");
        fs::create_symlink("../drive_c", prefix / "dosdevices/c:");
    }
    // find_games' field_text values, kept in the order they are returned.
    std::vector<std::string> found() const {
        std::vector<std::string> texts;
        for (const FoundGame& g : find_games()) texts.push_back(g.field_text);
        return texts;
    }

    // dir_ must stay declared before home_, h_ and d_, because members are initialised in
    // declaration order and all three are built from it.
    test::TestFolder dir_;
    fs::path home_ = dir_ / "home";
    std::string h_ = home_.string();
    std::string d_ = dir_.path().string();
};

TEST_F(GameFinder, FindsEachPlaceInTheStatedOrder) {
    // An install path inside drive_c, shared by the prefix cases.
    const std::string pf = "drive_c/Program Files/Rockstar Games/GTA San Andreas";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"nothing at all", [&] { fs::create_directories(home_ / ".local/share/Steam/steamapps/common"); }, {}},
        {"a game folder without its archive",
         [&] { test::write_file(steam(".local/share/Steam") / "data/handling.cfg", "x"); }, {}},
        {"native Steam library", [&] { game(steam(".local/share/Steam")); },
         {h_ + "/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas"}},
        {"second library listed, ~/.steam/steam a link to the first",
         [&] {
             // ~/.steam/steam is a link to the first root, and the list names that root again, yet
             // the root must be reported only once.
             game(steam(".local/share/Steam"));
             fs::create_directories(home_ / ".steam");
             fs::create_directory_symlink(home_ / ".local/share/Steam", home_ / ".steam/steam");
             game(dir_ / "disk/Steam/steamapps/common/Grand Theft Auto San Andreas");
             library_list(".local/share/Steam", "\"libraryfolders\" { \"0\" { \"path\" \"" + h_ +
                                                    "/.local/share/Steam\" } \"1\" { \"path\" \"" + d_ + "/disk/Steam\" } }");
         },
         {h_ + "/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas",
          d_ + "/disk/Steam/steamapps/common/Grand Theft Auto San Andreas"}},
        {"damaged library list",
         [&] {
             game(steam(".local/share/Steam"));
             game(dir_ / "disk/Steam/steamapps/common/Grand Theft Auto San Andreas");
             // The list has no closing braces, so it is expected to be ignored whole: the second
             // library goes unfound while the root's own game is still reported.
             library_list(".local/share/Steam", "\"libraryfolders\" { \"1\" { \"path\" \"" + d_ + "/disk/Steam\" ");
         },
         {h_ + "/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas"}},
        {"Flatpak Steam", [&] { game(steam(".var/app/com.valvesoftware.Steam/.local/share/Steam")); },
         {h_ + "/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas"}},
        {"Proton prefix, shown natively: the field's drive C is another prefix's",
         [&] { game(home_ / ".local/share/Steam/steamapps/compatdata/12120/pfx" / pf); },
         {h_ + "/.local/share/Steam/steamapps/compatdata/12120/pfx/" + pf}},
        {"Wine prefix with a retail folder, as its Windows path",
         [&] {
             wine_drive_c_link(home_ / ".wine");
             game(home_ / ".wine/drive_c/Program Files (x86)/Rockstar Games/GTA San Andreas");
         },
         {"C:\\Program Files (x86)\\Rockstar Games\\GTA San Andreas"}},
        {"$WINEPREFIX before ~/.wine, which the field's drive letters do not reach",
         [&] {
             ::setenv("WINEPREFIX", (dir_ / "prefix").c_str(), 1);
             // WINEPREFIX points outside home and has the link, so its game comes first and as a
             // Windows path; ~/.wine has no link and follows as a native path.
             wine_drive_c_link(dir_ / "prefix");
             game(dir_ / "prefix/drive_c/Program Files/Grand Theft Auto - San Andreas");
             game(home_ / ".wine" / pf);
         },
         {"C:\\Program Files\\Grand Theft Auto - San Andreas", h_ + "/.wine/" + pf}},
        {"drive C led elsewhere: the native path",
         [&] {
             // Here c: leads to a folder other than the prefix's drive_c, so the finder is
             // expected to give the native path instead.
             fs::create_directories(home_ / ".wine/dosdevices");
             fs::create_directories(dir_ / "elsewhere");
             fs::create_symlink(dir_ / "elsewhere", home_ / ".wine/dosdevices/c:");
             game(home_ / ".wine" / pf);
         },
         {h_ + "/.wine/" + pf}},
        {"Lutris and Bottles prefixes, by name",
         [&] {
             // Each ~/Games folder with a drive_c is expected in name order (gta-sa-a before
             // gta-sa-b, though made second). other-game has drive_c but no archive and is
             // skipped. The bottles folder comes after them.
             game(home_ / "Games/gta-sa-b" / pf);
             game(home_ / "Games/gta-sa-a/drive_c/Program Files (x86)/Rockstar Games/GTA San Andreas");
             fs::create_directories(home_ / "Games/other-game/drive_c");
             game(home_ / ".local/share/bottles/bottles/GTA" / pf);
         },
         {h_ + "/Games/gta-sa-a/drive_c/Program Files (x86)/Rockstar Games/GTA San Andreas", h_ + "/Games/gta-sa-b/" + pf,
          h_ + "/.local/share/bottles/bottles/GTA/" + pf}},
        {"Flatpak Bottles after the other bottles, plain copies in ~/Games last",
         [&] {
             // Made in reverse of the expected order: ~/Games prefix, native bottles, Flatpak
             // bottles, then plain copies straight under ~/Games.
             game(home_ / ".var/app/com.usebottles.bottles/data/bottles/bottles/SA" / pf);
             game(home_ / ".local/share/bottles/bottles/GTA" / pf);
             game(home_ / "Games/GTA San Andreas");
             game(home_ / "Games/gta-sa" / pf);  // a Lutris prefix, not a copy
             // An .img file with another name does not mark a game folder.
             test::write_file(home_ / "Games/other/models/other.img", "x");
             game(home_ / "Games/deeper/copy");  // only ~/Games/* itself
         },
         {h_ + "/Games/gta-sa/" + pf, h_ + "/.local/share/bottles/bottles/GTA/" + pf,
          h_ + "/.var/app/com.usebottles.bottles/data/bottles/bottles/SA/" + pf, h_ + "/Games/GTA San Andreas"}},
        {"letter case ignored",
         [&] {
             // Folder and archive names differ in letter case from the usual ones and must still
             // match; the reported path keeps the case as written.
             game(home_ / ".local/share/Steam/steamapps/common/grand theft auto SAN ANDREAS", "MODELS/Gta3.IMG");
             game(home_ / ".wine/drive_c/PROGRAM FILES/rockstar games/gta san andreas", "Models/gta3.img");
         },
         {h_ + "/.local/share/Steam/steamapps/common/grand theft auto SAN ANDREAS",
          "C:\\PROGRAM FILES\\rockstar games\\gta san andreas"}},
        {"everything at once",
         [&] {
             // Made in shuffled order. The expected list gives the full precedence: native root,
             // its Proton prefix, the listed second library, Flatpak Steam, Wine prefix, ~/Games
             // prefix.
             game(steam(".var/app/com.valvesoftware.Steam/.local/share/Steam"));
             game(home_ / "Games/gta" / pf);
             wine_drive_c_link(home_ / ".wine");
             game(home_ / ".wine" / pf);
             game(home_ / ".local/share/Steam/steamapps/compatdata/12120/pfx" / pf);
             game(steam(".local/share/Steam"));
             game(dir_ / "disk/Steam/steamapps/common/Grand Theft Auto San Andreas");
             // Flat layout naming only the second library; the native root is still searched
             // first.
             library_list(".local/share/Steam", "\"LibraryFolders\" { \"1\" \"" + d_ + "/disk/Steam\" }");
         },
         {h_ + "/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas",
          h_ + "/.local/share/Steam/steamapps/compatdata/12120/pfx/" + pf,
          d_ + "/disk/Steam/steamapps/common/Grand Theft Auto San Andreas",
          h_ + "/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas",
          "C:\\Program Files\\Rockstar Games\\GTA San Andreas", h_ + "/Games/gta/" + pf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty home with no disk or prefix folder left by the one
        // before.
        fs::remove_all(home_);
        fs::remove_all(dir_ / "disk");
        fs::remove_all(dir_ / "prefix");
        fs::create_directories(home_);
        ::setenv("WINEPREFIX", (home_ / ".wine").c_str(), 1);
        // make runs after WINEPREFIX has been set to ~/.wine, so a case that sets its own value
        // overrides it.
        c.make();
        EXPECT_EQ(found(), c.expected);
    }
}

// One install per place, made in an order unlike the result, so each launcher label is checked
// against the same precedence. WINEPREFIX names dir_/prefix, so that prefix and ~/.wine are both
// labelled Wine. Each Flatpak or native Proton prefix comes right after its own Steam root.
TEST_F(GameFinder, NamesTheLauncherOfEach) {
    const std::string pf = "drive_c/Program Files/Rockstar Games/GTA San Andreas";
    fs::create_directories(home_);
    ::setenv("WINEPREFIX", (dir_ / "prefix").c_str(), 1);
    game(steam(".local/share/Steam"));
    game(home_ / ".local/share/Steam/steamapps/compatdata/12120/pfx" / pf);
    game(steam(".var/app/com.valvesoftware.Steam/.local/share/Steam"));
    game(home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/12120/pfx" / pf);
    game(dir_ / "prefix" / pf);
    game(home_ / ".wine/drive_c/Program Files/Grand Theft Auto - San Andreas");
    game(home_ / "Games/gta" / pf);
    game(home_ / ".local/share/bottles/bottles/GTA" / pf);
    game(home_ / ".var/app/com.usebottles.bottles/data/bottles/bottles/GTA" / pf);
    game(home_ / "Games/San Andreas");
    std::vector<std::string> launchers;
    for (const FoundGame& g : find_games()) launchers.push_back(g.launcher);
    EXPECT_EQ(launchers, (std::vector<std::string>{"Steam", "Steam, Proton prefix", "Flatpak Steam", "Flatpak Steam, Proton prefix",
                                                   "Wine", "Wine", "Lutris", "Bottles", "Bottles, Flatpak", "games folder"}));
}
#endif

}  // namespace
}  // namespace vetrolet
