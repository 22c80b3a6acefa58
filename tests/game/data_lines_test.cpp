/*
 * Tests the reading and rewriting of keyed lines in the game's text data files. The first tests
 * check the pure text functions: matching a key, editing a whole text and building a new line. The
 * rest run replace_data_line on real files in a temporary game folder through the DataFileTest
 * fixture. They check what each file holds afterwards, that an unchanged file keeps its time, and
 * that a vehicle without a key leaves files alone. They also check that failures come back as
 * GameFileError naming the file, while Linux-only tests cover file modes, symbolic links and a
 * write that fails under a file size limit.
 */
#include "game/data_lines.h"
#ifndef _WIN32
#include "game/file_size_limit.h"
#endif
#include "game/game_error.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TestFolder;
using test::write_file;

TEST(DataLines, KeyMatchesOnlyAsAWholeWord) {
    struct Case {
        const char* line;
        const char* key;
        bool matches;
    };
    // By these cases the key must start the line and match case exactly, and the character after
    // it must end the word: space, tab, comma, underscore or the line's end pass, a letter or
    // digit fails. An empty key matches nothing.
    const Case cases[] = {
        {"445, \tadmiral, \tadmiral", "445,", true},
        {"4450,\tx", "445,", false},
        {"BIKE      1.0", "BIKE", true},
        {"BIKE", "BIKE", true},
        {"BIKEX 1.0", "BIKE", false},
        {"BIKE_X 1.0", "BIKE", true},
        {"monster, 1,1", "monster", true},
        {"monstera, 1,1", "monster", false},
        {"streakc, 1", "streak", false},
        {"tugstair, 1", "tug", false},
        {"car", "cargobob", false},
        {"Monster, 1", "monster", false},
        {"x", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.key);
        EXPECT_EQ(data_line_matches(c.line, c.key), c.matches);
    }
}

