// Install then remove gives the model archive back byte for byte, through the whole engine: the
// uninstaller's saved originals go back into the sectors they left, the archive's unused end is
// cut and the directory's freed slots hold zeros again.

#include "install/apply_package.h"
#include "install/mod_fixture.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::RawBytes;
using test::RecordingReporter;

TEST(ByteForByte, AnInstallAndItsRemovalGiveTheArchiveBack) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::size_t>> entries;  // name, length written
        std::size_t records;  // of the game's archive: 63 fill its directory's sector
        std::vector<std::string> removals = {};  // entries the installer takes out
    };
    const Case cases[] = {
        {"a smaller model", {{"admiral.dff", 100}}, 10},
        {"a larger model", {{"admiral.dff", 9000}}, 10},
        {"larger and smaller entries", {{"admiral.dff", 9000}, {"admiral.txd", 10}, {"alpha.dff", 5000}}, 10},
        {"new entries, the directory having room", {{"admiral.dff", 5000}, {"wheels.dff", 700}, {"admiral1.txd", 3000}}, 10},
        // The first block, which the mod leaves alone, moves to the end to make room.
        {"new entries, the directory grown into the first entry", {{"alpha.dff", 100}, {"wheels.dff", 700}, {"new.dff", 10}}, 63},
        {"entries the installer takes out", {{"admiral.dff", 5000}}, 10, {"old.dff", "alpha.txd"}},
        // Listed against the order of their data: each still goes back into its own sectors.
        {"larger entries listed in another order", {{"alpha.dff", 9000}, {"admiral.dff", 9000}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestFolder dir;
        const fs::path game = dir / "game";
        test::make_game_folder(game);
        // Room in the directory's sector for more records, so that adding one moves no block.
        std::vector<test::ImgEntry> entries = test::game_archive_entries();
        entries.resize(c.records);
        test::write_file(game / "models/gta3.img", test::img_archive(entries));
        private_temp_folder();
        const std::string original = test::read_file(game / "models/gta3.img");

        RawBytes p;
        p.header("Cycle", "", "Admiral", 1, 0, static_cast<unsigned>(c.entries.size()), static_cast<unsigned>(c.removals.size()), 0, 0,
                 0, 0);
        for (const auto& [name, length] : c.entries) {
            p.counted("models\\gta3.img").u32(static_cast<std::uint32_t>(length)).fixed(name, 24).raw(std::string(length, 'N'));
        }
        for (const std::string& name : c.removals) p.counted("models\\gta3.img").fixed(name, 24);
        p.u32(0).u32(0);
        const fs::path installer = dir / "cycle.exe";
        test::write_file(installer, test::installer(p));
        for (int cycle = 1; cycle <= 2; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            RecordingReporter reporter;
            const ApplyResult installed = apply_package(test::apply_request(installer, game, "Admiral"), reporter);
            ASSERT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
            ASSERT_NE(test::read_file(game / "models/gta3.img"), original);
            ASSERT_TRUE(apply_package(test::apply_request(installed.uninstaller, game, "Admiral"), reporter).ok)
                << testing::PrintToString(reporter.failures);
            const std::string now = test::read_file(game / "models/gta3.img");
            ASSERT_EQ(test::img_entries(now), test::img_entries(original));
            ASSERT_EQ(now.size(), original.size());
            ASSERT_TRUE(now == original) << "the same entries and length, other bytes";
        }
    }
}

}  // namespace
}  // namespace vetrolet
