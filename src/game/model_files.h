#pragma once

// Entry names of a vehicle's model and textures in the game archive, and the tuning parts that
// belong to one vehicle only. A mod made for one vehicle is written under another's names when the
// user lets it replace that one; a part made for one tuning vehicle goes to the chosen vehicle's
// corresponding part, or is left out when that vehicle has none.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vetrolet {

struct ModelFiles {
    std::string model;    // "admiral.dff"
    std::string texture;  // "admiral.txd", or "admiral3.txd" for variant 3
};

// The model and texture entry names of a catalogue vehicle; variant 0 is the plain texture
// dictionary, 1-4 the numbered ones. Empty for an empty name, one that is in no row, or a variant
// outside 0-4.
std::optional<ModelFiles> vehicle_model_files(std::string_view display_name, int variant);

// Whether the entry is written when the mod replaces `chosen_vehicle`; a tuning part carried
// over to the chosen vehicle gets its new name in `entry_name`.
bool entry_fits_vehicle(std::string& entry_name, std::string_view chosen_vehicle);

inline constexpr std::size_t TUNING_VEHICLE_COUNT = 12;
inline constexpr std::size_t TUNING_SLOT_COUNT = 31;

// Row v holds the parts of tuning vehicle v, without the prefix "mod_"; slot j of every row is the
// same kind of part ("exh_a_l.dff" of Elegy and "exh_a_f.dff" of Flash), empty where a vehicle
// has none.
using TuningPartTable = std::array<std::array<std::string, TUNING_SLOT_COUNT>, TUNING_VEHICLE_COUNT>;
const TuningPartTable& tuning_part_table();

// Every tuning part's entry name: "mod_" and each filled cell of the table, and the parts that fit
// many vehicles ("mod_nto_b_s.dff", ...).
const std::array<std::string, 151>& tuning_part_names();

}  // namespace vetrolet