TEST(DataLines, EditReplacesTheFirstLineAndKeepsTheFilesShape) {
    struct Case {
        const char* what;
        std::string text;
        std::string header;
        std::string expected;
        std::vector<std::string> old_lines;
        // Every matching line is replaced unless First is asked, which stops after one.
        KeyLines which = KeyLines::Every;
    };
    // Lines of 1200 characters must be matched, replaced and reported whole.
    const std::string long_line(1200, 'L');
    // Each replaced line keeps its own end, LF, CR LF or none, and old_lines gets the replaced
    // lines without their ends. A header brings an inserted line after it only when no line
    // matched the key; an empty text stays empty.
    const Case cases[] = {
        {"CR LF kept", "a\r\nkey 1\r\nb\r\n", "", "a\r\nNEW\r\nb\r\n", {"key 1"}},
        {"LF kept", "a\nkey 1\nb", "", "a\nNEW\nb", {"key 1"}},
        {"each line keeps its own end", "a\nkey 1\r\nb\nkey 2\n", "", "a\nNEW\r\nb\nNEW\n", {"key 1", "key 2"}},
        {"no final line end", "a\r\nkey 1", "", "a\r\nNEW", {"key 1"}},
        {"only the first when asked", "key 1\nb\nkey 2\n", "", "NEW\nb\nkey 2\n", {"key 1"}, KeyLines::First},
        {"long lines stay whole", long_line + "\nkey " + long_line + "\n", "", long_line + "\nNEW\n",
         {"key " + long_line}},
        {"no match, no header", "a\nb\r\n", "", "a\nb\r\n", {}},
        // An inserted line takes the more common of LF and CR LF; CR LF on a tie or with neither.
        {"inserted with the more common LF", "mods\nmods \r\nx\n", "mods", "mods\nNEW\nmods \r\nx\n", {}},
        {"inserted with the more common CR LF", "mods\nx\r\ny\r\n", "mods", "mods\nNEW\r\nx\r\ny\r\n", {}},
        {"inserted with CR LF on a tie", "mods\nx\r\n", "mods", "mods\nNEW\r\nx\r\n", {}},
        {"header on the last line", "x\ncar", "car", "x\ncar\nNEW", {}},
        {"header alone, without a line end", "car", "car", "car\r\nNEW", {}},
        {"header twice", "car\ncar\n", "car", "car\nNEW\ncar\nNEW\n", {}},
        {"no insertion when a line matched", "car\nkey 1\n", "car", "car\nNEW\n", {"key 1"}},
        {"empty file", "", "car", "", {}},
        {"lone CR on the last line kept", "key 1\r\nb\r", "", "NEW\r\nb\r", {"key 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Traced: "mods\nmods \r\nx\n" has two LF ends to one CR LF, so NEW ends with LF, and
        // "mods " with its trailing space is no header. In "x\ncar" the header ends the text, so
        // it gains an LF and NEW follows with no end.
        const DataLineEdit edit = edit_data_lines(c.text, "key", "NEW", c.header, c.which);
        EXPECT_EQ(edit.text, c.expected);
        EXPECT_EQ(edit.old_lines, c.old_lines);
    }
}

TEST(DataLines, NewLineByKind) {
    // Kinds 0 to 3 build differently shaped lines from the vehicle's name, in upper or lower case,
    // with the package text after a tab.
    EXPECT_EQ(new_data_line("Admiral", 0, "x", false), "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL,\tx");
    EXPECT_EQ(new_data_line("Admiral", 1, "x", false), "ADMIRAL\tx");
    EXPECT_EQ(new_data_line("Admiral", 2, "x", false), "admiral,\tx");
    EXPECT_EQ(new_data_line("Bike", 3, "x", false), "bike,\tx");
    // With the last argument true, the package text is the whole line for every kind.
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(new_data_line("Admiral", kind, "whole line", true), "whole line");
}

class DataFileTest : public ::testing::Test {
protected:
    // Backslashes from data_file_path become slashes, which both platforms accept as separators.
    fs::path data_file(int kind) const {
        std::string relative(data_file_path(kind));
        std::replace(relative.begin(), relative.end(), '\\', '/');
        return game / relative;
    }

    // Members initialise in declaration order, so folder must stay above game and game_text, which
    // are built from it.
    TestFolder folder;
    fs::path game = folder / "GTA San Andreas";
    std::string game_text = game.string();
};

TEST_F(DataFileTest, ReplacesTheVehiclesLineInEachFile) {
    struct Case {
        int kind;
        const char* vehicle;
        std::string before;
        std::string after;
        const char* old_line;
    };
    // Kind 0 replaces the "445, " line but not "4450,". Among kind 2's cases Camper and Squalo go
    // under car4, the others under car, wherever each header stands in the file. The last case has
    // neither a matching line nor a header, so its file stays as it was.
    const Case cases[] = {
        {0, "Admiral", "445, \tadmiral, old\n4450, x\n",
         "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL,\tPKG\n4450, x\n", "445, \tadmiral, old"},
        {1, "Bike", "CHOPPERBX 1\r\nCHOPPERB 1 2\r\n", "CHOPPERBX 1\r\nCHOPPERB\tPKG\r\n", "CHOPPERB 1 2"},
        {2, "Monster", "car\nmonstera, 1\nmonster, 2\n", "car\nmonstera, 1\nmonster,\tPKG\n", "monster, 2"},
        {2, "Camper", "car\ncar4\nx\n", "car\ncar4\ncamper,\tPKG\nx\n", ""},
        {2, "Squalo", "car\r\ncar4\r\n", "car\r\ncar4\r\nsqualo,\tPKG\r\n", ""},
        {2, "Cement", "car4\ncar\n", "car4\ncement,\tPKG\ncar\n", ""},
        {2, "Admiral", "car\ncar4\n", "car\nadmiral,\tPKG\ncar4\n", ""},
        {2, "Cargobob", "car\n", "car\ncargobob,\tPKG\n", ""},
        {3, "Admiral", "mods\nx\n", "mods\nadmiral,\tPKG\nx\n", ""},
        {1, "Admiral", "A\nB", "A\nB", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.vehicle);
        write_file(data_file(c.kind), c.before);
        const std::vector<std::string> old = replace_data_line(game_text, c.vehicle, c.kind, "PKG", false);
        // An empty old_line in a case stands for no replaced line.
        EXPECT_EQ(old, *c.old_line ? std::vector<std::string>{c.old_line} : std::vector<std::string>{});
        EXPECT_EQ(read_file(data_file(c.kind)), c.after);
    }
}

TEST_F(DataFileTest, AnUninstallerPutsTheKeptLineBackUnchanged) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        // The line as installed, later given back: as an uninstaller the text goes in verbatim,
        // and the line ends on both sides are kept.
        const std::string installed = new_data_line("Admiral", kind, "mod values", false);
        write_file(data_file(kind), "first\r\n" + installed + "\n");
        EXPECT_EQ(replace_data_line(game_text, "Admiral", kind, "the original line", true), std::vector<std::string>{installed});
        EXPECT_EQ(read_file(data_file(kind)), "first\r\nthe original line\n");
    }
}

// A file whose text stays the same is not written: neither when the vehicle has no line and the
// file no header for it, nor when an uninstaller's empty line leaves the line to its edit records.
TEST_F(DataFileTest, AFileThatStaysTheSameIsNotWritten) {
    // Whole seconds: Windows' C library sets file times to the second.
    const fs::file_time_type long_ago =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    // Kind 1 has no ADMIRAL line, and kind 3's header must be a whole word, which "modsx" is not;
    // the third case finds ALPHA but, as an uninstaller with an empty package line, must still
    // leave it.
    const struct {
        int kind;
        const char* vehicle;
        const char* package_line;
        bool uninstaller;
    } cases[] = {{1, "Admiral", "PKG", false}, {3, "Alpha", "PKG", false}, {1, "Alpha", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.vehicle);
        const std::string text = "; no header\nALPHA 1.0\r\nmodsx\n";
        write_file(data_file(c.kind), text);
        // A year back: a rewrite, even of the same bytes, would move the time, which the last
        // check catches.
        fs::last_write_time(data_file(c.kind), long_ago);
        replace_data_line(game_text, c.vehicle, c.kind, c.package_line, c.uninstaller);
        EXPECT_EQ(read_file(data_file(c.kind)), text);
        EXPECT_EQ(fs::last_write_time(data_file(c.kind)), long_ago);
    }
}

