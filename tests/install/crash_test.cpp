// An install or removal whose process dies part-way, at every change point and at random
// moments: the next start puts everything back byte for byte, and the work can be done again.

#include "install/apply_package.h"
#include "install/killed_run.h"
#include "install/mod_fixture.h"
#include "install/rollback_journal.h"
#include "install/uninstaller_writer.h"
#include "platform/keyed_check.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <csignal>
#include <random>
#include <thread>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::RecordingReporter;
using Tree = std::map<std::string, std::string>;

// The paths whose content differs between two snapshots: large archives make a printed
// snapshot useless.
std::vector<std::string> differences(const Tree& a, const Tree& b) {
    std::vector<std::string> paths;
    for (const auto& [path, content] : a) {
        const auto other = b.find(path);
        if (other == b.end() || other->second != content) paths.push_back(path);
    }
    for (const auto& [path, content] : b) {
        if (a.count(path) == 0) paths.push_back(path);
    }
    return paths;
}

// A shell link (the Windows menu entry) holds its target's times and size, in its header and
// in the target's item list, which differ from run to run: on Windows a link counts by its
// presence alone (ApplyPackage checks what it starts).
void compare_links_by_presence(const std::string& path, std::string& content) {
#ifdef _WIN32
    if (path.ends_with(".lnk")) content = "<shell link>";
#else
    (void)path;
    (void)content;
#endif
}

#define EXPECT_SAME_FILES(a, b) EXPECT_EQ(differences(a, b), std::vector<std::string>{})
#define ASSERT_SAME_FILES(a, b) ASSERT_EQ(differences(a, b), std::vector<std::string>{})

class CrashSafety : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(game_);
        test::write_file(installer_, test::installer(test::admiral_package()));
        private_temp_folder();
        user_secret();
    }

    ApplyRequest request(const fs::path& file, const std::string& vehicle) const {
        return test::apply_request(file, game_, vehicle);
    }

    // Everything a run may touch: the game folder, the home folder with the menu, the temporary
    // folder.
    Tree everything() const {
        Tree all;
        for (const char* part : {"game", "home", "runtime", "tmp"}) {
            for (auto& [path, content] : test::tree(dir_ / part)) {
                compare_links_by_presence(path, content);
                all[std::string(part) + "/" + path] = std::move(content);
            }
        }
        return all;
    }

    // The game folder and the menu as a snapshot can bring back: copied aside, and restored.
    void save_state(const char* slot = "saved") {
        const fs::path saved = dir_ / slot;
        fs::remove_all(saved);
        fs::create_directories(saved);
        fs::copy(game_, saved / "game", fs::copy_options::recursive);
        if (fs::exists(applications_)) fs::copy(applications_, saved / "applications", fs::copy_options::recursive);
    }
    void restore_state(const char* slot = "saved") {
        const fs::path saved = dir_ / slot;
        fs::remove_all(game_);
        fs::remove_all(applications_);
        fs::copy(saved / "game", game_, fs::copy_options::recursive);
        if (fs::exists(saved / "applications")) fs::copy(saved / "applications", applications_, fs::copy_options::recursive);
    }

    // Installs the mod of `installer` over the vehicle and saves that state; the request of its
    // removal, with an empty file when the install failed.
    ApplyRequest installed_for_removal(const fs::path& installer, const std::string& vehicle) {
        RecordingReporter reporter;
        const ApplyResult installed = apply_package(request(installer, vehicle), reporter);
        EXPECT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
        save_state();
        return request(installed.uninstaller, vehicle);
    }

    // After a run died: recovery reports that it undid `expected` (or nothing, when the run died
    // before its journal was made), and everything is as `before`.
    void expect_recovered(const Tree& before, InstallProblemKind expected) {
        const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
        if (outcome) {
            EXPECT_EQ(outcome->kind, expected) << describe(*outcome);
        }
        EXPECT_FALSE(fs::exists(game_ / "Vetrolet" / "journal"));
        ASSERT_SAME_FILES(everything(), before);
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    fs::path installer_ = dir_ / "mod_admiral.exe";
    fs::path applications_ = dir_ / "home/.local/share/applications";
};

