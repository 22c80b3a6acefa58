/*
 * Tests three lookups: the model and texture entry names for a vehicle's display name and variant,
 * the tuning part table with its list of archive entry names, and the check that decides whether
 * an archive entry fits a chosen vehicle. That check may rename the entry in place. Each test
 * calls the functions directly with fixed inputs and compares exact strings and counts, so no test
 * depends on another.
 */
#include "game/model_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vetrolet {
namespace {

TEST(VehicleModelFiles, NamesTheModelAndTextureEntriesOfARow) {
    struct Case {
        const char* vehicle;
        int variant;
        const char* model;
        const char* texture;
    };
    // With variant 0 the texture is the bare name (admiral.txd). Other variants append the number
    // to the texture only (admiral3.txd), and the model stays admiral.dff.
    const Case cases[] = {
        {"Admiral", 0, "admiral.dff", "admiral.txd"},
        {"Admiral", 3, "admiral.dff", "admiral3.txd"},
        {"Admiral", 4, "admiral.dff", "admiral4.txd"},
        {"Dodo", 0, "dodo.dff", "dodo.txd"},              // tabs instead of a comma after the model
        {"Wayfarer", 1, "wayfarer.dff", "wayfarer1.txd"},
        {"Brass Knuckles", 0, "brassknuckle.dff", "brassknuckle.txd"},  // an item row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + " " + std::to_string(c.variant));
        const auto files = vehicle_model_files(c.vehicle, c.variant);
        // This is an ASSERT because files-> below must not touch an empty result. A failure ends
        // the whole test, not just this row.
        ASSERT_TRUE(files);
        EXPECT_EQ(files->model, c.model);
        EXPECT_EQ(files->texture, c.texture);
    }
    // These expect no result for an empty name, a lowercase display name, and Admiral variant 5,
    // where 4 still succeeds.
    EXPECT_FALSE(vehicle_model_files("", 0));
    EXPECT_FALSE(vehicle_model_files("admiral", 0)) << "display names are compared exactly";
    EXPECT_FALSE(vehicle_model_files("Admiral", 5));
}

TEST(TuningParts, TablesHoldEveryPartOnce) {
    const TuningPartTable& table = tuning_part_table();
    // Array elements left out of the initializer are empty strings, which the table uses for a
    // slot with no part.
    const std::array<std::string, TUNING_SLOT_COUNT> elegy = {
        "exh_a_l.dff", "exh_c_l.dff", "fbmp_a_l.dff", "fbmp_c_l.dff", "rbmp_a_l.dff", "rbmp_c_l.dff",
        "rf_a_l.dff", "rf_c_l.dff", "spl_a_l_b.dff", "spl_c_l_b.dff", "", "", "wg_l_a_l.dff", "wg_l_c_l.dff"};
    EXPECT_EQ(table[0], elegy);
    EXPECT_EQ(table[9][22], "wg_l_lr_sv.dff");
    EXPECT_EQ(table[10][17], "") << "Slamvan has no second front bumper";
    EXPECT_EQ(table[8][26], "misc_c_lr_rem3.dff");
    EXPECT_EQ(table[1][10], "spl_a_f_r.dff");

    std::set<std::string> cells;
    std::size_t filled = 0;
    for (const auto& row : table) {
        for (const std::string& cell : row) {
            // Empty cells are skipped, so only real parts are counted.
            if (cell.empty()) continue;
            ++filled;
            cells.insert(cell);
            // A cell of 19 characters plus the 4-character "mod_" prefix gives 23, the limit
            // checked on names below.
            EXPECT_LE(cell.size(), 19u) << cell;
        }
    }
    // A filled count of 124 matching a set size of 124 shows no file name appears twice.
    EXPECT_EQ(filled, 124u);
    EXPECT_EQ(cells.size(), 124u);

    const auto& names = tuning_part_names();
    const std::set<std::string> distinct(names.begin(), names.end());
    // All 124 prefixed cells must be among these 151 names, so 27 names come from outside the
    // table, such as the shared parts below.
    EXPECT_EQ(distinct.size(), 151u);
    for (const std::string& cell : cells) EXPECT_TRUE(distinct.count("mod_" + cell)) << cell;
    for (const char* shared : {"mod_nto_b_s.dff", "mod_lgt_b_sspt.dff", "mod_bnt_b_sc_p_l.dff"}) {
        EXPECT_TRUE(distinct.count(shared)) << shared;
    }
    for (const std::string& name : names) EXPECT_LE(name.size(), 23u) << name << " must fit an archive record";
}

TEST(TuningParts, EntryFitsVehicle) {
    struct Case {
        const char* entry;
        const char* vehicle;
        bool fits;
        const char* name_after;
    };
    const Case cases[] = {
        // Not a tuning part: always written, never renamed.
        {"admiral.dff", "Admiral", true, "admiral.dff"},
        {"admiral.dff", "Elegy", true, "admiral.dff"},
        {"exh_a_l.dff", "Flash", true, "exh_a_l.dff"},
        {"MOD_EXH_A_L.DFF", "Flash", true, "MOD_EXH_A_L.DFF"},
        // A part for many vehicles: only when the chosen one is no tuning vehicle.
        {"mod_nto_b_l.dff", "Admiral", true, "mod_nto_b_l.dff"},
        {"mod_nto_b_l.dff", "Elegy", false, "mod_nto_b_l.dff"},
        {"mod_nto_b_l.dff", "elegy", true, "mod_nto_b_l.dff"},
        // A vehicle's own part goes to the chosen vehicle's part of the same slot, keeping "mod_".
        {"mod_exh_a_l.dff", "Flash", true, "mod_exh_a_f.dff"},
        {"mod_exh_a_l.dff", "Elegy", true, "mod_exh_a_l.dff"},
        {"mod_wg_l_lr_sv.dff", "Blade", true, "mod_wg_l_lr_bl1.dff"},
        {"mod_wg_l_lr_bl1.dff", "Savanna", true, "mod_wg_l_lr_sv.dff"},
        {"mod_misc_c_lr_rem2.dff", "Remington", true, "mod_misc_c_lr_rem2.dff"},
        // ... and is left out where the chosen vehicle has no such part or is no tuning vehicle.
        {"mod_exh_a_l.dff", "Admiral", false, "mod_exh_a_l.dff"},
        {"mod_exh_a_l.dff", "Blade", false, "mod_exh_a_l.dff"},
        {"mod_fbmp_lr_bl2.dff", "Slamvan", false, "mod_fbmp_lr_bl2.dff"},
        {"mod_spl_a_l_b.dff", "Flash", false, "mod_spl_a_l_b.dff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " for " + c.vehicle);
        // The name is copied because entry_fits_vehicle may rewrite it. For example,
        // mod_exh_a_l.dff for Flash becomes mod_exh_a_f.dff.
        std::string name = c.entry;
        EXPECT_EQ(entry_fits_vehicle(name, c.vehicle), c.fits);
        EXPECT_EQ(name, c.name_after);
    }
}

}  // namespace
}  // namespace vetrolet