// Without a key every non-empty line would match and the file would be lost.
TEST_F(DataFileTest, AVehicleWithoutAKeyLeavesTheFileAsItWas) {
    for (int kind = 0; kind < 4; ++kind) write_file(data_file(kind), "car\nmods\n331, brassknuckle\n0, x\n");
    // The kinds tried have no key for either name, and 4 and -1 are out of range; each case runs
    // as installer and as uninstaller, and every file must stay as written.
    const struct {
        const char* vehicle;
        int kind;
    } cases[] = {{"Brass Knuckles", 0}, {"Brass Knuckles", 1}, {"Brass Knuckles", 2}, {"Brass Knuckles", 3},
                 {"No Such Car", 1}, {"No Such Car", 3}, {"Admiral", 4}, {"Admiral", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + " " + std::to_string(c.kind));
        EXPECT_TRUE(replace_data_line(game_text, c.vehicle, c.kind, "PKG", false).empty());
        EXPECT_TRUE(replace_data_line(game_text, c.vehicle, c.kind, "PKG", true).empty());
    }
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(read_file(data_file(kind)), "car\nmods\n331, brassknuckle\n0, x\n");
}

#ifndef _WIN32
// (Linux: Unix file modes.)
TEST_F(DataFileTest, TheFileIsFoundIgnoringCaseAndKeepsItsPermissions) {
    // The capitals in Data/CarMods.dat are for the lookup ignoring case, and the trailing
    // backslash on the game folder must be accepted too.
    const fs::path file = game / "Data" / "CarMods.dat";
    write_file(file, "mods\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perm_options::replace);
    replace_data_line(game_text + "\\", "Admiral", 3, "PKG", false);
    EXPECT_EQ(read_file(file), "mods\nadmiral,\tPKG\n");
    // Owner write is added to the read-only file and stays; the read bits are kept.
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1) << "no temporary file left";
}
#endif

#ifndef _WIN32
// (Linux: the tests make links there only.)
TEST_F(DataFileTest, ALinkedFileStaysALink) {
    const fs::path real = folder / "elsewhere" / "carmods.dat";
    write_file(real, "mods\n");
    fs::create_directories(data_file(3).parent_path());
    // The write must go through the link to the file elsewhere; a new file renamed onto the link's
    // path would replace the link itself.
    fs::create_symlink(real, data_file(3));
    replace_data_line(game_text, "Admiral", 3, "PKG", false);
    EXPECT_TRUE(fs::is_symlink(data_file(3)));
    EXPECT_EQ(read_file(real), "mods\nadmiral,\tPKG\n");
}
#endif

// Returns the GameFileError the operation throws; other exceptions pass through. Without one it
// records a failure and returns a placeholder, so the caller's checks still have a value.
GameFileError error_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const GameFileError& e) {
        return e;
    }
    ADD_FAILURE() << "no GameFileError";
    return GameFileError(GameErrorKind::ReadFailed, Path(), "");
}

TEST_F(DataFileTest, AFileThatCannotBeOpenedIsNamedInTheError) {
    // Missing, and a folder in the file's place (root may open any file, but never a folder).
    GameFileError missing = error_of([&] { replace_data_line(game_text, "Admiral", 1, "PKG", false); });
    EXPECT_EQ(missing.kind(), GameErrorKind::CannotOpen);
    EXPECT_EQ(missing.file(), Path(data_file(1)));

    // A folder under the file's own name: opening it as a file must fail the same way.
    fs::create_directories(data_file(2));
    GameFileError folder_error = error_of([&] { replace_data_line(game_text, "Admiral", 2, "PKG", false); });
    EXPECT_EQ(folder_error.kind(), GameErrorKind::CannotOpen);
    EXPECT_EQ(folder_error.file(), Path(data_file(2)));
}

#ifndef _WIN32
// (Linux: a full disk stands in as a file size limit, setrlimit.)
TEST_F(DataFileTest, AFailedWriteLeavesTheOldFileWhole) {
    // Over 5000 bytes, so writing it anew must pass the 1000-byte limit and fail.
    const std::string before = "car\n" + std::string(5000, 'x') + "\nadmiral, 1\n";
    write_file(data_file(2), before);
    {
        // The limit lives only inside these braces, so the checks after them run with the old
        // limit back.
        test::FileSizeLimit limit(1000);
        EXPECT_EQ(error_of([&] { replace_data_line(game_text, "Admiral", 2, "PKG", false); }).kind(), GameErrorKind::WriteFailed);
    }
    // The old text must still be there byte for byte.
    EXPECT_EQ(read_file(data_file(2)), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(data_file(2).parent_path()), {}), 1) << "no temporary file left";
}
#endif

}  // namespace
}  // namespace vetrolet