// Over both vehicles: Admiral replaces entries in place and adds some (the directory grows over
// the first block), Alpha adds more; both write, delete and edit files and replace data lines.
TEST_F(CrashSafety, AnInstallKilledAtAnyChangeIsUndoneAndCanBeRepeated) {
    save_state();
    for (const std::string vehicle : {"Admiral", "Alpha"}) {
        SCOPED_TRACE(vehicle);
        const int points = test::change_points(request(installer_, vehicle));
        ASSERT_GT(points, 20);
        restore_state();
        const Tree before = everything();
        for (const int point : test::kill_points(points)) {
            SCOPED_TRACE("died before change " + std::to_string(point));
            ASSERT_EQ(test::run_dying_before(request(installer_, vehicle), point), test::kDiedAtChange);
            ASSERT_NO_FATAL_FAILURE(expect_recovered(before, InstallProblemKind::UnfinishedInstallUndone));
            RecordingReporter again;
            ASSERT_TRUE(apply_package(request(installer_, vehicle), again).ok) << testing::PrintToString(again.failures);
            EXPECT_TRUE(again.silent());
            restore_state();
        }
    }
}

// What recovery must make of a removal that died before the change named `names[point - 1]`:
// before the journal there is nothing to do; up to its turning point the removal is undone;
// after that it is finished; after its journal is gone it had finished already, and recovery
// takes away what it left of its own (the retired uninstaller, the emptied Vetrolet folder).
struct RemovalKill {
    std::optional<InstallProblemKind> outcome;
    bool finished = false;
};
RemovalKill expected_after_kill(const std::vector<std::string>& names, int point) {
    const auto turning = std::find(names.begin(), names.end(), "the turning point");
    const std::string& name = names[static_cast<std::size_t>(point - 1)];
    if (point == 1) return {std::nullopt, false};
    if (name == "the retired uninstaller" || name == "the uninstaller's folder") return {std::nullopt, true};
    if (turning != names.end() && point - 1 > turning - names.begin()) return {InstallProblemKind::UnfinishedRemovalFinished, true};
    return {InstallProblemKind::UnfinishedRemovalUndone, false};
}

// A removal is undone up to its turning point and finished after it: the folder is as before it
// or as after it, and the uninstaller and its menu entry never outlive a finished removal, nor
// vanish from an undone one. Then the removal, or a new install, works.
TEST_F(CrashSafety, ARemovalKilledAtAnyChangeIsUndoneOrFinished) {
    for (const std::string vehicle : {"Admiral", "Alpha"}) {
        SCOPED_TRACE(vehicle);
        const ApplyRequest removal = installed_for_removal(installer_, vehicle);
        ASSERT_FALSE(removal.package_file.empty());
        const Tree before = everything();
        const std::vector<std::string> names = test::change_names(removal);
        ASSERT_GT(names.size(), 10u);
        // The archive's entries, written over in place, come after the turning point.
        const auto turning = std::find(names.begin(), names.end(), "the turning point");
        ASSERT_NE(turning, names.end());
        ASSERT_NE(std::find(turning, names.end(), "an archive entry"), names.end());
        const Tree after = everything();
        restore_state();
        for (const int point : test::kill_points(static_cast<int>(names.size()))) {
            SCOPED_TRACE("died before change " + std::to_string(point) + ", " + names[static_cast<std::size_t>(point - 1)]);
            ASSERT_EQ(test::run_dying_before(removal, point), test::kDiedAtChange);
            const RemovalKill expected = expected_after_kill(names, point);
            const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
            EXPECT_EQ(outcome ? std::optional(outcome->kind) : std::nullopt, expected.outcome) << (outcome ? describe(*outcome) : "");
            EXPECT_FALSE(fs::exists(game_ / "Vetrolet" / "journal"));
            RecordingReporter again;
            if (expected.finished) {
                ASSERT_SAME_FILES(everything(), after);
                ASSERT_TRUE(apply_package(request(installer_, vehicle), again).ok) << testing::PrintToString(again.failures);
            } else {
                ASSERT_SAME_FILES(everything(), before);
                ASSERT_TRUE(apply_package(removal, again).ok) << testing::PrintToString(again.failures);
                ASSERT_SAME_FILES(everything(), after);
            }
            EXPECT_TRUE(again.silent());
            restore_state();
        }
        RecordingReporter reporter;
        ASSERT_TRUE(apply_package(removal, reporter).ok);
    }
}

