#include "install/apply_package.h"
#include "install/uninstaller_writer.h"
#include "install/mod_fixture.h"
#ifndef _WIN32
#include "game/file_size_limit.h"
#endif
#ifdef _WIN32
#include "platform/program_shortcut.h"
#else
#include "platform/desktop_entry.h"
#endif
#include "platform/keyed_check.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// How a menu entry's file name ends: a desktop entry on Linux, a shell link on Windows.
#ifdef _WIN32
const std::string kMenuEntryEnd = ".lnk";
#else
const std::string kMenuEntryEnd = ".desktop";
#endif
using test::entries_by_name;
using test::ImgEntry;
using test::RawBytes;
using test::RecordingReporter;
using test::whole_sectors;
using test::z;

// The uninstaller of the Admiral mod installed over Admiral, laid out by hand from the format.
std::string expected_admiral_uninstaller() {
    using namespace test::mod_data;
    RawBytes b;
    b.header("Admiral Classic", description, "Admiral", 2, 1, 4, 3, 2, 1, 1, 4);
    b.fixed("jpg", 4).u32(8).raw("JPEGDATA");
    // Saved entries: their whole sectors, in package order, then the one the installer removed.
    b.counted("models\\gta3.img").u32(4096).fixed("admiral.dff", 24).raw(whole_sectors(std::string(3000, 'A')));
    b.counted("models\\gta3.img").u32(2048).fixed("admiral.txd", 24).raw(std::string(2048, 'B'));
    b.counted("models\\gta3.img").u32(2048).fixed("admiral1.txd", 24).raw(whole_sectors(std::string(1000, 'C')));
    b.counted("models\\gta3.img").u32(2048).fixed("old.dff", 24).raw(whole_sectors(std::string(10, 'O')));
    // Added entries, their archive paths copied as stored.
    b.counted(z("models\\gta3.img")).fixed("admiral2.txd", 24);
    b.counted("models\\gta3.img").fixed("mod_nto_b_l.dff", 24);
    b.counted("models\\gta3.img").fixed("wheels.dff", 24);
    // Saved files, the one the installer deleted last; then the created one.
    b.counted("data\\existing.txt").u32(10).raw("OLDCONTENT").u8(1);
    b.counted("junk.txt").u32(4).raw("JUNK").u8(1);
    b.counted("data\\readme.txt");
    // The inverse edits, last edit first; the deleted line goes back after its neighbour.
    b.counted("data\\gta.dat").u16(3);
    b.u16(1).u16(3).counted(z("admiral 9")).counted(z("alpha 2"));
    b.u16(1).u16(1).counted(z("new 0")).counted("");
    b.u16(1).u16(0).counted(z("admiral 9")).counted(z("admiral 1"));
    b.u8(0).counted(z("445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 10, 0, 0, -1, 0.66, 0.66, 0"));
    b.u8(1).counted(z("ADMIRAL 1650.0 3851.4 2.0"));
    b.u8(2).counted(z("admiral, 34,34, 35,35"));
    b.u8(3).counted(z("admiral, nto_b_l, nto_b_s"));
    b.u32(10).raw("EN-TOOLBAR");
    b.u32(11).raw("RU-TOOLBAR!");
    return test::program_part() + b.str();
}

// The same mod installed over Alpha: the entries renamed, and Alpha's missing lines in carcols.dat
// and carmods.dat inserted, so deleted again by two more edit records.
std::string expected_alpha_uninstaller() {
    using namespace test::mod_data;
    RawBytes b;
    b.header("Admiral Classic", description, "Alpha", 2, 1, 4, 4, 2, 1, 3, 2);
    b.fixed("jpg", 4).u32(8).raw("JPEGDATA");
    // In the order of their data: the first block, which the added records' directory grows
    // over and moves to the end, then the entries replaced, then the one the installer takes out.
    b.counted("models\\gta3.img").u32(4096).fixed("admiral.dff", 24).raw(whole_sectors(std::string(3000, 'A')));
    b.counted("models\\gta3.img").u32(4096).fixed("alpha.dff", 24).raw(whole_sectors(std::string(3000, 'E')));
    b.counted("models\\gta3.img").u32(2048).fixed("alpha.txd", 24).raw(std::string(2048, 'F'));
    b.counted("models\\gta3.img").u32(2048).fixed("old.dff", 24).raw(whole_sectors(std::string(10, 'O')));
    b.counted("models\\gta3.img").fixed("alpha1.txd", 24);
    b.counted(z("models\\gta3.img")).fixed("alpha2.txd", 24);
    b.counted("models\\gta3.img").fixed("mod_nto_b_l.dff", 24);
    b.counted("models\\gta3.img").fixed("wheels.dff", 24);
    b.counted("data\\existing.txt").u32(10).raw("OLDCONTENT").u8(1);
    b.counted("junk.txt").u32(4).raw("JUNK").u8(1);
    b.counted("data\\readme.txt");
    b.counted("data\\gta.dat").u16(3);
    b.u16(1).u16(3).counted(z("admiral 9")).counted(z("alpha 2"));
    b.u16(1).u16(1).counted(z("new 0")).counted("");
    b.u16(1).u16(0).counted(z("admiral 9")).counted(z("admiral 1"));
    b.counted(z("data\\carcols.dat")).u16(1).u16(1).u16(1).counted(z("alpha,\t1,1, 2,2")).counted("");
    b.counted(z("data\\carmods.dat")).u16(1).u16(1).u16(1).counted(z("alpha,\tnto_b_l")).counted("");
    b.u8(0).counted(z("602, alpha, alpha, car, ALPHA, ALPHA, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0"));
    b.u8(1).counted(z("ALPHA 1500.0 3400.0 2.0"));
    b.u32(10).raw("EN-TOOLBAR");
    b.u32(11).raw("RU-TOOLBAR!");
    return test::program_part() + b.str();
}

class ApplyPackage : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(game_);
        test::write_file(installer_, test::installer(test::admiral_package()));
        // Made on first use by any run; made here so that they are no difference between snapshots.
        private_temp_folder();
        user_secret();
    }

    ApplyRequest request(const fs::path& file, std::string vehicle = "Admiral") const {
        return test::apply_request(file, game_, std::move(vehicle));
    }

    ApplyResult install(std::string vehicle, RecordingReporter& reporter) const {
        return apply_package(request(installer_, std::move(vehicle)), reporter);
    }

    ApplyResult remove(const fs::path& uninstaller, std::string vehicle, RecordingReporter& reporter) const {
        return apply_package(request(uninstaller, std::move(vehicle)), reporter);
    }

    std::vector<ImgEntry> archive() const { return test::img_entries(test::read_file(game_ / "models" / "gta3.img")); }
    std::string entry(const std::string& name) const {
        for (const ImgEntry& e : archive()) {
            if (e.name == name) return e.data;
        }
        return "<absent>";
    }
    std::string read(const char* relative) const { return test::read_file(game_ / relative); }
    fs::path menu_folder() const { return dir_ / "home/.local/share/applications/Vetrolet"; }
    // Every file of the game folder as in `files`, and the archive's entries as `entries` by
    // name: an entry put back by a removal may stand elsewhere in the directory.
    void expect_game_as(const std::map<std::string, std::string>& files, const std::vector<ImgEntry>& entries) const {
        auto after = test::tree(game_);
        auto expected = files;
        after.erase("models/gta3.img");
        expected.erase("models/gta3.img");
        EXPECT_EQ(after, expected);
        EXPECT_EQ(entries_by_name(archive()), entries_by_name(entries));
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    fs::path installer_ = dir_ / "mod_admiral.exe";
};

