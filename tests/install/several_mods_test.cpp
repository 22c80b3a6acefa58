// Several mods in one game folder, installed and removed in any order: after each removal the
// game folder is what installing the remaining mods in their order onto the original folder gives,
// and with every mod removed it is the original.

#include "install/apply_package.h"
#include "install/installed_mods.h"
#include "install/mod_fixture.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using test::RawBytes;
using test::RecordingReporter;
using test::z;

// One mod's installer: its entries, files, one line edit of data\gta.dat and data lines.
struct ModInstaller {
    std::string name;     // the installer's file name less ".exe"
    std::string vehicle;  // the package's vehicle, which it is installed over
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::pair<std::string, std::string>> files;  // written with remove_on_uninstall 1
    struct Edit {
        unsigned match_kind, action;
        std::string match, text;
    };
    std::vector<Edit> gta_dat_edits;
    std::vector<std::pair<unsigned, std::string>> data_lines;

    std::string installer() const {
        RawBytes b;
        b.header(name, "", vehicle, 1, 0, static_cast<unsigned>(entries.size()), 0, static_cast<unsigned>(files.size()), 0,
                 gta_dat_edits.empty() ? 0 : 1, static_cast<unsigned>(data_lines.size()));
        for (const auto& [entry, data] : entries) {
            b.counted("models\\gta3.img").u32(static_cast<std::uint32_t>(data.size())).fixed(entry, 24).raw(data);
        }
        for (const auto& [path, data] : files) b.counted(path).u32(static_cast<std::uint32_t>(data.size())).raw(data).u8(1);
        if (!gta_dat_edits.empty()) {
            b.counted("data\\gta.dat").u16(static_cast<unsigned>(gta_dat_edits.size()));
            for (const Edit& e : gta_dat_edits) b.u16(e.match_kind).u16(e.action).counted(z(e.match)).counted(e.text.empty() ? "" : z(e.text));
        }
        for (const auto& [kind, text] : data_lines) b.u8(kind).counted(z(text));
        b.u32(0).u32(0);
        return test::installer(b);
    }
};

// Four mods that overlap: A and B over Admiral share its model, its handling line and a created
// file; C and D over Alpha share its model and its handling line, and both insert Alpha's missing
// carcols line; all four write wheels.dff, which the first one creates. Their text edits touch
// lines of their own, so that every order gives one answer.
const std::vector<ModInstaller>& mods() {
    static const std::vector<ModInstaller> all = {
        {"modA", "Admiral", {{"admiral.dff", std::string(3500, 'a')}, {"wheels.dff", std::string(100, 'a')}},
         {{"data\\shared.txt", "A-SHARED"}, {"data\\existing.txt", "A-EXISTING"}},
         {{1, 0, "admiral 1", "admiral A"}}, {{1, "1.0 A"}, {2, "1,1, 1,1"}}},
        {"modB", "Admiral", {{"admiral.dff", std::string(5000, 'b')}, {"admiral.txd", std::string(100, 'b')}, {"wheels.dff", std::string(3000, 'b')}},
         {{"data\\shared.txt", "B-SHARED"}},
         {{1, 3, "[cars]", "b line"}}, {{1, "2.0 B"}, {3, "nto_b_b"}}},
        {"modC", "Alpha", {{"alpha.dff", std::string(2000, 'c')}, {"wheels.dff", std::string(50, 'c')}},
         {{"data\\existing.txt", "C-EXISTING"}, {"data\\c.txt", "C"}},
         {{1, 0, "alpha 2", "alpha C"}}, {{1, "3.0 C"}, {2, "3,3, 3,3"}}},
        {"modD", "Alpha", {{"alpha.dff", std::string(1000, 'd')}, {"alpha.txd", std::string(4100, 'd')}, {"wheels.dff", std::string(10, 'd')}},
         {{"data\\shared.txt", "D-SHARED"}},
         {}, {{1, "4.0 D"}, {2, "4,4, 4,4"}, {0, "null, normal, 10, 0, 0, -1, 0.4, 0.4, 0"}}},
    };
    return all;
}

using Tree = std::map<std::string, std::string>;

// The game folder as a player sees it: every file but the Vetrolet folder's, the archive's
// entries by name in place of its bytes, since where they stand depends on its history.
Tree game_state(const Tree& files) {
    Tree state;
    for (const auto& [path, content] : files) {
        if (path == "Vetrolet" || path.rfind("Vetrolet/", 0) == 0) continue;
        if (path == "models/gta3.img") {
            for (const test::ImgEntry& e : test::img_entries(content)) state["models/gta3.img:" + e.name] = e.data;
        } else {
            state[path] = content;
        }
    }
    return state;
}