// A second mod over Admiral, installed after the first, replaces some of what the first did: the
// first one's removal hands its saved originals of those to the second one's uninstaller, which
// it rewrites inside the same run. Killed at any change, the removal is undone or finished, and
// either way both uninstallers stay consistent: removing the second one then gives the folder
// back as it was before both.
TEST_F(CrashSafety, ARemovalThatRewritesALaterUninstallerIsUndoneOrFinished) {
    test::RawBytes second;
    second.header("Second", "", "Admiral", 1, 0, 2, 0, 1, 0, 0, 1);
    second.counted("models\\gta3.img").u32(5000).fixed("admiral.dff", 24).raw(std::string(5000, 's'));
    second.counted("models\\gta3.img").u32(60).fixed("wheels.dff", 24).raw(std::string(60, 's'));
    second.counted("data\\existing.txt").u32(6).raw("SECOND").u8(1);
    second.u8(1).counted(test::z("9.9 9.9"));
    second.u32(0).u32(0);
    const fs::path second_installer = dir_ / "mod_second.exe";
    test::write_file(second_installer, test::installer(second));

    RecordingReporter reporter;
    const ApplyResult first = apply_package(request(installer_, "Admiral"), reporter);
    ASSERT_TRUE(first.ok);
    const ApplyResult later = apply_package(request(second_installer, "Admiral"), reporter);
    ASSERT_TRUE(later.ok) << testing::PrintToString(reporter.failures);
    save_state();
    const ApplyRequest removal = request(first.uninstaller, "Admiral");
    const Tree before = everything();
    const std::vector<std::string> names = test::change_names(removal);
    ASSERT_NE(std::find(names.begin(), names.end(), "a later mod's uninstaller"), names.end());
    const Tree after = everything();
    ASSERT_NE(test::read_file(dir_ / "saved/game/Vetrolet/Uninstall mod_second Admiral.exe"),
              test::read_file(later.uninstaller));
    // What removing the second one then leaves: the folder before both, less what the first
    // installer deleted for good.
    ASSERT_TRUE(apply_package(request(later.uninstaller, "Admiral"), reporter).ok);
    const Tree both_removed = everything();
    EXPECT_EQ(test::read_file(game_ / "data/existing.txt"), "OLDCONTENT");
    EXPECT_EQ(test::read_file(game_ / "data/handling.cfg"), test::game_text::handling_cfg);
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet"));
    restore_state();
    for (const int point : test::kill_points(static_cast<int>(names.size()))) {
        SCOPED_TRACE("died before change " + std::to_string(point) + ", " + names[static_cast<std::size_t>(point - 1)]);
        ASSERT_EQ(test::run_dying_before(removal, point), test::kDiedAtChange);
        const RemovalKill expected = expected_after_kill(names, point);
        const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
        EXPECT_EQ(outcome ? std::optional(outcome->kind) : std::nullopt, expected.outcome) << (outcome ? describe(*outcome) : "");
        RecordingReporter again;
        if (expected.finished) {
            ASSERT_SAME_FILES(everything(), after);
        } else {
            ASSERT_SAME_FILES(everything(), before);
            ASSERT_TRUE(apply_package(removal, again).ok) << testing::PrintToString(again.failures);
            ASSERT_SAME_FILES(everything(), after);
        }
        ASSERT_TRUE(apply_package(request(later.uninstaller, "Admiral"), again).ok) << testing::PrintToString(again.failures);
        ASSERT_SAME_FILES(everything(), both_removed);
        restore_state();
    }
}

