// The uninstaller begins with our own program part, whatever program part the installer has.

#include "install/apply_package.h"
#include "install/mod_fixture.h"
#include "platform/keyed_check.h"
#include "platform/temp_folder.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::RecordingReporter;

// A mod that takes nothing away, so that its removal can give back every byte: entries that
// replace existing ones, a changed and a new file, a line edit and the four data lines.
test::RawBytes restorable_package() {
    using namespace test::mod_data;
    test::RawBytes b;
    b.header("Admiral Classic", description, "Admiral", 1, 0, 2, 0, 2, 0, 1, 4);
    b.counted("models\\gta3.img").u32(4000).fixed("admiral.dff", 24).raw(dff);
    b.counted("models\\gta3.img").u32(1500).fixed("admiral.txd", 24).raw(std::string(1500, 't'));
    b.counted("data\\readme.txt").u32(6).raw("README").u8(1);
    b.counted("data\\existing.txt").u32(10).raw("NEWCONTENT").u8(1);
    b.counted("data\\gta.dat").u16(1);
    b.u16(1).u16(0).counted(test::z("admiral 1")).counted(test::z("admiral 9"));
    b.u8(0).counted(test::z(ide_text));
    b.u8(1).counted(test::z(handling_text));
    b.u8(2).counted(test::z(carcols_text));
    b.u8(3).counted(test::z(carmods_text));
    b.u32(10).raw("EN-TOOLBAR");
    b.u32(11).raw("RU-TOOLBAR!");
    return b;
}

class ExecutablePart : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(game_);
        // The journals' key, made on first use by any run: no difference between snapshots.
        user_secret();
        // A Windows program part: what installers from the publishing site carry.
        std::string windows(test::kProgramPart, 'W');
        windows.replace(0, 2, "MZ");
        test::write_file(installer_, windows + restorable_package().str());
        ours_ = std::string(test::kProgramPart, '\0');
        ours_.replace(0, 4, "\x7f" "ELF");
        ours_.replace(100, 4, "ours");
        test::write_file(program_, ours_ + "anything after the program part");
        // Made on first use by any run; made here so that it is no difference between snapshots.
        private_temp_folder();
    }

    ApplyRequest request(const fs::path& file, const fs::path& program) const {
        ApplyRequest r = test::apply_request(file, game_, "Admiral");
        r.executable_part = program;
        return r;
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    fs::path installer_ = dir_ / "Downloads/mod_admiral.exe";
    fs::path program_ = dir_ / "bin/vetrolet-installer";
    std::string ours_;
};

TEST_F(ExecutablePart, TheUninstallerTakesOursAndRestoresTheGameFolder) {
    const auto before = test::tree(game_);
    RecordingReporter reporter;
    const ApplyResult installed = apply_package(request(installer_, program_), reporter);
    ASSERT_TRUE(installed.ok) << testing::PrintToString(reporter.failures);
    const std::string uninstaller = test::read_file(installed.uninstaller);
    EXPECT_EQ(uninstaller.substr(0, test::kProgramPart), ours_);
    EXPECT_EQ(fs::status(installed.uninstaller).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    RecordingReporter removal;
    ASSERT_TRUE(apply_package(request(installed.uninstaller, program_), removal).ok) << testing::PrintToString(removal.failures);
    auto after = test::tree(game_);
    // What the removal leaves of the uninstaller's own folder is no part of the game.
    std::erase_if(after, [](const auto& item) { return item.first.starts_with("Vetrolet"); });
    EXPECT_TRUE(after == before) << "the game folder differs after the removal";
    for (const auto& [file, content] : before) EXPECT_TRUE(after[file] == content) << file;
}

TEST_F(ExecutablePart, NoUsableProgramChangesNothing) {
    test::write_file(dir_ / "short", "\x7f" "ELF too short");
    for (const fs::path& program : {fs::path(), dir_ / "missing", dir_ / "short"}) {
        SCOPED_TRACE(program.string());
        const auto before = test::tree(dir_.path());
        RecordingReporter reporter;
        EXPECT_FALSE(apply_package(request(installer_, program), reporter).ok);
        ASSERT_EQ(reporter.failures.size(), 1u);
        EXPECT_NE(reporter.failures[0].find("put back"), std::string::npos) << reporter.failures[0];
        EXPECT_EQ(test::tree(dir_.path()), before);
    }
}

}  // namespace
}  // namespace vetrolet
