/*
 * Runs the pack tool as a separate process against a fixture game folder and the admiral
 * installer, kept in each test's own TestFolder. The tests check install, remove, list and recover
 * from outside: exit status, output text and whole-folder snapshots from test::tree. Tests that
 * need a successful install are skipped unless the installer program was built. The recover tests
 * kill an install or a removal part-way with run_dying_before, then check that recover undoes or
 * finishes it and refuses a damaged journal.
 */
#include "install/killed_run.h"
#include "install/mod_fixture.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// Every call runs VETROLET_PACK with no shell, so arguments with spaces or non-ASCII letters
// arrive exactly as given.
test::ToolResult tool(const std::vector<std::string>& args) { return test::run_tool(VETROLET_PACK, args); }

// True for exactly one line ending in a newline: "a\n" passes, while "a" and "a\nb\n" fail.
bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// An install writes an uninstaller, which begins with the installer program; a build without the
// windows has none, so the tests of a successful install need the windows built.
#ifdef VETROLET_STUB_FILE
#define NEEDS_INSTALLER_PROGRAM()
#else
// GTEST_SKIP returns from the test body, so the macro must come before anything the test does.
#define NEEDS_INSTALLER_PROGRAM() GTEST_SKIP() << "built without the installer program (VETROLET_GUI=OFF)"
#endif