// A copy of an uninstaller outside its game's Vetrolet folder was not installed there: it is
// refused before anything is written, and names the game folder it came from.
TEST_F(CrashSafety, ACopyOfTheUninstallerElsewhereIsRefusedAndChangesNothing) {
    RecordingReporter reporter;
    const ApplyResult installed = apply_package(request(installer_, "Admiral"), reporter);
    ASSERT_TRUE(installed.ok);
    const fs::path copy = dir_ / "uninstall copy.exe";
    fs::copy_file(installed.uninstaller, copy);
    const Tree before = everything();
    RecordingReporter refused;
    EXPECT_FALSE(apply_package(request(copy, "Admiral"), refused).ok);
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_EQ(refused.problems[0].kind, InstallProblemKind::NotInstalledHere);
    ASSERT_SAME_FILES(everything(), before);
}

#ifndef _WIN32
// A game folder reached through a link: the journal names its files as the folder was given,
// and recovery, given the same folder, takes them. (Linux: tests make no links on Windows.)
TEST_F(CrashSafety, ARemovalThroughALinkedGameFolderIsUndoneOrFinished) {
    const fs::path linked = dir_ / "linked";
    fs::create_directory_symlink(game_, linked);
    RecordingReporter reporter;
    const ApplyResult installed = apply_package(test::apply_request(installer_, linked, "Admiral"), reporter);
    ASSERT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
    save_state();
    const Tree before = everything();
    const ApplyRequest removal = test::apply_request(installed.uninstaller, linked, "Admiral");
    const std::vector<std::string> names = test::change_names(removal);
    ASSERT_GT(names.size(), 2u);
    const Tree after = everything();
    restore_state();
    for (int point = 2; point <= static_cast<int>(names.size()); ++point) {
        SCOPED_TRACE("died before change " + std::to_string(point) + ", " + names[static_cast<std::size_t>(point - 1)]);
        ASSERT_EQ(test::run_dying_before(removal, point), test::kDiedAtChange);
        const RemovalKill expected = expected_after_kill(names, point);
        const std::optional<InstallProblem> outcome = recover_game_folder(linked.string());
        EXPECT_EQ(outcome ? std::optional(outcome->kind) : std::nullopt, expected.outcome) << (outcome ? describe(*outcome) : "");
        ASSERT_SAME_FILES(everything(), expected.finished ? after : before);
        restore_state();
    }
}
#endif

// The change point just before the `nth` change named `name`, counted from 1.
int point_before(const std::vector<std::string>& names, const std::string& name, int nth = 1) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name && --nth == 0) return static_cast<int>(i) + 1;
    }
    return -1;
}

// Where the archive's records put an entry's sectors, read straight from the format.
ImgExtent extent_of(const std::string& archive, std::string_view name) {
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(archive[at + static_cast<std::size_t>(i)]);
        return v;
    };
    for (std::size_t i = 0, count = u32(4); i < count; ++i) {
        const std::size_t at = 8 + 32 * i;
        if (archive.compare(at + 8, name.size(), name) == 0 && archive[at + 8 + name.size()] == '\0') return {u32(at), u32(at + 4)};
    }
    return {};
}

