#include "install/install_preview.h"

#include "install/apply_package.h"
#include "install/mod_fixture.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

using test::entries_by_name;
using test::RecordingReporter;

// The game folder of the fixture, the Admiral mod's installer beside it, and the whole test
// folder (game, home, temporary folders) to compare before and after.
class InstallPreviewTest : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(game_);
        test::write_file(installer_, test::installer(test::admiral_package()));
    }

    std::map<std::string, std::string> entries() const { return entries_by_name(test::img_entries(test::read_file(game_ / "models/gta3.img"))); }

    // Every game file but the archive and the Vetrolet folder, by path relative to the game folder.
    std::map<std::string, std::string> game_files() const {
        std::map<std::string, std::string> files = test::tree(game_);
        std::erase_if(files, [](const auto& f) { return f.second == "<folder>" || f.first == "models/gta3.img" || f.first.starts_with("Vetrolet"); });
        return files;
    }

    static std::uint64_t bytes_in(const fs::path& root) {
        std::uint64_t total = 0;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (item.is_regular_file()) total += item.file_size();
        }
        return total;
    }

    std::string relative(const fs::path& file) const { return fs::absolute(file).lexically_relative(fs::absolute(game_)).generic_string(); }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    fs::path installer_ = dir_ / "mod_admiral.exe";
};

// The preview names exactly what the real install then changes, over the mod's own vehicle (every
// line replaced) and over another (entries renamed, a data line added), and writes nothing.
class InstallPreviewOverVehicle : public InstallPreviewTest, public testing::WithParamInterface<const char*> {};

TEST_P(InstallPreviewOverVehicle, NamesWhatTheInstallChangesAndWritesNothing) {
    const std::string vehicle = GetParam();
    const std::map<std::string, std::string> folder_before = test::tree(dir_.path());
    const std::uint64_t bytes_before = bytes_in(dir_.path());
    const ApplyRequest request = test::apply_request(installer_, game_, vehicle);

    const InstallPreview p = preview_install(request);
    EXPECT_EQ(test::tree(dir_.path()), folder_before);

    const std::map<std::string, std::string> entries_before = entries();
    const std::map<std::string, std::string> files_before = game_files();
    RecordingReporter reporter;
    const ApplyResult result = apply_package(request, reporter);
    ASSERT_TRUE(result.ok) << testing::PrintToString(reporter.failures);
    const std::map<std::string, std::string> entries_after = entries();
    const std::map<std::string, std::string> files_after = game_files();

    // Entries: each replaced one stood there with its old size and now holds its new data;
    // each added one is new; each removed one is gone; no other entry changed.
    std::set<std::string> listed;
    for (const InstallPreview::Entry& e : p.entries) {
        listed.insert(e.name);
        EXPECT_EQ(relative(e.archive), "models/gta3.img");
        ASSERT_EQ(entries_after.count(e.name), 1u) << e.name;
        EXPECT_EQ(entries_after.at(e.name).size(), test::whole_sectors(std::string(e.new_size, '\0')).size()) << e.name;
        EXPECT_EQ(entries_before.count(e.name), e.replaces ? 1u : 0u) << e.name;
        if (e.replaces) {
            EXPECT_EQ(entries_before.at(e.name).size(), e.old_size) << e.name;
        }
    }
    for (const InstallPreview::RemovedEntry& e : p.removed_entries) {
        listed.insert(e.name);
        EXPECT_EQ(entries_before.at(e.name).size(), e.size);
        EXPECT_EQ(entries_after.count(e.name), 0u) << e.name;
    }
    std::set<std::string> changed_entries;
    for (const auto& [name, data] : entries_before) {
        if (!entries_after.contains(name) || entries_after.at(name) != data) changed_entries.insert(name);
    }
    for (const auto& [name, data] : entries_after) {
        if (!entries_before.contains(name)) changed_entries.insert(name);
    }
    EXPECT_EQ(listed, changed_entries);

    // Files: written, deleted, edited and data files are the files that changed.
    std::set<std::string> written;
    for (const InstallPreview::File& f : p.files) {
        written.insert(relative(f.file));
        EXPECT_EQ(files_before.contains(relative(f.file)), f.replaces) << relative(f.file);
        EXPECT_EQ(files_after.at(relative(f.file)).size(), f.new_size);
    }
    for (const InstallPreview::EditedFile& f : p.edited_files) {
        if (f.changes) written.insert(relative(f.file));
    }
    std::set<std::string> data_files;
    for (const InstallPreview::DataLine& d : p.data_lines) {
        data_files.insert(relative(d.data_file));
        EXPECT_EQ(d.vehicle, vehicle);
        // The fixture's carcols.dat and carmods.dat have no line of Alpha's: it is added after
        // the section's header.
        const bool added = vehicle == "Alpha" && (relative(d.data_file) == "data/carcols.dat" || relative(d.data_file) == "data/carmods.dat");
        EXPECT_EQ(d.replaced_lines, added ? 0u : 1u) << relative(d.data_file);
    }
    EXPECT_EQ(data_files, (std::set<std::string>{"data/vehicles.ide", "data/handling.cfg", "data/carcols.dat", "data/carmods.dat"}));
    written.insert(data_files.begin(), data_files.end());
    std::set<std::string> removed;
    for (const InstallPreview::RemovedFile& f : p.removed_files) removed.insert(relative(f.file));
    EXPECT_EQ(removed, std::set<std::string>{"junk.txt"});

    std::set<std::string> changed_files;
    std::set<std::string> gone;
    for (const auto& [file, content] : files_before) {
        if (!files_after.contains(file)) gone.insert(file);
        else if (files_after.at(file) != content) changed_files.insert(file);
    }
    for (const auto& [file, content] : files_after) {
        if (!files_before.contains(file)) changed_files.insert(file);
    }
    EXPECT_EQ(written, changed_files);
    EXPECT_EQ(removed, gone);

    // The uninstaller and menu entry it named are the ones written.
    EXPECT_EQ(p.uninstaller, Path(result.uninstaller));
    EXPECT_FALSE(p.already_installed);
    EXPECT_TRUE(fs::exists(p.menu_entry)) << p.menu_entry.string();
    EXPECT_TRUE(p.overlapped_mods.empty());

    // What the install left behind is within the estimate.
    EXPECT_GE(p.space.total(), bytes_in(dir_.path()) - bytes_before);
    EXPECT_GT(p.space.uninstaller, test::kProgramPart);
    EXPECT_GT(p.space.archive, 0u);
}