std::vector<std::string> differences(const Tree& got, const Tree& want) {
    std::vector<std::string> out;
    for (const auto& [k, v] : got) {
        if (!want.count(k)) out.push_back("extra " + k);
        else if (want.at(k) != v) out.push_back("differs " + k);
    }
    for (const auto& [k, v] : want) {
        if (!got.count(k)) out.push_back("missing " + k);
    }
    return out;
}

class SeveralMods : public testing::Test {
protected:
    void SetUp() override {
        test::make_game_folder(game_);
        original_ = test::tree(game_);
        for (const ModInstaller& m : mods()) test::write_file(installer_of(m), m.installer());
        private_temp_folder();
    }

    fs::path installer_of(const ModInstaller& m) const { return dir_ / "installers" / (m.name + ".exe"); }
    fs::path uninstaller_of(const fs::path& game, const ModInstaller& m) const {
        return game / "Vetrolet" / ("Uninstall " + m.name + " " + m.vehicle + ".exe");
    }

    void install(const fs::path& game, const ModInstaller& m) const {
        RecordingReporter reporter;
        ASSERT_TRUE(apply_package(test::apply_request(installer_of(m), game, m.vehicle), reporter).ok)
            << m.name << ": " << testing::PrintToString(reporter.failures) << testing::PrintToString(reporter.no_access_messages);
        EXPECT_TRUE(reporter.silent()) << testing::PrintToString(reporter.warnings);
    }

    void remove(const fs::path& game, const ModInstaller& m) const {
        RecordingReporter reporter;
        ASSERT_TRUE(apply_package(test::apply_request(uninstaller_of(game, m), game, m.vehicle), reporter).ok)
            << m.name << ": " << testing::PrintToString(reporter.failures);
        EXPECT_TRUE(reporter.silent()) << testing::PrintToString(reporter.warnings);
    }

    // The original folder with `installed` installed in their order.
    Tree model(const std::vector<std::size_t>& installed) {
        const fs::path model_game = dir_ / ("model" + std::to_string(models_++));
        for (const auto& [path, content] : original_) {
            if (content == "<folder>") fs::create_directories(model_game / path);
            else test::write_file(model_game / path, content);
        }
        for (const std::size_t i : installed) install(model_game, mods()[i]);
        Tree state = game_state(test::tree(model_game));
        fs::remove_all(model_game);
        return state;
    }

    std::vector<std::string> recorded() const {
        std::vector<std::string> names;
        for (const InstalledMod& m : InstalledMods::read(game_ / "Vetrolet").mods) names.push_back(m.uninstaller);
        return names;
    }

    test::TestFolder dir_;
    fs::path game_ = dir_ / "game";
    Tree original_;
    int models_ = 0;
};