// Finishing makes the archive steps again from the directory kept at the turning point: entries
// that the crash left half written are written whole, sectors added after the old end go, and a
// recovery killed at any of its own changes is finished by the next one.
TEST_F(CrashSafety, FinishingARemovalIsRepeatedWholeAfterAnotherCrash) {
    const ApplyRequest removal = installed_for_removal(installer_, "Admiral");
    ASSERT_FALSE(removal.package_file.empty());
    const std::vector<std::string> names = test::change_names(removal);
    const Tree after = everything();

    // What a crash in the middle of the archive work leaves: entries written over in place, some
    // half, and data past the old end. The archive's own crash order is not needed past the
    // turning point, so any mix of the two can stand on the disk.
    struct Case {
        const char* what;
        int died_before;
        bool scribble;
    };
    const Case cases[] = {{"after the first entry", point_before(names, "an archive entry", 2), false},
                          {"after the directory, half written", point_before(names, "an archive's unused end"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore_state();
        ASSERT_GT(c.died_before, 0);
        ASSERT_EQ(test::run_dying_before(removal, c.died_before), test::kDiedAtChange);
        if (c.scribble) {
            std::string archive = test::read_file(game_ / "models/gta3.img");
            // Within what the removal writes there, where the entries it puts back end up: two
            // sectors of admiral.dff, one of admiral.txd.
            for (const auto& [entry, length] :
                 {std::pair{"admiral.dff", test::kSector + 100}, std::pair{"admiral.txd", test::kSector - 100}}) {
                const ImgExtent e = extent_of(after.at("game/models/gta3.img"), entry);
                ASSERT_GT(e.size, 0u) << entry;
                archive.replace(std::size_t{e.offset} * test::kSector, length, length, 'X');
            }
            archive += std::string(3 * test::kSector, 'J');
            test::write_file(game_ / "models/gta3.img", archive);
        }
        save_state("crashed");

        const std::vector<std::string> finishing =
            test::change_names(test::Recovery{game_.string(), InstallProblemKind::UnfinishedRemovalFinished});
        ASSERT_GT(finishing.size(), 3u);
        ASSERT_SAME_FILES(everything(), after);
        for (const int point : test::kill_points(static_cast<int>(finishing.size()))) {
            SCOPED_TRACE("recovery died before change " + std::to_string(point) + ", " + finishing[static_cast<std::size_t>(point - 1)]);
            restore_state("crashed");
            ASSERT_EQ(test::run_dying_before(test::Recovery{game_.string(), std::nullopt}, point), test::kDiedAtChange);
            const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->kind, InstallProblemKind::UnfinishedRemovalFinished) << describe(*outcome);
            ASSERT_SAME_FILES(everything(), after);
        }
    }
}

// Finishing that fails (here the archive is away) leaves the journal for another try, which
// finishes the removal once the archive is back.
TEST_F(CrashSafety, FinishingThatFailsIsTriedAgainOnTheNextStart) {
    const ApplyRequest removal = installed_for_removal(installer_, "Admiral");
    ASSERT_FALSE(removal.package_file.empty());
    ASSERT_EQ(test::run_dying_before(removal, 0), 0);
    const Tree after = everything();
    restore_state();
    ASSERT_EQ(test::run_dying_at(removal, "an archive entry"), test::kDiedAtChange);
    const fs::path archive = game_ / "models/gta3.img";
    fs::rename(archive, dir_ / "gta3.img");
    std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, InstallProblemKind::RecoveryFailed) << describe(*outcome);
    EXPECT_TRUE(fs::exists(game_ / "Vetrolet" / "journal"));
    fs::rename(dir_ / "gta3.img", archive);
    outcome = recover_game_folder(game_.string());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, InstallProblemKind::UnfinishedRemovalFinished) << describe(*outcome);
    EXPECT_SAME_FILES(everything(), after);
}

// A turning point whose data, the retired uninstaller, is gone or shorter than its steps is
// refused and nothing is written. One cut short never reached the disk whole, so the archive work
// had not begun: the removal is undone.
TEST_F(CrashSafety, ATurningPointWithoutItsDataIsRefusedAndOneCutShortIsUndone) {
    const ApplyRequest removal = installed_for_removal(installer_, "Admiral");
    ASSERT_FALSE(removal.package_file.empty());
    const Tree before = everything();
    const int first_entry = point_before(test::change_names(removal), "an archive entry");
    ASSERT_GT(first_entry, 0);
    restore_state();
    ASSERT_EQ(test::run_dying_before(removal, first_entry), test::kDiedAtChange);
    save_state("crashed");
    const fs::path retired = RollbackJournal::retired_file_in(game_ / "Vetrolet");
    const fs::path journal = game_ / "Vetrolet" / "journal";
    ASSERT_TRUE(fs::exists(retired));

    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case refused[] = {{"the retired uninstaller is gone", [&] { fs::remove(retired); }},
#ifndef _WIN32
                            {"it is a link",
                             [&] {
                                 fs::rename(retired, dir_ / "elsewhere.exe");
                                 fs::create_symlink(dir_ / "elsewhere.exe", retired);
                             }},
#endif
                            {"it ends before the entries' data", [&] { fs::resize_file(retired, test::kProgramPart + 1000); }}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        restore_state("crashed");
        c.damage();
        const Tree damaged = everything();
        const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, InstallProblemKind::RecoveryRefused);
        EXPECT_NE(outcome->detail.find("retired uninstaller"), std::string::npos) << outcome->detail;
        EXPECT_SAME_FILES(everything(), damaged);
        fs::remove(dir_ / "elsewhere.exe");
    }

    restore_state("crashed");
    fs::resize_file(journal, fs::file_size(journal) - 20);
    const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, InstallProblemKind::UnfinishedRemovalUndone) << describe(*outcome);
    EXPECT_SAME_FILES(everything(), before);
}

