/*
 * Runs the pack tool's install with --dry-run against a fixture game folder and installer, and
 * checks that every expected group and line appears in its output. Snapshots of the whole test
 * folder, taken before and after, show that nothing was written. The test then checks that remove
 * refuses --dry-run and also writes nothing.
 */
#include "install/mod_fixture.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// `install --dry-run` shows what the install would change, grouped, and writes nothing: not in
// the game folder, not in the home folder, not in the temporary folders.
TEST(InstallDryRun, ListsWhatTheInstallWouldChangeAndWritesNothing) {
    test::TestFolder dir;
    const fs::path game = dir / "game";
    const fs::path installer = dir / "mod_admiral.exe";
    test::make_game_folder(game);
    test::write_file(installer, test::installer(test::admiral_package()));
    // The snapshot covers the whole test folder, so it includes the home and temporary folders
    // that TestFolder points inside it.
    const std::map<std::string, std::string> before = test::tree(dir.path());

    const test::ToolResult shown =
        test::run_tool(VETROLET_PACK, {"install", "--dry-run", installer.string(), "--game", game.string(), "--vehicle", "Alpha"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    // Each string only has to occur somewhere in the output, so the order of the groups is not
    // checked; the space lines are matched only by their prefix.
    for (const std::string& line : std::vector<std::string>{"archive entries replaced:\n  models/gta3.img: alpha.dff (4 KB -> 4 KB)\n",
                                   "archive entries added:\n  models/gta3.img: alpha1.txd (100 bytes)\n",
                                   "archive entries removed:\n  models/gta3.img: old.dff (2 KB)\n",
                                   "  data/readme.txt (new, 6 bytes)\n", "  data/existing.txt (replaces 10 bytes with 10 bytes)\n",
                                   "files deleted:\n  junk.txt (4 bytes)\n", "text files edited:\n  data/gta.dat\n",
                                   "  data/carcols.dat: Alpha (added)\n", "  data/handling.cfg: Alpha (replaces 1 line)\n",
                                   "uninstaller: " + (game / "Vetrolet" / "Uninstall mod_admiral Alpha.exe").string() + "\n",
                                   "installed mods whose items it replaces again: none\n", "space needed: ", "space free: ",
                                   "nothing was written\n"}) {
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << " in:\n" << shown.out;
    }
    // tree compares path-to-content maps, so any new, removed or changed file fails the test.
    EXPECT_EQ(test::tree(dir.path()), before);

    // Options as install takes them, and only install takes it.
    const test::ToolResult removal = test::run_tool(VETROLET_PACK, {"remove", "--dry-run", installer.string(), "--game", game.string()});
    // Status 1 is the refusal, and the folder must still match the snapshot.
    EXPECT_EQ(removal.status, 1);
    EXPECT_EQ(test::tree(dir.path()), before);
}

}  // namespace
}  // namespace vetrolet
