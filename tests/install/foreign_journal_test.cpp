// A journal that this user's runs did not make (it came with a game folder copied from elsewhere,
// another user wrote it, or it was forged) is refused with a message that names it, and nothing
// anywhere changes: not in the game folder, not behind its links, not in the home folder.

#include "install/apply_package.h"
#include "install/mod_fixture.h"
#include "install/rollback_journal.h"
#include "platform/keyed_check.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

class ForeignJournal : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(game_);
        private_temp_folder();
        user_secret();
    }

    // Writes a journal with another user's key: `keep` records what it pleases, and the journal
    // is left as a run that died would leave it.
    void foreign_journal(const std::function<void(RollbackJournal&)>& keep) {
        const fs::path own_settings = test::use_settings_home(dir_ / "other-user");
        {
            RollbackJournal journal(game_ / "Vetrolet", JournalRun::Install);
            keep(journal);
            journal.flush();
        }
        test::use_settings_home(own_settings);
    }

    // Every file of the test, the linked folders and the home folder among them.
    Tree everything() const { return test::tree(dir_.path()); }

    void expect_refused_and_unchanged() {
        const Tree before = everything();
        const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, InstallProblemKind::ForeignJournal);
        EXPECT_EQ(outcome->file, Path(game_ / "Vetrolet" / "journal"));
        EXPECT_NE(describe(*outcome).find((game_ / "Vetrolet" / "journal").string()), std::string::npos) << describe(*outcome);
        EXPECT_EQ(everything(), before);
        // An install refuses too, with the same word.
        test::write_file(installer_, test::installer(test::admiral_package()));
        const Tree with_installer = everything();
        test::RecordingReporter reporter;
        EXPECT_FALSE(apply_package(test::apply_request(installer_, game_, "Admiral"), reporter).ok);
        ASSERT_EQ(reporter.problems.size(), 1u);
        EXPECT_EQ(reporter.problems[0].kind, InstallProblemKind::ForeignJournal);
        EXPECT_EQ(everything(), with_installer);
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    fs::path installer_ = dir_ / "mod_admiral.exe";
};

#ifndef _WIN32
// (Linux: the tests make links there only.)
// The game's data folder links to a folder of the user's; the journal says a file there was
// made by the run, which undoing would delete.
TEST_F(ForeignJournal, ALinkedDataFolderKeepsItsFiles) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::rename(game_ / "data", elsewhere);
    fs::create_directory_symlink(elsewhere, game_ / "data");
    foreign_journal([&](RollbackJournal& j) { j.keep_file(game_ / "data" / "notes.txt"); });
    test::write_file(elsewhere / "notes.txt", "the user's notes");
    expect_refused_and_unchanged();
}
#endif

// A folder record that says the run made the user's menu folder, which undoing would delete.
TEST_F(ForeignJournal, AForgedFolderRecordDeletesNoFolder) {
    const fs::path applications = dir_ / "home/.local/share/applications";
    foreign_journal([&](RollbackJournal& j) { j.keep_new_folders(applications); });
    fs::create_directories(applications);
    expect_refused_and_unchanged();
    EXPECT_TRUE(fs::is_directory(applications));
}

// The same journal as this user's run left it is acted on; copied into another user's home it
// is not.
TEST_F(ForeignJournal, AJournalFromAnotherUserIsRefusedByName) {
    foreign_journal([&](RollbackJournal& j) { j.keep_file(game_ / "data" / "handling.cfg"); });
    test::write_file(game_ / "data" / "handling.cfg", "changed by a run of another user");
    expect_refused_and_unchanged();
}

#ifndef _WIN32
// With the Vetrolet folder a link to a folder of the user's, the start's clean-up of what runs
// left behind touches nothing there.
TEST_F(ForeignJournal, TheCleanUpTouchesNothingThroughALinkedVetroletFolder) {
    const fs::path elsewhere = dir_ / "elsewhere";
    test::write_file(elsewhere / ".retired", "a file of the user's");
    test::write_file(elsewhere / ".journal.abcdef", "another");
    fs::create_directory_symlink(elsewhere, game_ / "Vetrolet");
    const Tree before = everything();
    EXPECT_FALSE(recover_game_folder(game_.string()));
    EXPECT_EQ(everything(), before);
}
#endif

}  // namespace
}  // namespace vetrolet