// The next install finds the unfinished one itself, says so, and goes on.
TEST_F(CrashSafety, TheNextInstallUndoesAnUnfinishedOneFirstAndSaysSo) {
    const Tree before = everything();
    ASSERT_EQ(test::run_dying_before(request(installer_, "Admiral"), 12), test::kDiedAtChange);
    ASSERT_NE(differences(everything(), before), std::vector<std::string>{});
    RecordingReporter reporter;
    ASSERT_TRUE(apply_package(request(installer_, "Admiral"), reporter).ok) << testing::PrintToString(reporter.failures);
    ASSERT_EQ(reporter.warnings.size(), 1u);
    EXPECT_EQ(reporter.warnings[0], describe({InstallProblemKind::UnfinishedInstallUndone, game_ / "Vetrolet/journal", {}, {}}));
}

// A journal that cannot be read as one is refused, and nothing at all is written: the folder
// stays as the crash left it, for the player to look at.
TEST_F(CrashSafety, ADamagedJournalIsRefusedAndNothingIsWritten) {
    ASSERT_EQ(test::run_dying_before(request(installer_, "Admiral"), 15), test::kDiedAtChange);
    const fs::path journal = game_ / "Vetrolet" / "journal";
    const std::string good = test::read_file(journal);
    struct Case {
        const char* what;
        std::string bytes;
        InstallProblemKind refused;
    };
    // Bytes of the first flush: later flushes vouch that they had reached the disk.
    std::string early = good;
    early[40] = static_cast<char>(early[40] ^ 0x55);
    std::string tag = good;
    tag[0] = 'X';
    std::string length = good;
    length[19] = static_cast<char>(length[19] ^ 1);  // the first record's length
    // Made by a version that had no key, or with another user's key.
    std::string older = good;
    older[16] = 2;
    const Case cases[] = {{"a byte changed where it was flushed", early, InstallProblemKind::RecoveryRefused},
                          {"the first record's length", length, InstallProblemKind::RecoveryRefused},
                          {"another program's file", tag, InstallProblemKind::RecoveryRefused},
                          {"too short", "Vetrolet", InstallProblemKind::RecoveryRefused},
                          {"a journal of a version without a key", older, InstallProblemKind::ForeignJournal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(journal, c.bytes);
        const Tree crashed = everything();
        const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, c.refused) << describe(*outcome);
        EXPECT_EQ(outcome->file, Path(journal));
        RecordingReporter reporter;
        EXPECT_FALSE(apply_package(request(installer_, "Admiral"), reporter).ok);
        ASSERT_EQ(reporter.problems.size(), 1u);
        EXPECT_EQ(reporter.problems[0].kind, c.refused);
        EXPECT_SAME_FILES(everything(), crashed);
    }
    // The journal as the crash left it still undoes the install, also with the zeros that a power
    // cut can leave after what was written.
    test::write_file(journal, good + std::string(4096, '\0'));
    const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, InstallProblemKind::UnfinishedInstallUndone) << describe(*outcome);
}