INSTANTIATE_TEST_SUITE_P(OwnAndOtherVehicle, InstallPreviewOverVehicle, testing::Values("Admiral", "Alpha"));

// After one install, a second installer of the same mod over the same vehicle overlaps the
// items of the first; the same installer again would be refused as installed.
TEST_F(InstallPreviewTest, NamesTheInstalledModsWhoseItemsItReplacesAgain) {
    RecordingReporter reporter;
    ASSERT_TRUE(apply_package(test::apply_request(installer_, game_, "Admiral"), reporter).ok);

    const InstallPreview again = preview_install(test::apply_request(installer_, game_, "Admiral"));
    EXPECT_TRUE(again.already_installed);

    const fs::path other = dir_ / "other_mod.exe";
    fs::copy_file(installer_, other);
    const std::map<std::string, std::string> before = test::tree(dir_.path());
    const InstallPreview p = preview_install(test::apply_request(other, game_, "Admiral"));
    EXPECT_EQ(test::tree(dir_.path()), before);
    EXPECT_FALSE(p.already_installed);
    EXPECT_EQ(p.uninstaller.filename(), "Uninstall other_mod Admiral.exe");
    ASSERT_EQ(p.overlapped_mods.size(), 1u);
    const InstallPreview::OverlappedMod& m = p.overlapped_mods[0];
    EXPECT_EQ(m.uninstaller, "Uninstall mod_admiral Admiral.exe");
    EXPECT_EQ(m.vehicle, "Admiral");
    const std::set<std::string> items(m.items.begin(), m.items.end());
    for (const std::string item : {"models\\gta3.img admiral.dff", "models\\gta3.img old.dff", "data\\existing.txt", "junk.txt", "data\\gta.dat",
                                   "data\\carcols.dat Admiral"}) {
        EXPECT_TRUE(items.contains(item)) << item << " in " << testing::PrintToString(m.items);
    }
}