// VETROLET_SEEDS runs more seeds than the usual twelve.
TEST_F(SeveralMods, AnyOrderOfInstallsAndRemovalsGivesTheRemainingModsAndAtLastTheOriginal) {
    const unsigned seeds = std::getenv("VETROLET_SEEDS") ? static_cast<unsigned>(std::atoi(std::getenv("VETROLET_SEEDS"))) : 12;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<std::size_t> installed;
        std::string steps;
        for (int step = 0; step < 8; ++step) {
            std::vector<std::size_t> missing;
            for (std::size_t i = 0; i < mods().size(); ++i) {
                if (std::find(installed.begin(), installed.end(), i) == installed.end()) missing.push_back(i);
            }
            const bool add = installed.empty() || (!missing.empty() && random() % 5 < 3);
            if (add) {
                const std::size_t i = missing[random() % missing.size()];
                ASSERT_NO_FATAL_FAILURE(install(game_, mods()[i]));
                installed.push_back(i);
                steps += " +" + mods()[i].name;
                continue;
            }
            const std::size_t at = random() % installed.size();
            const std::size_t i = installed[at];
            ASSERT_NO_FATAL_FAILURE(remove(game_, mods()[i]));
            installed.erase(installed.begin() + static_cast<std::ptrdiff_t>(at));
            steps += " -" + mods()[i].name;
            SCOPED_TRACE("steps" + steps);
            ASSERT_EQ(differences(game_state(test::tree(game_)), model(installed)), std::vector<std::string>{});
            std::vector<std::string> names;
            for (const std::size_t n : installed) names.push_back(uninstaller_of(game_, mods()[n]).filename().string());
            ASSERT_EQ(recorded(), names);
        }
        SCOPED_TRACE("steps" + steps + ", then every mod removed");
        std::shuffle(installed.begin(), installed.end(), random);
        for (const std::size_t i : installed) ASSERT_NO_FATAL_FAILURE(remove(game_, mods()[i]));
        Tree now = test::tree(game_);
        Tree want = original_;
        ASSERT_EQ(differences(game_state(test::tree(game_)), game_state(original_)), std::vector<std::string>{});
        ASSERT_EQ(differences(now, want), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace vetrolet

namespace vetrolet {
namespace {

#ifndef _WIN32
// (Linux: the link is /proc/self/exe.)
// The window starts an uninstaller through the link /proc/self/exe: the removal knows it by the
// name it has in the folder, forgets it in the record and hands over to the mod after it.
TEST_F(SeveralMods, ARemovalThroughALinkToTheUninstallerHandsOverAndForgetsIt) {
    install(game_, mods()[0]);
    install(game_, mods()[1]);
    const fs::path link = dir_ / "proc" / "exe";
    fs::create_directories(link.parent_path());
    fs::create_symlink(uninstaller_of(game_, mods()[0]), link);
    RecordingReporter reporter;
    ASSERT_TRUE(apply_package(test::apply_request(link, game_, mods()[0].vehicle), reporter).ok) << testing::PrintToString(reporter.failures);
    EXPECT_EQ(recorded(), std::vector<std::string>{uninstaller_of(game_, mods()[1]).filename().string()});
    EXPECT_EQ(differences(game_state(test::tree(game_)), model({1})), std::vector<std::string>{});
    remove(game_, mods()[1]);
    EXPECT_EQ(differences(test::tree(game_), original_), std::vector<std::string>{});
}
#endif

// The record comes with the game folder, which may have been copied from anywhere: a menu entry
// it names is deleted only when it is a desktop entry of ours that starts this uninstaller.
TEST_F(SeveralMods, ARemovalDeletesOnlyItsOwnMenuEntryWhateverTheRecordSays) {
    const ModInstaller& mod = mods()[0];
    install(game_, mod);
    const fs::path precious = dir_ / "home" / "precious.txt";
    test::write_file(precious, "keep me");
    InstalledMods record = InstalledMods::read(game_ / "Vetrolet");
    ASSERT_EQ(record.mods.size(), 1u);
    const fs::path own_entry = record.mods[0].menu_entry;
    ASSERT_TRUE(fs::exists(own_entry));
    record.mods[0].menu_entry = precious.string();
    record.write(game_ / "Vetrolet");

    remove(game_, mod);
    EXPECT_EQ(test::read_file(precious), "keep me");
    // Its own entry, which the record no longer names, is found by its name as it starts it.
    EXPECT_FALSE(fs::exists(own_entry));
}

}  // namespace
}  // namespace vetrolet

namespace vetrolet {
namespace {

// Three mods over a vehicle whose handling line is too long for a data-line record, the first of
// them with a line as long: every order of removal gives each step's line as the remaining mods
// make it, and at last the long line.
TEST_F(SeveralMods, ALongLineComesBackThroughEveryOrderOfRemoval) {
    const std::string long_line = "ADMIRAL " + std::string(300, '7') + "\t1.0\t2.0";
    std::string handling = test::game_text::handling_cfg;
    handling.replace(handling.find("ADMIRAL 1650.0 3851.4 2.0"), 25, long_line);
    test::write_file(game_ / "data/handling.cfg", handling);
    original_ = test::tree(game_);
    std::vector<ModInstaller> three;
    const auto text = [](const std::string& name) { return name + (name == "modX" ? std::string(240, 'x') : "") + " 1.0 2.0"; };
    for (const char* name : {"modX", "modY", "modZ"}) {
        ModInstaller m{name, "Admiral", {}, {}, {}, {{1, text(name)}}};
        test::write_file(installer_of(m), m.installer());
        three.push_back(m);
    }
    std::vector<std::size_t> order = {0, 1, 2};
    do {
        std::string steps;
        for (const std::size_t i : order) steps += " -" + three[i].name;
        SCOPED_TRACE("removed" + steps);
        for (const ModInstaller& m : three) ASSERT_NO_FATAL_FAILURE(install(game_, m));
        std::vector<std::size_t> left = {0, 1, 2};
        for (const std::size_t i : order) {
            ASSERT_NO_FATAL_FAILURE(remove(game_, three[i]));
            std::erase(left, i);
            const std::string line = left.empty() ? long_line : "ADMIRAL\t" + text(three[left.back()].name);
            EXPECT_NE(test::read_file(game_ / "data/handling.cfg").find(line + "\r\n"), std::string::npos) << line;
        }
        ASSERT_EQ(test::read_file(game_ / "data/handling.cfg"), handling);
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
}  // namespace vetrolet