// A journal that a power cut left empty, or as zeros where its header was, was never flushed,
// and so its run never changed anything: recovery deletes it and has nothing to undo.
TEST_F(CrashSafety, AJournalNeverFlushedIsTakenForARunThatNeverBegan) {
    const fs::path journal = game_ / "Vetrolet" / "journal";
    for (const std::string& left : {std::string(), std::string(19, '\0'), std::string(4096, '\0')}) {
        SCOPED_TRACE(left.size());
        const Tree before = everything();
        test::write_file(journal, left);
        EXPECT_FALSE(recover_game_folder(game_.string()));
        EXPECT_FALSE(fs::exists(journal));
        fs::remove(game_ / "Vetrolet");
        EXPECT_SAME_FILES(everything(), before);
    }
}

// Recovery writes only inside the game folder and the program's own folders: a journal that names
// files elsewhere (here, the game folder was moved after the crash) is refused.
TEST_F(CrashSafety, AJournalNamingFilesOutsideTheGameFolderIsRefused) {
    ASSERT_EQ(test::run_dying_before(request(installer_, "Admiral"), 15), test::kDiedAtChange);
    const fs::path moved = dir_ / "moved";
    fs::rename(game_, moved);
    test::make_game_folder(game_);
    const Tree before = everything();
    const Tree moved_before = test::tree(moved);
    const std::optional<InstallProblem> outcome = recover_game_folder(moved.string());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, InstallProblemKind::RecoveryRefused);
    EXPECT_NE(outcome->detail.find("outside the game folder"), std::string::npos) << outcome->detail;
    EXPECT_SAME_FILES(everything(), before);
    EXPECT_SAME_FILES(test::tree(moved), moved_before);
}

// A journal whose run still holds it is no unfinished run: it is left alone.
TEST_F(CrashSafety, ALiveRunsJournalIsLeftAlone) {
    const RollbackJournal live(vetrolet_folder(game_.string()), JournalRun::Install);
    const Tree during = everything();
    const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, InstallProblemKind::FolderBusy);
    EXPECT_SAME_FILES(everything(), during);
}

// A second run never takes the place of a live run's journal: it is refused and leaves nothing.
TEST_F(CrashSafety, ASecondJournalInOneFolderIsRefused) {
    const fs::path folder = vetrolet_folder(game_.string());
    const RollbackJournal live(folder, JournalRun::Install);
    const std::string journal = test::read_file(RollbackJournal::file_in(folder));
    EXPECT_THROW(RollbackJournal(folder, JournalRun::Removal), std::runtime_error);
    EXPECT_EQ(test::read_file(RollbackJournal::file_in(folder)), journal);
    EXPECT_EQ(test::tree(folder).size(), 1u);
}

// A mod of large entries: a large model replaced in place, a texture dictionary that grows and
// moves to the end, two added ones, a large file and a data line. The installer's path.
fs::path write_large_mod(const fs::path& game, const fs::path& folder) {
    std::vector<test::ImgEntry> entries = test::game_archive_entries();
    entries[0].data = std::string(3 << 20, 'A');  // admiral.dff: replaced in place
    entries[1].data = std::string(1 << 20, 'B');  // admiral.txd: grows and moves to the end
    test::write_file(game / "models/gta3.img", test::img_archive(entries));
    test::RawBytes p;
    p.header("Large", "", "Admiral", 1, 0, 4, 0, 1, 1, 0, 1);
    const auto entry = [&](std::string_view name, const std::string& data) {
        p.counted("models\\gta3.img").u32(static_cast<std::uint32_t>(data.size())).fixed(name, 24).raw(data);
    };
    entry("admiral.dff", std::string((3 << 20) - 100, 'd'));
    entry("admiral.txd", std::string(4 << 20, 't'));
    entry("admiral1.txd", std::string(2 << 20, '1'));
    entry("admiral2.txd", std::string(2 << 20, '2'));
    p.counted("data\\existing.txt").u32(1 << 20).raw(std::string(1 << 20, 'x')).u8(1);
    p.counted("junk.txt");
    p.u8(1).counted(test::z("1700.0 4000.0 2.2"));
    p.u32(0).u32(0);
    const fs::path large = folder / "large.exe";
    test::write_file(large, test::installer(p));
    return large;
}