class InstallCommand : public testing::Test {
protected:
    // Members are built in declaration order, so dir_ exists first and game_ and installer_ lie
    // inside it.
    void SetUp() override {
        test::make_game_folder(game_);
        test::write_file(installer_, test::installer(test::admiral_package()));
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    fs::path installer_ = dir_ / "mod_admiral.exe";
};

TEST_F(InstallCommand, InstallsOverTheChosenVehicleAndRemovesAgain) {
    NEEDS_INSTALLER_PROGRAM();
    const test::ToolResult installed = tool({"install", installer_.string(), "--game", game_.string(), "--vehicle", "Alpha"});
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(installed.err, "");
    const fs::path uninstaller = game_ / "Vetrolet" / "Uninstall mod_admiral Alpha.exe";
    EXPECT_NE(installed.out.find(uninstaller.string()), std::string::npos) << installed.out;
    EXPECT_NE(test::read_file(game_ / "data/carcols.dat"), test::game_text::carcols_dat);
    // The menu entry lands under dir_/home because TestFolder points XDG_DATA_HOME there.
    EXPECT_TRUE(fs::exists(dir_ / "home/.local/share/applications/Vetrolet/Uninstall mod_admiral Alpha.desktop"));

    // The trailing slash checks that the game folder still matches the one used at install.
    const test::ToolResult removed = tool({"remove", uninstaller.string(), "--game", game_.string() + "/"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    // After the removal, each edited text file must equal its fixture original byte for byte.
    for (const auto& [file, text] : std::vector<std::pair<const char*, std::string>>{
             {"data/carcols.dat", test::game_text::carcols_dat}, {"data/carmods.dat", test::game_text::carmods_dat},
             {"data/vehicles.ide", test::game_text::vehicles_ide}, {"data/gta.dat", test::game_text::gta_dat}}) {
        EXPECT_EQ(test::read_file(game_ / file), text) << file;
    }
    EXPECT_FALSE(fs::exists(dir_ / "home/.local/share/applications/Vetrolet/Uninstall mod_admiral Alpha.desktop"));
    // A finished removal is final: the uninstaller goes, and the mod can be installed again.
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet"));
    // A second install into the same folder must succeed, so nothing left behind may block it.
    const test::ToolResult again = tool({"install", installer_.string(), "--game", game_.string(), "--vehicle", "Alpha"});
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(InstallCommand, TheVehicleDefaultsToThePackages) {
    NEEDS_INSTALLER_PROGRAM();
    const test::ToolResult installed = tool({"install", installer_.string(), "--game", game_.string()});
    ASSERT_EQ(installed.status, 0) << installed.err;
    // Without --vehicle, the uninstaller's name carries Admiral.
    EXPECT_TRUE(fs::exists(game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe"));
}

TEST_F(InstallCommand, RefusesWithOneLineAndChangesNothing) {
    const fs::path uninstaller = dir_ / "Uninstall x Admiral.exe";
    {
        // A small package built from RawBytes and written in installer form; the cases expect it
        // to be refused by install and --vehicle to be refused by remove.
        test::RawBytes u;
        u.header("x", "", "Admiral", 2, 0, 0, 0, 0, 0, 0, 0).u32(0).u32(0);
        test::write_file(uninstaller, test::installer(u));
    }
    fs::create_directories(dir_ / "empty");
    // The refusal for this folder must name Windows-1251.
    fs::create_directories(dir_ / "日本");
    const std::string game = game_.string();
    const std::string installer = installer_.string();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"install", uninstaller.string(), "--game", game}, "is an uninstaller"},
        {{"remove", installer, "--game", game}, "is an installer"},
        {{"install", installer, "--game", game, "--vehicle", "Batmobile"}, "\"Batmobile\" is not a vehicle"},
        {{"install", installer, "--game", game, "--vehicle", "admiral"}, "\"admiral\" is not a vehicle"},
        {{"remove", uninstaller.string(), "--game", game, "--vehicle", "Alpha"}, "does not take \"--vehicle\""},
        {{"install", installer}, "no game folder found"},
        {{"install", "--game", game}, "needs a file"},
        {{"install", installer, "--game", ""}, "Enter the path to the installed game!"},
        {{"install", installer, "--game", (dir_ / "empty").string()}, "does not contain the game"},
        {{"install", installer, "--game", (dir_ / "日本").string()}, "Windows-1251"},
        {{"install", (dir_ / "missing.exe").string(), "--game", game}, "holds no usable package"},
        {{"list", "--game", (dir_ / "empty").string()}, "does not contain the game"},
        {{"list", "--game", game, "--vehicle", "Alpha"}, "does not take \"--vehicle\""},
        {{"list"}, "no game folder found"},
    };
    // The snapshot is taken once, so a case that writes anything also fails every later case.
    const auto before = test::tree(dir_.path());
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const test::ToolResult r = tool(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_EQ(test::tree(dir_.path()), before);
    }
}

TEST_F(InstallCommand, NamesTheFileThatCannotBeUpdated) {
    NEEDS_INSTALLER_PROGRAM();
    fs::remove(game_ / "data/handling.cfg");
    const test::ToolResult r = tool({"install", installer_.string(), "--game", game_.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vetrolet-pack: no access to the file " + (game_ / "data/handling.cfg").string() +
                         ": it is missing or cannot be updated\n");
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet"));
}

// An install killed part-way is undone by recover, with one line; a second recover finds nothing,
// and a damaged journal is refused with one line and a failure status.
TEST_F(InstallCommand, RecoverUndoesAKilledInstallWithOneLine) {
    // Only the game folder is compared here.
    const auto before = test::tree(game_);
    const ApplyRequest request = test::apply_request(installer_, game_, "Admiral");
    // The install is run until it dies before change 20; the next assertion makes sure it really
    // changed the folder.
    ASSERT_EQ(test::run_dying_before(request, 20), test::kDiedAtChange);
    ASSERT_NE(test::tree(game_), before);

    const test::ToolResult recovered = tool({"recover", "--game", game_.string()});
    EXPECT_EQ(recovered.status, 0) << recovered.err;
    EXPECT_TRUE(one_line(recovered.out)) << recovered.out;
    EXPECT_NE(recovered.out.find("install into this game folder had not finished; it was undone"), std::string::npos) << recovered.out;
    EXPECT_EQ(test::tree(game_), before);

    // A second recover succeeds with the exact message and touches nothing.
    const test::ToolResult again = tool({"recover", "--game", game_.string()});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "nothing to recover in " + game_.string() + "\n");

    // A second killed install, with its journal then overwritten by text, gives a damaged journal
    // to refuse.
    ASSERT_EQ(test::run_dying_before(request, 20), test::kDiedAtChange);
    test::write_file(game_ / "Vetrolet/journal", "Vetrolet journal, but damaged");
    const auto damaged = test::tree(game_);
    // install is also expected to refuse only when it gets as far as the game folder.
    std::vector<std::vector<std::string>> commands = {{"recover", "--game", game_.string()}};
#ifdef VETROLET_STUB_FILE
    // Without the installer program, install stops before it looks at the game folder.
    commands.push_back({"install", installer_.string(), "--game", game_.string()});
#endif
    for (const std::vector<std::string>& args : commands) {
        const test::ToolResult refused = tool(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(one_line(refused.err)) << refused.err;
        EXPECT_NE(refused.err.find("is damaged; nothing was changed"), std::string::npos) << refused.err;
        EXPECT_EQ(test::tree(game_), damaged);
    }
    // A folder given without --game is refused.
    EXPECT_EQ(tool({"recover", game_.string()}).status, 1) << "the folder goes after --game";
}

// A removal killed in its archive work, after everything else was done, is finished by recover,
// with one line.
TEST_F(InstallCommand, RecoverFinishesARemovalKilledInItsArchiveWork) {
    test::SilentReporter reporter;
    // The install runs in this process, so its uninstaller path is known.
    const ApplyResult installed = apply_package(test::apply_request(installer_, game_, "Admiral"), reporter);
    ASSERT_TRUE(installed.ok);
    const ApplyRequest removal = test::apply_request(installed.uninstaller, game_, "Admiral");
    const std::vector<std::string> names = test::change_names(removal);
    const std::map<std::string, std::string> after = test::tree(game_);
    const auto entry = std::find(names.begin(), names.end(), "an archive entry");
    ASSERT_NE(entry, names.end());
    ASSERT_TRUE(apply_package(test::apply_request(installer_, game_, "Admiral"), reporter).ok);
    // The removal dies two changes past the first archive entry's index, e.g. index 3 gives 5.
    ASSERT_EQ(test::run_dying_before(removal, static_cast<int>(entry - names.begin()) + 2), test::kDiedAtChange);

    const test::ToolResult recovered = tool({"recover", "--game", game_.string()});
    EXPECT_EQ(recovered.status, 0) << recovered.err;
    EXPECT_TRUE(one_line(recovered.out)) << recovered.out;
    EXPECT_NE(recovered.out.find("removal from this game folder had not finished; it was finished"), std::string::npos) << recovered.out;
    // A second install puts the entries elsewhere in the archive: its entries are compared.
    auto now = test::tree(game_);
    // The archive is compared by its entries, because their places may differ.
    EXPECT_EQ(test::img_entries(now.at("models/gta3.img")), test::img_entries(after.at("models/gta3.img")));
    now.erase("models/gta3.img");
    std::map<std::string, std::string> expected = after;
    expected.erase("models/gta3.img");
    // Every other file must match byte for byte.
    EXPECT_TRUE(now == expected);
}

}  // namespace
}  // namespace vetrolet
