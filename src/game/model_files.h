#pragma once

// TODO(game files): implement in model_files.cpp.

#include <optional>
#include <string>
#include <string_view>

namespace vetrolet {

struct ModelFiles {
    std::string model;    // "admiral.dff"
    std::string texture;  // "admiral.txd", or "admiral3.txd" for variant 3
};

// The model and texture entry names of a catalogue vehicle; variant 0 is the plain texture
// dictionary, 1-4 the numbered ones. Empty for an empty name or one that is in no row.
std::optional<ModelFiles> vehicle_model_files(std::string_view display_name, int variant);

// Whether the entry is written when the mod replaces `chosen_vehicle`; a tuning part carried
// over to the chosen vehicle gets its new name in `entry_name`.
bool entry_fits_vehicle(std::string& entry_name, std::string_view chosen_vehicle);

}  // namespace vetrolet