// Runs `run` in children killed at random moments within the time that it takes whole, bounded
// in count and time, each from the saved state; after each kill `judge` gets the child's exit
// status and what recovery then reported. The number of kills after which recovery had work.
int kill_at_random_moments(const ApplyRequest& run, std::chrono::steady_clock::duration whole,
                           const std::function<void(int, const std::optional<InstallProblem>&)>& judge,
                           const std::function<void()>& restore, const fs::path& game) {
    std::random_device seed_source;
    const unsigned seed = seed_source();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int recovered = 0;
    for (int round = 0; round < 16 && std::chrono::steady_clock::now() < deadline; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const test::ChildRun child = test::start_run(run, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        test::kill_run(child);
        const int status = test::wait_for(child);
        const std::optional<InstallProblem> outcome = recover_game_folder(game.string());
        if (outcome) ++recovered;
        judge(status, outcome);
        if (testing::Test::HasFatalFailure()) return recovered;
        restore();
    }
    return recovered;
}

// A large install killed at random moments: each time the folder ends as before the install, or
// as after it when the install had finished.
TEST_F(CrashSafety, AnInstallOfLargeEntriesKilledAtRandomMomentsIsUndone) {
    const fs::path large = write_large_mod(game_, dir_.path());
    save_state();
    const Tree before = everything();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(test::run_dying_before(request(large, "Admiral"), 0), 0);
    const auto duration = std::chrono::steady_clock::now() - started;
    const Tree after = everything();
    restore_state();

    const auto judge = [&](int status, const std::optional<InstallProblem>& outcome) {
        if (status == 0) {
            EXPECT_FALSE(outcome);
            ASSERT_SAME_FILES(everything(), after);
            return;
        }
        ASSERT_EQ(status, test::kKilledStatus);
        if (outcome) {
            EXPECT_EQ(outcome->kind, InstallProblemKind::UnfinishedInstallUndone) << describe(*outcome);
        }
        // Killed before its journal was made, or after it was deleted: before, or after.
        if (outcome || !differences(everything(), after).empty()) {
            ASSERT_SAME_FILES(everything(), before);
            RecordingReporter again;
            ASSERT_TRUE(apply_package(request(large, "Admiral"), again).ok) << testing::PrintToString(again.failures);
        }
    };
    const int undone = kill_at_random_moments(request(large, "Admiral"), duration, judge, [&] { restore_state(); }, game_);
    EXPECT_GT(undone, 0) << "no kill fell inside the install";
}

// Its removal killed at random moments is undone, or finished once its archive work has begun.
TEST_F(CrashSafety, ARemovalOfLargeEntriesKilledAtRandomMomentsIsUndoneOrFinished) {
    const ApplyRequest removal = installed_for_removal(write_large_mod(game_, dir_.path()), "Admiral");
    ASSERT_FALSE(removal.package_file.empty());
    const Tree before = everything();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(test::run_dying_before(removal, 0), 0);
    const auto duration = std::chrono::steady_clock::now() - started;
    const Tree after = everything();
    restore_state();

    const auto judge = [&](int status, const std::optional<InstallProblem>& outcome) {
        ASSERT_TRUE(status == 0 || status == test::kKilledStatus) << status;
        // Without work for recovery, it died before its journal was made or after it was gone.
        const bool finished = outcome ? outcome->kind == InstallProblemKind::UnfinishedRemovalFinished
                                      : !differences(everything(), before).empty();
        if (outcome && !finished) {
            EXPECT_EQ(outcome->kind, InstallProblemKind::UnfinishedRemovalUndone) << describe(*outcome);
        }
        if (finished) {
            ASSERT_SAME_FILES(everything(), after);
        } else {
            ASSERT_SAME_FILES(everything(), before);
            RecordingReporter again;
            ASSERT_TRUE(apply_package(removal, again).ok) << testing::PrintToString(again.failures);
        }
    };
    EXPECT_GT(kill_at_random_moments(removal, duration, judge, [&] { restore_state(); }, game_), 0) << "no kill fell inside the removal";
}

}  // namespace
}  // namespace vetrolet