TEST_F(ApplyPackage, InstallsEverySectionAndWritesTheUninstallerByteForByte) {
    // List files left by an install that ended early must not add to this uninstaller.
    test::write_file(game_ / "Vetrolet" / "tmp", "stale");
    test::write_file(private_temp_folder() / "Vetrolet_tempfile", "stale");
    RecordingReporter reporter;
    const ApplyResult result = install("Admiral", reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
    EXPECT_TRUE(reporter.silent());

    const std::uint64_t blobs = test::kProgramPart + test::admiral_package().size() - 4 - 11 - 4 - 10;
    EXPECT_EQ(result.toolbar_offsets, (std::array<std::uint64_t, 2>{blobs, blobs + 14}));

    using namespace test::mod_data;
    EXPECT_EQ(entry("admiral.dff"), whole_sectors(dff));
    EXPECT_EQ(entry("admiral.txd"), whole_sectors(txd));
    EXPECT_EQ(entry("admiral2.txd"), whole_sectors(txd2));
    EXPECT_EQ(entry("wheels.dff"), whole_sectors(wheels));
    EXPECT_EQ(entry("mod_nto_b_l.dff"), whole_sectors(part));
    EXPECT_EQ(entry("old.dff"), "<absent>");
    EXPECT_EQ(entry("alpha.dff"), whole_sectors(std::string(3000, 'E')));
    EXPECT_EQ(read("data/readme.txt"), "README");
    EXPECT_EQ(read("text/new/deep.txt"), "DEEP");
    EXPECT_EQ(read("data/existing.txt"), "NEWCONTENT");
    EXPECT_FALSE(fs::exists(game_ / "junk.txt"));
    EXPECT_EQ(read("data/gta.dat"), "[cars]\r\nnew 0\r\nadmiral 9\r\n");
    EXPECT_EQ(read("data/handling.cfg"),
              "; handling\r\nADMIRAL\t1700.0 4000.0 2.2\r\nALPHA 1500.0 3400.0 2.0\r\nLANDSTAL 1700.0 5008.3 2.5\r\n");
    EXPECT_EQ(read("data/carmods.dat"), "mods\r\nadmiral,\tnto_b_l\r\nend\r\n");

    const fs::path uninstaller = game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe";
    EXPECT_EQ(result.uninstaller, Path(uninstaller));
    EXPECT_EQ(test::read_file(uninstaller), expected_admiral_uninstaller());
    EXPECT_NE(fs::status(uninstaller).permissions() & fs::perms::owner_exec, fs::perms::none);
#ifdef _WIN32
    EXPECT_TRUE(shortcut_starts(menu_folder() / ("Uninstall mod_admiral Admiral" + kMenuEntryEnd), uninstaller));
#else
    EXPECT_EQ(test::read_file(menu_folder() / "Uninstall mod_admiral Admiral.desktop"),
              desktop_entry_text({"Uninstall mod_admiral Admiral", uninstaller, game_ / "Vetrolet", "vetrolet-installer"}));
#endif
    // The two list files are gone once appended.
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet" / "tmp"));
    EXPECT_FALSE(fs::exists(private_temp_folder() / "Vetrolet_tempfile"));
}

TEST_F(ApplyPackage, RetargetedToAlphaRenamesEntriesAndLinesAndUndoesThemAgain) {
    const auto before = test::tree(game_);
    const std::vector<ImgEntry> archive_before = archive();
    RecordingReporter reporter;
    const ApplyResult result = install("Alpha", reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);

    using namespace test::mod_data;
    EXPECT_EQ(entry("alpha.dff"), whole_sectors(dff));
    EXPECT_EQ(entry("alpha.txd"), whole_sectors(txd));
    EXPECT_EQ(entry("alpha1.txd"), whole_sectors(txd1));
    EXPECT_EQ(entry("alpha2.txd"), whole_sectors(txd2));
    EXPECT_EQ(entry("admiral.dff"), whole_sectors(std::string(3000, 'A')));
    EXPECT_EQ(entry("admiral1.txd"), whole_sectors(std::string(1000, 'C')));
    EXPECT_EQ(read("data/carcols.dat"), "car\r\nalpha,\t1,1, 2,2\r\nadmiral, 34,34, 35,35\r\ncar4\r\nend\r\n");
    EXPECT_EQ(read("data/vehicles.ide"),
              "# vehicles\r\ncars\r\n"
              "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 10, 0, 0, -1, 0.66, 0.66, 0\r\n"
              "602, \talpha, \talpha, \tcar, \t\tALPHA, \tALPHA,\tnull, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n"
              "end\r\n");
    const fs::path uninstaller = game_ / "Vetrolet" / "Uninstall mod_admiral Alpha.exe";
    ASSERT_EQ(result.uninstaller, Path(uninstaller));
    EXPECT_EQ(test::read_file(uninstaller), expected_alpha_uninstaller());
    EXPECT_TRUE(fs::exists(menu_folder() / ("Uninstall mod_admiral Alpha" + kMenuEntryEnd)));

    RecordingReporter removal;
    ASSERT_TRUE(remove(uninstaller, "Alpha", removal).ok) << testing::PrintToString(removal.failures);
    EXPECT_TRUE(removal.silent());
    EXPECT_FALSE(fs::exists(menu_folder() / ("Uninstall mod_admiral Alpha" + kMenuEntryEnd)));

    // Back as it was, the entry and the file that the installer itself took out too, but for the
    // file it made to stay. The uninstaller is gone with its folder, and so is its menu folder.
    auto expected = before;
    expected["text"] = expected["text/new"] = "<folder>";
    expected["text/new/deep.txt"] = "DEEP";
    auto after = test::tree(game_);
    expected.erase("models/gta3.img");
    after.erase("models/gta3.img");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(entries_by_name(archive()), entries_by_name(archive_before));
    EXPECT_FALSE(fs::exists(menu_folder()));
}

TEST_F(ApplyPackage, RemovalRestoresTheFilesLinesAndEntriesOfAnInstallOverTheModsOwnVehicle) {
    const auto before = test::tree(game_);
    RecordingReporter reporter;
    const ApplyResult result = install("Admiral", reporter);
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(remove(result.uninstaller, "Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
    auto after = test::tree(game_);
    for (const char* same : {"data/vehicles.ide", "data/handling.cfg", "data/carcols.dat", "data/carmods.dat",
                             "data/gta.dat", "data/existing.txt", "junk.txt"}) {
        EXPECT_EQ(after[same], before.at(same)) << same;
    }
    EXPECT_EQ(after.count("data/readme.txt"), 0u);
    std::vector<ImgEntry> expected = test::game_archive_entries();
    for (ImgEntry& e : expected) e.data = whole_sectors(e.data);
    EXPECT_EQ(entries_by_name(archive()), entries_by_name(expected));
}

TEST_F(ApplyPackage, TuningPartsAreSavedUnderTheNamesTheyAreWrittenAs) {
    // Made for Elegy and installed over Flash: Elegy's exhaust goes to Flash's exhaust, a part
    // for many vehicles is not written (Flash takes its own parts only) yet still saved.
    RawBytes p;
    p.header("Elegy parts", "", "Elegy", 1, 0, 3, 0, 0, 0, 0, 0);
    p.counted("models\\gta3.img").u32(5).fixed("elegy.dff", 24).raw("ELEGY");
    p.counted("models\\gta3.img").u32(6).fixed("mod_exh_a_l.dff", 24).raw("EXHAUS");
    p.counted("models\\gta3.img").u32(4).fixed("mod_nto_b_l.dff", 24).raw("NITR");
    p.u32(0).u32(0);
    const fs::path file = dir_ / "elegy_parts.EXE";
    test::write_file(file, test::installer(p));

    RecordingReporter reporter;
    const ApplyResult result = apply_package(request(file, "Flash"), reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(entry("flash.dff"), whole_sectors("ELEGY"));
    // Written over the old data of the same sector count, its tail zero-filled.
    EXPECT_EQ(entry("mod_exh_a_f.dff"), whole_sectors("EXHAUS"));
    EXPECT_EQ(entry("mod_exh_a_l.dff"), "<absent>");
    EXPECT_EQ(entry("mod_nto_b_l.dff"), "<absent>");

    RawBytes u;
    u.header("Elegy parts", "", "Flash", 2, 0, 2, 2, 0, 0, 0, 0);
    u.counted("models\\gta3.img").u32(4096).fixed("admiral.dff", 24).raw(whole_sectors(std::string(3000, 'A')));
    u.counted("models\\gta3.img").u32(2048).fixed("mod_exh_a_f.dff", 24).raw(whole_sectors(std::string(700, 'X')));
    u.counted("models\\gta3.img").fixed("flash.dff", 24);
    u.counted("models\\gta3.img").fixed("mod_nto_b_l.dff", 24);
    u.u32(0).u32(0);
    EXPECT_EQ(result.uninstaller, Path(game_ / "Vetrolet" / "Uninstall elegy_parts Flash.exe"));
    EXPECT_EQ(test::read_file(result.uninstaller), test::program_part() + u.str());
}

// What the installer's own removal records take out is saved like what it replaces: an installer
// of removals alone writes an uninstaller when it deletes anything, and that puts it all back.
TEST_F(ApplyPackage, AnInstallerOfRemovalsSavesWhatItDeletesAndTheRemovalPutsItBack) {
    RawBytes p;
    p.header("Cleanup", "", "Admiral", 1, 1, 0, 2, 0, 2, 0, 0);
    p.fixed("png", 4).u32(3).raw("PNG");
    p.counted("models\\gta3.img").fixed("old.dff", 24);
    p.counted("models\\gta3.img").fixed("missing.dff", 24);
    p.counted("junk.txt");
    p.counted("data\\missing.txt");
    p.u32(1).raw("E").u32(1).raw("R");
    const fs::path file = dir_ / "cleanup.exe";
    test::write_file(file, test::installer(p));
    const auto before = test::tree(game_);
    const std::vector<ImgEntry> archive_before = archive();

    RecordingReporter reporter;
    const ApplyResult result = apply_package(request(file), reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(entry("old.dff"), "<absent>");
    EXPECT_FALSE(fs::exists(game_ / "junk.txt"));
    RawBytes u;
    u.header("Cleanup", "", "Admiral", 2, 1, 1, 0, 1, 0, 0, 0);
    u.fixed("png", 4).u32(3).raw("PNG");
    u.counted("models\\gta3.img").u32(2048).fixed("old.dff", 24).raw(whole_sectors(std::string(10, 'O')));
    u.counted("junk.txt").u32(4).raw("JUNK").u8(1);
    u.u32(1).raw("E").u32(1).raw("R");
    EXPECT_EQ(test::read_file(result.uninstaller), test::program_part() + u.str());

    ASSERT_TRUE(remove(result.uninstaller, "Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
    expect_game_as(before, archive_before);

    // One whose removals find nothing there writes none.
    RawBytes q;
    q.header("Nothing", "", "Admiral", 1, 0, 0, 1, 0, 1, 0, 0);
    q.counted("models\\gta3.img").fixed("missing.dff", 24);
    q.counted("data\\missing.txt");
    q.u32(0).u32(0);
    const fs::path nothing = dir_ / "nothing.exe";
    test::write_file(nothing, test::installer(q));
    const ApplyResult none = apply_package(request(nothing), reporter);
    ASSERT_TRUE(none.ok) << testing::PrintToString(reporter.failures);
    EXPECT_TRUE(none.uninstaller.empty());
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet"));
    EXPECT_FALSE(fs::exists(menu_folder()));
}

// An entry or a file that the mod writes and then removes again is saved once, as it was before
// the install.
TEST_F(ApplyPackage, WhatTheModWritesAndRemovesAgainIsSavedAsItWasBefore) {
    RawBytes p;
    p.header("Back and forth", "", "Admiral", 1, 0, 2, 2, 2, 2, 0, 0);
    p.counted("models\\gta3.img").u32(3).fixed("admiral.dff", 24).raw("NEW");
    p.counted("models\\gta3.img").u32(3).fixed("added.dff", 24).raw("ADD");
    p.counted("models\\gta3.img").fixed("ADMIRAL.DFF", 24);
    p.counted("models\\gta3.img").fixed("added.dff", 24);
    p.counted("junk.txt").u32(3).raw("NEW").u8(1);
    p.counted("data\\made.txt").u32(4).raw("MADE").u8(1);
    p.counted("JUNK.TXT");
    p.counted("data\\made.txt");
    p.u32(0).u32(0);
    const fs::path file = dir_ / "forth.exe";
    test::write_file(file, test::installer(p));
    const auto before = test::tree(game_);
    const std::vector<ImgEntry> archive_before = archive();

    RecordingReporter reporter;
    const ApplyResult result = apply_package(request(file), reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
    RawBytes u;
    u.header("Back and forth", "", "Admiral", 2, 0, 1, 1, 1, 1, 0, 0);
    u.counted("models\\gta3.img").u32(4096).fixed("admiral.dff", 24).raw(whole_sectors(std::string(3000, 'A')));
    u.counted("models\\gta3.img").fixed("added.dff", 24);
    u.counted("junk.txt").u32(4).raw("JUNK").u8(1);
    u.counted("data\\made.txt");
    u.u32(0).u32(0);
    EXPECT_EQ(test::read_file(result.uninstaller), test::program_part() + u.str());

    ASSERT_TRUE(remove(result.uninstaller, "Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
    expect_game_as(before, archive_before);
}

// Every change point of an install, made to fail in turn: each time the game folder, the home
// folder and the temporary folder end exactly as they were, archive bytes included.
TEST_F(ApplyPackage, AFailureAtAnyStepOfAnInstallPutsEverythingBack) {
    int changes = 0;
    {
        // Counted on a copy of the game, which goes again with everything the count made.
        const fs::path game = dir_ / "counting";
        test::make_game_folder(game);
        ApplyRequest r = request(installer_);
        r.game_folder = game.string();
        r.before_change = [&](std::string_view) { ++changes; };
        RecordingReporter reporter;
        ASSERT_TRUE(apply_package(r, reporter).ok);
        fs::remove_all(game);
        fs::remove_all(dir_ / "home/.local/share/applications");
    }
    ASSERT_GT(changes, 20);
    // Read-only files get their write permission back to be changed, and lose it again.
    fs::permissions(game_ / "models/gta3.img", fs::perms(0444), fs::perm_options::replace);
    fs::permissions(game_ / "data/gta.dat", fs::perms(0444), fs::perm_options::replace);
    fs::permissions(game_ / "data/existing.txt", fs::perms(0400), fs::perm_options::replace);
    const auto before = test::tree(dir_.path());
    const auto permissions_before = test::permissions(dir_.path());
    for (int failing = 1; failing <= changes; ++failing) {
        SCOPED_TRACE("failing change " + std::to_string(failing));
        ApplyRequest r = request(installer_, failing % 2 == 0 ? "Alpha" : "Admiral");
        int seen = 0;
        std::string failed;
        r.before_change = [&](std::string_view what) {
            if (++seen == failing) {
                failed = what;
                throw std::runtime_error("injected failure before " + std::string(what));
            }
        };
        RecordingReporter reporter;
        EXPECT_FALSE(apply_package(r, reporter).ok);
        ASSERT_EQ(reporter.problems.size(), 1u);
        // Before the journal is made, nothing has been written that needs putting back.
        EXPECT_EQ(reporter.problems[0].kind, failed == "the journal" ? InstallProblemKind::CannotStart : InstallProblemKind::RolledBack)
            << describe(reporter.problems[0]);
        EXPECT_NE(reporter.problems[0].detail.find("injected failure"), std::string::npos);
        ASSERT_EQ(test::tree(dir_.path()), before);
        ASSERT_EQ(test::permissions(dir_.path()), permissions_before);
    }
}

// Up to its turning point a removal that fails puts the installed state back. After it, when
// only the archive's entries are left to write, it is left to be finished, says so, and the next
// start finishes it.
TEST_F(ApplyPackage, AFailureAtAnyStepOfARemovalPutsTheInstalledStateBackOrIsFinishedNext) {
    RecordingReporter reporter;
    const ApplyResult installed = install("Alpha", reporter);
    ASSERT_TRUE(installed.ok);
    // Beside the test's folder, which holds its home and temporary folders.
    struct Copy {
        fs::path path;
        ~Copy() { fs::remove_all(path); }
    } const saved{dir_.path().string() + ".saved"};
    fs::copy(dir_.path(), saved.path, fs::copy_options::recursive);
    const auto restore = [&] {
        for (const fs::directory_entry& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
        // Entry by entry: mingw's std::filesystem will not copy a folder into one that exists.
        for (const fs::directory_entry& e : fs::directory_iterator(saved.path)) {
            fs::copy(e.path(), dir_ / e.path().filename().string(), fs::copy_options::recursive);
        }
    };
    const auto before = test::tree(dir_.path());
    RecordingReporter removal;
    ASSERT_TRUE(remove(installed.uninstaller, "Alpha", removal).ok);
    const auto after = test::tree(dir_.path());
    restore();
    std::set<InstallProblemKind> seen_kinds;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE("failing change " + std::to_string(failing));
        ApplyRequest r = request(installed.uninstaller, "Alpha");
        int seen = 0;
        r.before_change = [&](std::string_view) {
            if (++seen == failing) throw std::runtime_error("injected failure");
        };
        RecordingReporter failed;
        if (apply_package(r, failed).ok) {
            EXPECT_GT(failing, 10);
            break;
        }
        ASSERT_EQ(failed.problems.size(), 1u);
        seen_kinds.insert(failed.problems[0].kind);
        if (failed.problems[0].kind == InstallProblemKind::RemovalLeftToFinish) {
            EXPECT_NE(failed.failures[0].find("finished at the next start: injected failure"), std::string::npos) << failed.failures[0];
            const std::optional<InstallProblem> outcome = recover_game_folder(game_.string());
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->kind, InstallProblemKind::UnfinishedRemovalFinished) << describe(*outcome);
            ASSERT_TRUE(test::tree(dir_.path()) == after);
        } else {
            // Before the journal is made, nothing has been written that needs putting back.
            EXPECT_EQ(failed.problems[0].kind, failing == 1 ? InstallProblemKind::CannotStart : InstallProblemKind::RolledBack)
                << failed.failures[0];
            ASSERT_TRUE(test::tree(dir_.path()) == before);
        }
        restore();
    }
    EXPECT_EQ(seen_kinds,
              (std::set{InstallProblemKind::CannotStart, InstallProblemKind::RolledBack, InstallProblemKind::RemovalLeftToFinish}));
}

#ifndef _WIN32
// (Linux: a full disk stands in as a file size limit, setrlimit.)
TEST_F(ApplyPackage, AFullDiskPartWayPutsEverythingBack) {
    const auto before = test::tree(dir_.path());
    RecordingReporter reporter;
    {
        // Room for the uninstaller's program part and header, not for the saved entries.
        test::FileSizeLimit limit(test::kProgramPart + 8000);
        EXPECT_FALSE(install("Admiral", reporter).ok);
    }
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_EQ(reporter.problems[0].kind, InstallProblemKind::RolledBack) << reporter.failures[0];
    EXPECT_EQ(test::tree(dir_.path()), before);
}
#endif

TEST_F(ApplyPackage, AFolderInTheWayOfAFileFailsAfterTheEntriesAndPutsThemBack) {
    fs::create_directories(game_ / "data" / "readme.txt");
    const auto before = test::tree(dir_.path());
    RecordingReporter reporter;
    EXPECT_FALSE(install("Alpha", reporter).ok);
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_NE(reporter.failures[0].find("readme.txt"), std::string::npos) << reporter.failures[0];
    EXPECT_EQ(test::tree(dir_.path()), before);
}

TEST_F(ApplyPackage, AnUnsafeOrDamagedPackageIsRefusedBeforeAnythingIsWritten) {
    const std::string good = test::installer(test::admiral_package());
    const auto with_file_path = [](std::string_view path) {
        RawBytes p;
        p.header("Bad", "", "Admiral", 1, 0, 1, 0, 1, 0, 0, 0);
        p.counted("models\\gta3.img").u32(3).fixed("admiral.dff", 24).raw("DFF");
        p.counted(path).u32(1).raw("x").u8(1);
        p.u32(0).u32(0);
        return test::installer(p);
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"climbs out", with_file_path("..\\..\\evil.txt")},
        {"climbs out later", with_file_path("data\\..\\..\\evil.txt")},
        {"absolute", with_file_path("\\etc\\evil")},
        {"drive", with_file_path("C:\\evil.txt")},
        {"cut in the entries", good.substr(0, test::kProgramPart + 2000)},
        {"cut in the last blob", good.substr(0, good.size() - 1)},
        {"no package", good.substr(0, test::kProgramPart)},
    };
    const auto before = test::tree(dir_.path());
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = dir_ / "tmp" / "bad.exe";
        test::write_file(file, bytes);
        RecordingReporter reporter;
        EXPECT_FALSE(apply_package(request(file), reporter).ok);
        ASSERT_EQ(reporter.failures.size(), 1u);
        EXPECT_NE(reporter.failures[0].find("no usable package"), std::string::npos) << reporter.failures[0];
        fs::remove(file);
        EXPECT_EQ(test::tree(dir_.path()), before);
    }
}

TEST_F(ApplyPackage, AFileThatCannotBeUpdatedIsNamedBeforeAnythingIsWritten) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"data/handling.cfg", [&] { fs::remove(game_ / "data/handling.cfg"); }},
        {"data/carmods.dat", [&] { fs::remove(game_ / "data/carmods.dat"); fs::create_directory(game_ / "data/carmods.dat"); }},
        {"data/gta.dat", [&] { fs::remove(game_ / "data/gta.dat"); }},
        {"models/gta3.img", [&] { fs::remove(game_ / "models/gta3.img"); }},
    };
    for (const auto& [file, damage] : cases) {
        SCOPED_TRACE(file);
        fs::remove_all(game_);
        test::make_game_folder(game_);
        damage();
        const auto before = test::tree(dir_.path());
        RecordingReporter reporter;
        EXPECT_FALSE(install("Admiral", reporter).ok);
        ASSERT_EQ(reporter.no_access_files.size(), 1u);
        EXPECT_EQ(reporter.no_access_files[0], game_ / file);
        EXPECT_EQ(reporter.no_access_messages[0], "no access to the file " + (game_ / file).make_preferred().string() + ": it is missing or cannot be updated");
        EXPECT_TRUE(reporter.failures.empty());
        EXPECT_EQ(test::tree(dir_.path()), before);
    }
}

// Records that share a sector, one of them low enough that an added record moves it away: the
// other may then be replaced in its own sectors, which it could not while it shared them. A run
// that fails later still gives back the archive byte for byte.
TEST_F(ApplyPackage, AnEntryThatAMoveLetsBeWrittenInPlaceIsKeptFirst) {
    RawBytes img;
    img.raw("VER2").u32(63);
    img.u32(1).u32(2).fixed("low.dff", 24);      // sectors 1-2, under the directory once it grows
    img.u32(2).u32(2).fixed("admiral.dff", 24);  // sectors 2-3: shares sector 2 with low.dff
    for (std::uint32_t i = 0; i < 61; ++i) img.u32(4 + i).u32(1).fixed("filler" + std::to_string(i) + ".dff", 24);
    std::string bytes = test::whole_sectors(img.str());
    bytes += std::string(2048, 'L') + std::string(2048, 'S') + std::string(2048, 'A');
    for (int i = 0; i < 61; ++i) bytes += std::string(2048, static_cast<char>('a' + i % 26));
    test::write_file(game_ / "models/gta3.img", bytes);

    RawBytes p;
    p.header("Overlap", "", "Admiral", 1, 0, 2, 0, 1, 0, 0, 0);
    p.counted("models\\gta3.img").u32(100).fixed("added.dff", 24).raw(std::string(100, 'n'));
    p.counted("models\\gta3.img").u32(3000).fixed("admiral.dff", 24).raw(std::string(3000, 'm'));
    p.counted("data\\new.txt").u32(3).raw("new").u8(1);
    p.u32(0).u32(0);
    test::write_file(installer_, test::installer(p));

    const auto before = test::tree(dir_.path());
    ApplyRequest r = request(installer_);
    r.before_change = [](std::string_view what) {
        if (what == "a file") throw std::runtime_error("injected failure");
    };
    RecordingReporter reporter;
    EXPECT_FALSE(apply_package(r, reporter).ok);
    ASSERT_EQ(reporter.problems.size(), 1u);
    EXPECT_EQ(reporter.problems[0].kind, InstallProblemKind::RolledBack) << reporter.failures[0];
    EXPECT_EQ(test::tree(dir_.path()), before);

    // Without the failure the same install keeps low.dff whole and replaces admiral.dff.
    ASSERT_TRUE(install("Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(entry("low.dff"), std::string(2048, 'L') + std::string(2048, 'S'));
    EXPECT_EQ(entry("admiral.dff"), whole_sectors(std::string(3000, 'm')));
}

// The damaged archives of the field reports: a record over the header and directory, and an
// untouched record running past the end. Refused before anything is written, naming the entry.
TEST_F(ApplyPackage, ADamagedArchiveIsRefusedBeforeAnythingIsWritten) {
    const std::string good = test::img_archive(test::game_archive_entries());
    const auto with_record = [&](std::size_t index, std::uint32_t offset, std::uint32_t size) {
        std::string bytes = good;
        bytes.replace(8 + 32 * index, 8, RawBytes().u32(offset).u32(size).str());
        return bytes;
    };
    struct Case {
        const char* what;
        std::string archive;
        const char* entry;
    };
    const Case cases[] = {
        {"admiral.dff at sector 0 with 5 sectors", with_record(0, 0, 5), "admiral.dff"},
        {"one record of one sector at sector 0",
         test::whole_sectors(RawBytes().raw("VER2").u32(1).u32(0).u32(1).fixed("admiral.dff", 24).str()), "admiral.dff"},
        {"alpha.txd runs past the end", with_record(4, 5, 1000), "alpha.txd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(game_ / "models/gta3.img", c.archive);
        const auto before = test::tree(dir_.path());
        RecordingReporter reporter;
        EXPECT_FALSE(install("Admiral", reporter).ok);
        ASSERT_EQ(reporter.problems.size(), 1u);
        EXPECT_EQ(reporter.problems[0].kind, InstallProblemKind::DamagedArchive);
        EXPECT_EQ(reporter.problems[0].file, Path(game_ / "models/gta3.img"));
        EXPECT_NE(reporter.problems[0].detail.find(c.entry), std::string::npos) << reporter.problems[0].detail;
        EXPECT_EQ(test::tree(dir_.path()), before);
    }
}

// The menu entry of an uninstaller is named after the program and the vehicle, not the game
// folder: a second install of the same installer into another folder finds the first one's.
TEST_F(ApplyPackage, AnInstallThatFailsInAnotherFolderLeavesTheFirstFoldersMenuEntry) {
    RecordingReporter reporter;
    ASSERT_TRUE(install("Admiral", reporter).ok);
    const fs::path menu_entry = menu_folder() / ("Uninstall mod_admiral Admiral" + kMenuEntryEnd);
    const std::string entry_text = test::read_file(menu_entry);

    const fs::path other = dir_ / "other game";
    test::make_game_folder(other);
    for (const char* failure : {"damaged archive", "the uninstaller's entries", "a data line"}) {
        SCOPED_TRACE(failure);
        ApplyRequest r = request(installer_);
        r.game_folder = other.string();
        if (std::string_view(failure) == "damaged archive") {
            std::string archive = test::read_file(other / "models/gta3.img");
            archive.replace(8, 8, RawBytes().u32(0).u32(5).str());
            test::write_file(other / "models/gta3.img", archive);
        } else {
            test::make_game_folder(other);
            r.before_change = [&](std::string_view what) {
                if (what == failure) throw std::runtime_error("injected failure");
            };
        }
        const auto other_before = test::tree(other);
        RecordingReporter second;
        EXPECT_FALSE(apply_package(r, second).ok);
        EXPECT_EQ(test::read_file(menu_entry), entry_text);
        EXPECT_EQ(test::tree(other), other_before);
    }
}

// A modded handling.cfg may hold a vehicle's line with extra columns, longer than a data-line
// record keeps: such a line is kept whole by an edit record and comes back byte for byte, also as
// the first of two lines of the vehicle. Only a line longer than an edit record keeps would come
// back cut: that install is refused and leaves nothing changed.
TEST_F(ApplyPackage, ALongVehicleLineComesBackWholeAndOneTooLongForEveryRecordIsRefused) {
    std::string long_line = "ADMIRAL";
    for (int column = 0; long_line.size() < 320; ++column) long_line += "\t" + std::to_string(1000 + column) + ".25";
    long_line.resize(320);
    RawBytes p;
    p.header("Handling", "", "Admiral", 1, 0, 0, 0, 0, 0, 0, 1);
    p.u8(1).counted(z("1700.0 4000.0 2.2"));
    p.u32(0).u32(0);
    test::write_file(installer_, test::installer(p));

    const std::pair<const char*, std::string> kept[] = {
        {"one line", "; handling\n" + long_line + "\nALPHA 1500.0\n"},
        {"the first of two lines", "; handling\r\n" + long_line + "\r\nADMIRAL 1.0\r\n"},
        {"the second of two lines", "ADMIRAL 1.0\n" + long_line},
    };
    for (const auto& [what, handling] : kept) {
        SCOPED_TRACE(what);
        test::write_file(game_ / "data/handling.cfg", handling);
        RecordingReporter reporter;
        const ApplyResult installed = install("Admiral", reporter);
        ASSERT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
        EXPECT_EQ(read("data/handling.cfg").find(long_line), std::string::npos);
        ASSERT_TRUE(remove(installed.uninstaller, "Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
        EXPECT_EQ(read("data/handling.cfg"), handling);
    }

    const std::pair<std::string, const char*> refused[] = {
        {"ADMIRAL " + std::string(1000, '1') + "\r\n", "1008 characters long"},
        {"ADMIRAL 1\r\nADMIRAL " + std::string(1000, '1') + "\r\n", "1008 characters long"},
    };
    for (const auto& [handling, message] : refused) {
        test::write_file(game_ / "data/handling.cfg", handling);
        const auto before = test::tree(dir_.path());
        RecordingReporter reporter;
        EXPECT_FALSE(install("Admiral", reporter).ok);
        ASSERT_EQ(reporter.failures.size(), 1u);
        EXPECT_NE(reporter.failures[0].find(message), std::string::npos) << reporter.failures[0];
        EXPECT_EQ(test::tree(dir_.path()), before);
    }
}

// Modded data files often hold two or three lines of one vehicle, and the game takes the last:
// the install gives every one of them the mod's line, and the removal gives each its own text
// back in its own place. Whatever the file's line ends, each line keeps its own, and the removal
// gives the file back byte for byte. A file without a line of the vehicle gets the mod's line
// after its section header, with the file's prevailing line end, or, without one, is not
// written at all.
TEST_F(ApplyPackage, EveryLineOfTheVehicleGetsTheModsLineAndComesBackOnRemoval) {
    struct Shape {
        const char* header;
        std::string vehicle;  // its lines, each with a digit of its own
        const char* other;    // another vehicle's line
        std::string mod;      // the mod's line for the vehicle
    };
    const Shape shapes[4] = {
        {"cars", "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 10, 0, 0, -1, 0.66, 0.66, ",
         "602, alpha, alpha, car, ALPHA, ALPHA, null, normal, 10, 0, 0, -1, 0.7, 0.7, 0",
         "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL,\tMOD 0"},
        {"; handling", "ADMIRAL 1650.0 3851.4 2.", "ALPHA 1500.0 3400.0 2.0", "ADMIRAL\tMOD 1"},
        {"car", "admiral, 34,34, 35,3", "alpha, 1,1", "admiral,\tMOD 2"},
        {"mods", "admiral, nto_b_l, wheel_", "alpha, nto_b_s", "admiral,\tMOD 3"},
    };
    // V the vehicle's lines in turn, O another vehicle's, h the header, e "end".
    const char* layouts[] = {"VVhOe", "hVVOe", "hOeVV", "hVOVe", "VVVhO", "hVOVeV", "hVe", "hOe"};
    struct Ending {
        const char* name;
        std::vector<std::string> line_ends;  // of the lines in turn, over again
        bool final_line_end;
        std::string added;                   // the end of a line that the install adds to the file
    };
    const Ending endings[] = {
        {"CR LF", {"\r\n"}, true, "\r\n"},
        {"LF only", {"\n"}, true, "\n"},
        {"mixed, mostly CR LF", {"\n", "\r\n", "\r\n"}, true, "\r\n"},
        {"mixed, mostly LF", {"\r\n", "\n", "\n"}, true, "\n"},
        {"CR LF, no final line end", {"\r\n"}, false, "\r\n"},
        {"LF, no final line end", {"\n"}, false, "\n"},
        {"mixed as much, no final line end", {"\r\n", "\n"}, false, "\r\n"},
    };
    const auto join = [](const std::vector<std::string>& lines, const Ending& ending) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 < lines.size() || ending.final_line_end) text += ending.line_ends[i % ending.line_ends.size()];
        }
        return text;
    };
    RawBytes p;
    p.header("Two lines", "", "Admiral", 1, 0, 0, 0, 0, 0, 0, 4);
    for (unsigned kind = 0; kind < 4; ++kind) p.u8(kind).counted(z("MOD " + std::to_string(kind)));
    p.u32(0).u32(0);
    const fs::path installer = dir_ / "two_lines.exe";
    test::write_file(installer, test::installer(p));
    const char* files[4] = {"data/vehicles.ide", "data/handling.cfg", "data/carcols.dat", "data/carmods.dat"};
    // Whole seconds: Windows' C library sets file times to the second.
    const fs::file_time_type long_ago =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));

    int run = 0;
    for (const char* layout : layouts) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(layout) + ", " + ending.name);
            const fs::path game = dir_ / ("game" + std::to_string(run++));
            test::make_game_folder(game);
            std::string original[4];
            std::string installed[4];
            for (int kind = 0; kind < 4; ++kind) {
                const Shape& shape = shapes[kind];
                std::vector<std::string> lines;
                std::vector<std::string> mod_lines;
                char digit = '1';
                for (const char* c = layout; *c != '\0'; ++c) {
                    const std::string line = *c == 'V'   ? shape.vehicle + digit++
                                             : *c == 'O' ? std::string(shape.other)
                                             : *c == 'h' ? std::string(shape.header)
                                                         : std::string("end");
                    lines.push_back(line);
                    mod_lines.push_back(*c == 'V' ? shape.mod : line);
                }
                original[kind] = join(lines, ending);
                installed[kind] = join(mod_lines, ending);
                if (digit == '1' && kind >= 2) {
                    // The header "car" or "mods" stands first: the mod's line follows it.
                    installed[kind].insert(std::string_view(shape.header).size() + ending.line_ends[0].size(), shape.mod + ending.added);
                }
                test::write_file(game / files[kind], original[kind]);
                fs::last_write_time(game / files[kind], long_ago);
            }

            ApplyRequest r = request(installer);
            r.game_folder = game.string();
            RecordingReporter reporter;
            const ApplyResult result = apply_package(r, reporter);
            ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
            for (int kind = 0; kind < 4; ++kind) {
                EXPECT_EQ(test::read_file(game / files[kind]), installed[kind]) << files[kind];
                EXPECT_EQ(fs::last_write_time(game / files[kind]) == long_ago, installed[kind] == original[kind]) << files[kind];
            }

            ApplyRequest back = request(result.uninstaller);
            back.game_folder = game.string();
            ASSERT_TRUE(apply_package(back, reporter).ok) << testing::PrintToString(reporter.failures);
            for (int kind = 0; kind < 4; ++kind) {
                EXPECT_EQ(test::read_file(game / files[kind]), original[kind]) << files[kind];
                if (installed[kind] == original[kind]) {
                    EXPECT_EQ(fs::last_write_time(game / files[kind]), long_ago) << files[kind];
                }
            }
        }
    }
}

TEST_F(ApplyPackage, AnEditFileThatThePackageWritesNeedNotExistYet) {
    RawBytes p;
    p.header("Writes then edits", "", "Admiral", 1, 0, 0, 0, 1, 0, 1, 0);
    p.counted("Data\\New.txt").u32(6).raw("A\nB\nC\n").u8(1);
    p.counted("data\\new.txt").u16(1).u16(1).u16(0).counted(z("B")).counted(z("X"));
    p.u32(0).u32(0);
    const fs::path file = dir_ / "new.exe";
    test::write_file(file, test::installer(p));
    RecordingReporter reporter;
    const ApplyResult result = apply_package(request(file), reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.no_access_messages) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(read("data/New.txt"), "A\nX\nC\n");
}

TEST_F(ApplyPackage, ASecondInstallOverTheSameVehicleIsRefusedWhileItsUninstallerExists) {
    RecordingReporter first;
    const ApplyResult result = install("Admiral", first);
    ASSERT_TRUE(result.ok);
    const auto before = test::tree(dir_.path());
    RecordingReporter second;
    EXPECT_FALSE(install("Admiral", second).ok);
    ASSERT_EQ(second.problems.size(), 1u);
    EXPECT_EQ(second.problems[0].kind, InstallProblemKind::AlreadyInstalled);
    EXPECT_EQ(second.problems[0].file, result.uninstaller);
    EXPECT_EQ(second.failures[0], "this mod is installed over Admiral; run its uninstaller " + result.uninstaller.string() + " first");
    EXPECT_EQ(test::tree(dir_.path()), before);
    // Another vehicle has an uninstaller of its own.
    RecordingReporter other;
    EXPECT_TRUE(install("Alpha", other).ok) << testing::PrintToString(other.failures);
}

// A finished removal deletes the uninstaller, so that it cannot run a second time and the mod can
// be installed again; a removal that failed and was put back keeps it.
TEST_F(ApplyPackage, InstallRemoveInstallRemoveGivesTheFolderBackByteForByte) {
    // A mod whose every change a removal undoes: an entry rewritten in its own sectors, a new
    // file, line edits, and the data lines, Admiral having two lines in handling.cfg.
    RawBytes p;
    p.header("Again", "", "Admiral", 1, 0, 1, 0, 1, 0, 1, 2);
    p.counted("models\\gta3.img").u32(3500).fixed("admiral.dff", 24).raw(std::string(3500, 'n'));
    p.counted("data\\readme.txt").u32(6).raw("README").u8(1);
    p.counted("data\\gta.dat").u16(3);
    p.u16(1).u16(0).counted(z("admiral 1")).counted(z("admiral 9"));
    p.u16(1).u16(1).counted(z("alpha 2")).counted("");
    p.u16(1).u16(3).counted(z("[cars]")).counted(z("new 0"));
    p.u8(1).counted(z("1700.0 4000.0 2.2"));
    p.u8(2).counted(z("1,1, 2,2"));
    p.u32(0).u32(0);
    test::write_file(installer_, test::installer(p));
    test::write_file(game_ / "data/handling.cfg", test::game_text::handling_cfg + "ADMIRAL 1.0 2.0 3.0\r\n");
    const auto original = test::tree(game_);

    RecordingReporter reporter;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ApplyResult installed = install("Admiral", reporter);
        ASSERT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
        EXPECT_EQ(read("data/handling.cfg"), "; handling\r\nADMIRAL\t1700.0 4000.0 2.2\r\nALPHA 1500.0 3400.0 2.0\r\n"
                                             "LANDSTAL 1700.0 5008.3 2.5\r\nADMIRAL\t1700.0 4000.0 2.2\r\n");

        ApplyRequest failing = request(installed.uninstaller);
        failing.before_change = [](std::string_view) { throw std::runtime_error("injected failure"); };
        EXPECT_FALSE(apply_package(failing, reporter).ok);
        EXPECT_TRUE(fs::exists(installed.uninstaller));

        ASSERT_TRUE(remove(installed.uninstaller, "Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
        EXPECT_FALSE(fs::exists(installed.uninstaller));
        // Byte for byte, the uninstaller's folder gone with it.
        EXPECT_TRUE(test::tree(game_) == original);
    }
    EXPECT_EQ(reporter.warnings, std::vector<std::string>{});
}

// Another vehicle's uninstaller keeps the folder, and its menu entry the menu's folder; both go
// with the last.
TEST_F(ApplyPackage, TheUninstallersFolderStaysWhileItHoldsAnother) {
    RecordingReporter reporter;
    const ApplyResult admiral = install("Admiral", reporter);
    const ApplyResult alpha = install("Alpha", reporter);
    ASSERT_TRUE(admiral.ok && alpha.ok) << testing::PrintToString(reporter.failures);
    ASSERT_TRUE(remove(alpha.uninstaller, "Alpha", reporter).ok) << testing::PrintToString(reporter.failures);
    EXPECT_FALSE(fs::exists(alpha.uninstaller));
    EXPECT_TRUE(fs::exists(admiral.uninstaller));
    EXPECT_FALSE(fs::exists(menu_folder() / ("Uninstall mod_admiral Alpha" + kMenuEntryEnd)));
    EXPECT_TRUE(fs::exists(menu_folder() / ("Uninstall mod_admiral Admiral" + kMenuEntryEnd)));
    ASSERT_TRUE(remove(admiral.uninstaller, "Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet"));
    EXPECT_FALSE(fs::exists(menu_folder()));
    EXPECT_TRUE(fs::exists(menu_folder().parent_path()));
    EXPECT_EQ(reporter.warnings, std::vector<std::string>{});
}

// Files are bytes: a line with a zero byte that the install replaces, by a line edit or as the
// vehicle's data line, comes back whole.
TEST_F(ApplyPackage, ALineWithAZeroByteComesBackWhole) {
    const std::string gta_dat = "[cars]\r\n" + std::string("admiral 1\0tail", 14) + "\r\nalpha 2\r\n";
    const std::string handling_cfg = "; handling\r\n" + std::string("ADMIRAL 1650.0\0old", 18) + "\r\nALPHA 1\r\n";
    test::write_file(game_ / "data/gta.dat", gta_dat);
    test::write_file(game_ / "data/handling.cfg", handling_cfg);
    RawBytes p;
    p.header("Zero", "", "Admiral", 1, 0, 0, 0, 0, 0, 1, 1);
    p.counted("data\\gta.dat").u16(1).u16(0).u16(0).counted(z("admiral")).counted(z("admiral 9"));
    p.u8(1).counted(z("1700.0"));
    p.u32(0).u32(0);
    test::write_file(installer_, test::installer(p));

    RecordingReporter reporter;
    const ApplyResult installed = install("Admiral", reporter);
    ASSERT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(read("data/gta.dat"), "[cars]\r\nadmiral 9\r\nalpha 2\r\n");
    EXPECT_EQ(read("data/handling.cfg"), "; handling\r\nADMIRAL\t1700.0\r\nALPHA 1\r\n");
    ASSERT_TRUE(remove(installed.uninstaller, "Admiral", reporter).ok) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(read("data/gta.dat"), gta_dat);
    EXPECT_EQ(read("data/handling.cfg"), handling_cfg);
}

TEST_F(ApplyPackage, AnUninstallerRestoresOnlyItsOwnVehicle) {
    RecordingReporter reporter;
    const ApplyResult result = install("Alpha", reporter);
    ASSERT_TRUE(result.ok);
    const auto before = test::tree(dir_.path());
    EXPECT_FALSE(remove(result.uninstaller, "Admiral", reporter).ok);
    EXPECT_FALSE(install("Nonexistent car", reporter).ok);
    ASSERT_EQ(reporter.problems.size(), 2u);
    EXPECT_EQ(reporter.problems[0].kind, InstallProblemKind::WrongVehicle);
    EXPECT_EQ(reporter.problems[1].kind, InstallProblemKind::UnknownVehicle);
    EXPECT_EQ(test::tree(dir_.path()), before);
}

TEST_F(ApplyPackage, LongTextsAndPathsAreHandledWhole) {
    // A description of the most bytes the format holds, a mod name that fills its field, a path
    // of 300 characters below a game folder of over 300.
    const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(100, 'g');
    const fs::path game = dir_ / deep;
    test::make_game_folder(game);
    const std::string long_path = std::string(150, 'p') + "\\" + std::string(149, 'q');
    RawBytes p;
    p.header(std::string(254, 'M'), std::string(255, 'D'), "Admiral", 1, 0, 0, 0, 1, 0, 0, 1);
    p.counted(long_path).u32(4).raw("LONG").u8(1);
    p.u8(1).counted(z(std::string(200, 'h')));
    p.u32(0).u32(0);
    const std::string program = std::string(200, 'n') + ".exe";
    const fs::path file = dir_ / program;
    test::write_file(file, test::installer(p));
    ApplyRequest r = request(file);
    r.game_folder = game.string();
    RecordingReporter reporter;
    const ApplyResult result = apply_package(r, reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(test::read_file(game / std::string(150, 'p') / std::string(149, 'q')), "LONG");
    EXPECT_EQ(result.uninstaller, Path(game / "Vetrolet" / ("Uninstall " + std::string(200, 'n') + " Admiral.exe")));

    ApplyRequest back = request(result.uninstaller);
    back.game_folder = game.string();
    RecordingReporter removal;
    ASSERT_TRUE(apply_package(back, removal).ok) << testing::PrintToString(removal.failures);
    EXPECT_FALSE(fs::exists(game / std::string(150, 'p') / std::string(149, 'q')));
    EXPECT_EQ(test::read_file(game / "data/handling.cfg"), test::game_text::handling_cfg);
}

TEST(InstallerBaseName, DropsATrailingExeInAnyCase) {
    EXPECT_EQ(installer_base_name("mod_admiral.exe"), "mod_admiral");
    EXPECT_EQ(installer_base_name("mod_admiral.EXE"), "mod_admiral");
    EXPECT_EQ(installer_base_name("Mod.ExE"), "Mod");
    EXPECT_EQ(installer_base_name("mod_admiral"), "mod_admiral");
    EXPECT_EQ(installer_base_name("mod.exe.part"), "mod.exe.part");
    EXPECT_EQ(installer_base_name("mod.bin"), "mod.bin");
    EXPECT_EQ(installer_base_name("exe"), "exe");
    EXPECT_EQ(installer_base_name(".exe"), "");
}

}  // namespace
}  // namespace vetrolet