TEST_F(InstallPreviewTest, AnUninstallerCannotBePreviewed) {
    RecordingReporter reporter;
    const ApplyResult result = apply_package(test::apply_request(installer_, game_, "Admiral"), reporter);
    ASSERT_TRUE(result.ok);
    EXPECT_THROW(preview_install(test::apply_request(result.uninstaller, game_, "Admiral")), std::runtime_error);
}

// The space check refuses an install that needs more than is free before it writes anything,
// and lets one through that fits exactly.
TEST_F(InstallPreviewTest, AnInstallThatDoesNotFitIsRefusedWithNothingWritten) {
    ApplyRequest request = test::apply_request(installer_, game_, "Admiral");
    const std::uint64_t needed = preview_install(request).space.total();
    // Every run first looks for an unfinished one, which makes the private temporary folder.
    private_temp_folder();
    const std::map<std::string, std::string> before = test::tree(dir_.path());
    const std::map<std::string, fs::perms> permissions_before = test::permissions(dir_.path());

    fs::path asked;
    request.free_space = [&](const fs::path& folder) {
        asked = folder;
        return needed - 1;
    };
    RecordingReporter reporter;
    EXPECT_FALSE(apply_package(request, reporter).ok);
    ASSERT_EQ(reporter.problems.size(), 1u);
    const InstallProblem& problem = reporter.problems[0];
    EXPECT_EQ(problem.kind, InstallProblemKind::NotEnoughSpace);
    EXPECT_EQ(problem.needed, needed);
    EXPECT_EQ(problem.available, needed - 1);
    EXPECT_EQ(fs::canonical(asked), fs::canonical(game_));
    EXPECT_EQ(describe(problem), "the install needs " + size_text(needed, true) + " on the game's disk and " + size_text(needed - 1, false) +
                                     " are free; nothing was changed");
    EXPECT_EQ(test::tree(dir_.path()), before);
    EXPECT_EQ(test::permissions(dir_.path()), permissions_before);

    request.free_space = [&](const fs::path&) { return needed; };
    RecordingReporter fits;
    EXPECT_TRUE(apply_package(request, fits).ok) << testing::PrintToString(fits.failures);
}

// A failure after the first write that was put back says the folder is as before and what to
// do; only one whose putting back failed says something could not be put back.
TEST_F(InstallPreviewTest, AFailureThatWasPutBackSaysTheFolderIsAsBefore) {
    ApplyRequest request = test::apply_request(installer_, game_, "Admiral");
    request.before_change = [](std::string_view what) {
        if (what == "a file") throw std::runtime_error("disk on fire");
    };
    const std::map<std::string, std::string> before = test::tree(game_);
    RecordingReporter reporter;
    EXPECT_FALSE(apply_package(request, reporter).ok);
    ASSERT_EQ(reporter.problems.size(), 1u);
    EXPECT_EQ(reporter.problems[0].kind, InstallProblemKind::RolledBack);
    const std::string text = reporter.failures[0];
    EXPECT_NE(text.find("the game folder is as it was before"), std::string::npos) << text;
    EXPECT_NE(text.find("try again"), std::string::npos) << text;
    EXPECT_NE(text.find("disk on fire"), std::string::npos) << text;
    EXPECT_EQ(text.find("could not be put back"), std::string::npos) << text;
    EXPECT_EQ(test::tree(game_), before);

    const std::string left = describe({InstallProblemKind::NotRolledBack, {}, {}, "disk on fire; cannot restore x"});
    EXPECT_NE(left.find("could not be put back"), std::string::npos) << left;
}

TEST(SizeText, RoundsANeedUpAndWhatIsFreeDown) {
    EXPECT_EQ(size_text(1023, true), "1023 bytes");
    EXPECT_EQ(size_text(1025, true), "2 KB");
    EXPECT_EQ(size_text(1025, false), "1 KB");
    EXPECT_EQ(size_text(48 * 1024 * 1024 - 1, true), "48 MB");
    EXPECT_EQ(size_text(13 * 1024 * 1024 - 1, false), "12 MB");
}

}  // namespace
}  // namespace vetrolet
