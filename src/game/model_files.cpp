/*
 * Builds the tuning-part tables from a list of slots and a suffix for each vehicle, and maps model
 * and part entry names onto a chosen vehicle. Each slot's pattern and vehicle mask expand into one
 * cell for each vehicle that has the part. The filled cells, with the prefix added, and then the
 * shared parts make up the flat name list. entry_fits_vehicle checks a name against that list,
 * then finds the part's slot in the table to rename it for the chosen vehicle. Both tables are
 * built once, on first use, and are only read after that.
 */
#include "game/model_files.h"

#include "game/vehicles.h"

#include <algorithm>

namespace vetrolet {

namespace {

constexpr std::string_view PART_PREFIX = "mod_";

// The twelve vehicles with parts of their own, by display name.
constexpr std::array<std::string_view, TUNING_VEHICLE_COUNT> kTuningVehicles = {
    "Elegy", "Flash", "Jester", "Stratum", "Sultan", "Uranus",
    "Blade", "Broadway", "Remington", "Savanna", "Slamvan", "Tornado",
};
// The letters that the vehicle's part names carry in place of S below.
constexpr std::array<std::string_view, TUNING_VEHICLE_COUNT> kSuffixes = {
    "l", "f", "j", "st", "s", "u", "bl", "br", "rem", "sv", "slv", "t",
};

// Rows by bit: bit v set means tuning vehicle v has the part.
constexpr unsigned bit(int v) { return 1u << v; }
// Vehicle-row masks: 0x03F sets bits 0–5 (Elegy to Uranus) and 0xFC0 sets bits 6–11 (Blade to
// Tornado), matching the order of kTuningVehicles.
constexpr unsigned kElegyToUranus = 0x03F;
constexpr unsigned kBladeToTornado = 0xFC0;
constexpr unsigned kElegy = bit(0), kFlash = bit(1), kJester = bit(2), kStratum = bit(3), kSultan = bit(4),
                   kUranus = bit(5), kBlade = bit(6), kRemington = bit(8), kSavanna = bit(9), kSlamvan = bit(10);

// One column of the part table: its position in kSlots is the slot index j used by every row, and
// a vehicle gets a cell only when its bit is set in rows.
struct Slot {
    std::string_view pattern;  // S stands for the vehicle's suffix
    unsigned rows;
};

constexpr std::array<Slot, TUNING_SLOT_COUNT> kSlots = {{
    {"exh_a_S.dff", kElegyToUranus},
    {"exh_c_S.dff", kElegyToUranus},
    {"fbmp_a_S.dff", kElegyToUranus},
    {"fbmp_c_S.dff", kElegyToUranus},
    {"rbmp_a_S.dff", kElegyToUranus},
    {"rbmp_c_S.dff", kElegyToUranus},
    {"rf_a_S.dff", kElegyToUranus},
    {"rf_c_S.dff", kElegyToUranus},
    {"spl_a_S_b.dff", kElegy | kJester | kSultan | kUranus},
    {"spl_c_S_b.dff", kElegy | kJester | kSultan | kUranus},
    {"spl_a_S_r.dff", kFlash | kStratum},
    {"spl_c_S_r.dff", kFlash | kStratum},
    {"wg_l_a_S.dff", kElegyToUranus},
    {"wg_l_c_S.dff", kElegyToUranus},
    {"exh_lr_S1.dff", kBladeToTornado},
    {"exh_lr_S2.dff", kBladeToTornado},
    {"fbmp_lr_S1.dff", kBladeToTornado},
    {"fbmp_lr_S2.dff", kBladeToTornado & ~kSlamvan},
    {"rbmp_lr_S1.dff", kBladeToTornado & ~kSlamvan},
    {"rbmp_lr_S2.dff", kBladeToTornado & ~kSlamvan},
    {"rf_lr_S1.dff", kBlade | kSavanna},
    {"rf_lr_S2.dff", kBlade | kSavanna},
    {"wg_l_lr_S1.dff", kBladeToTornado},  // Savanna's has no digit: wg_l_lr_sv.dff
    {"wg_l_lr_S2.dff", kRemington | kSlamvan},
    {"misc_c_lr_S1.dff", kRemington},
    {"misc_c_lr_S2.dff", kRemington},
    {"misc_c_lr_S3.dff", kRemington},
    {"bbb_lr_S1.dff", kSlamvan},
    {"bbb_lr_S2.dff", kSlamvan},
    {"fbb_lr_S1.dff", kSlamvan},
    {"fbb_lr_S2.dff", kSlamvan},
}};

// These appear after the table's cells in the name list and are never found in the table, so
// entry_fits_vehicle handles them by its final return.
constexpr std::array<std::string_view, 27> kSharedParts = {
    "mod_nto_b_s.dff",     "mod_nto_b_l.dff",     "mod_nto_b_tw.dff",    "mod_bnt_b_sc_l.dff",
    "mod_bnt_b_sc_m.dff",  "mod_bnt_b_sc_p_l.dff", "mod_bnt_b_sc_p_m.dff", "mod_rf_b_sc_r.dff",
    "mod_exh_b_l.dff",     "mod_exh_b_m.dff",     "mod_exh_b_s.dff",     "mod_exh_b_t.dff",
    "mod_exh_b_ts.dff",    "mod_spl_b_bab_m.dff", "mod_spl_b_bar_l.dff", "mod_spl_b_bar_m.dff",
    "mod_spl_b_bbb_m.dff", "mod_spl_b_bbr_l.dff", "mod_spl_b_bbr_m.dff", "mod_spl_b_mab_m.dff",
    "mod_spl_b_mar_m.dff", "mod_wg_l_b_ssk.dff",  "mod_wg_r_b_ssk.dff",  "mod_bntl_b_ov.dff",
    "mod_bntl_b_sq.dff",   "mod_lgt_b_rspt.dff",  "mod_lgt_b_sspt.dff",
};

// Cells whose vehicle bit is clear stay empty strings, which later code reads as "this vehicle has
// no such part". The first uppercase S is the placeholder because patterns are otherwise
// lowercase: exh_a_S.dff with Jester's suffix j gives exh_a_j.dff.
TuningPartTable build_part_table() {
    TuningPartTable table;
    for (std::size_t v = 0; v < TUNING_VEHICLE_COUNT; ++v) {
        for (std::size_t j = 0; j < TUNING_SLOT_COUNT; ++j) {
            if ((kSlots[j].rows & bit(static_cast<int>(v))) == 0) continue;
            std::string cell(kSlots[j].pattern);
            const std::size_t s = cell.find('S');
            cell.replace(s, 1, kSuffixes[v]);
            // The S1 pattern would give wg_l_lr_sv1.dff for Savanna, but its entry carries no
            // digit.
            if (kTuningVehicles[v] == "Savanna" && cell == "wg_l_lr_sv1.dff") cell = "wg_l_lr_sv.dff";
            table[v][j] = std::move(cell);
        }
    }
    return table;
}

// 151 is exactly the 124 filled cells (72 from the first six vehicles, 52 from the last six) plus
// the 27 shared parts, so every element gets a name, in table order.
std::array<std::string, 151> build_part_names() {
    std::array<std::string, 151> names;
    std::size_t n = 0;
    for (const auto& row : tuning_part_table()) {
        for (const std::string& cell : row) {
            if (!cell.empty()) names[n++] = std::string(PART_PREFIX) + cell;
        }
    }
    for (const std::string_view shared : kSharedParts) names[n++] = shared;
    return names;
}

// The match is exact and case-sensitive, and the index is both the table row and the vehicle's bit
// in the slot masks.
std::optional<std::size_t> tuning_vehicle_index(std::string_view display_name) {
    const auto it = std::find(kTuningVehicles.begin(), kTuningVehicles.end(), display_name);
    if (it == kTuningVehicles.end()) return std::nullopt;
    return static_cast<std::size_t>(it - kTuningVehicles.begin());
}

}  // namespace

// A function-local static is built on the first call, and the same table is returned every time
// after that.
const TuningPartTable& tuning_part_table() {
    static const TuningPartTable table = build_part_table();
    return table;
}

const std::array<std::string, 151>& tuning_part_names() {
    static const std::array<std::string, 151> names = build_part_names();
    return names;
}

std::optional<ModelFiles> vehicle_model_files(std::string_view display_name, int variant) {
    if (display_name.empty() || variant < 0 || variant > 4) return std::nullopt;
    const int row = vehicle_index(display_name);
    if (row < 0) return std::nullopt;
    // A negative row means the name has no catalogue entry. The prefix must split into at least
    // three tokens: the second names the model and the third the texture, so variant 3 gives the
    // third token plus "3.txd".
    const auto columns = prefix_tokens(vehicle_catalogue()[static_cast<std::size_t>(row)].ide_prefix, 3);
    if (columns.size() < 3) return std::nullopt;
    ModelFiles files;
    files.model = std::string(columns[1]) + ".dff";
    files.texture = std::string(columns[2]) + (variant == 0 ? std::string() : std::to_string(variant)) + ".txd";
    return files;
}

bool entry_fits_vehicle(std::string& entry_name, std::string_view chosen_vehicle) {
    const auto& names = tuning_part_names();
    // Names outside the tuning list are not vehicle-specific parts and are written unchanged; the
    // comparison is exact, so case matters.
    if (std::find(names.begin(), names.end(), entry_name) == names.end()) return true;
    const std::optional<std::size_t> chosen = tuning_vehicle_index(chosen_vehicle);

    // Every name of the list starts with "mod_" and the table's cells do not: the part is looked
    // up without the prefix, and a part carried over keeps it (mod_exh_a_l.dff of Elegy becomes
    // mod_exh_a_f.dff for Flash), since the game knows the parts by their whole names.
    const std::string_view part = std::string_view(entry_name).substr(PART_PREFIX.size());
    const TuningPartTable& table = tuning_part_table();
    for (const auto& row : table) {
        for (std::size_t j = 0; j < TUNING_SLOT_COUNT; ++j) {
            if (row[j] != part) continue;
            // The first row holding the part gives its slot j. The part is dropped when the chosen
            // vehicle is not a tuning vehicle or has nothing in slot j, for example Blade's
            // rf_lr_bl1.dff for Elegy. A part of the chosen vehicle's own maps to itself.
            if (!chosen || table[*chosen][j].empty()) return false;
            entry_name = std::string(PART_PREFIX) + table[*chosen][j];
            return true;
        }
    }
    // A part that fits many vehicles: none of the tuning vehicles takes it.
    return !chosen;
}

}  // namespace vetrolet
