/*
 * Looks up both vehicles' model files for variants 0 to 4 once; each call then swaps exact matches
 * of model or texture names for the chosen vehicle's.
 */
#include "install/entry_renaming.h"

namespace vetrolet {

EntryRenaming::EntryRenaming(std::string_view package_vehicle, std::string_view chosen_vehicle) {
    for (int variant = 0; variant < 5; ++variant) {
        from_[variant] = vehicle_model_files(package_vehicle, variant);
        to_[variant] = vehicle_model_files(chosen_vehicle, variant);
    }
}

std::string EntryRenaming::operator()(std::string_view entry_name) const {
    std::string name(entry_name);
    // Missing variant 0 on either side turns off all renaming, even of later variants' textures.
    if (!from_[0] || !to_[0]) return name;
    if (name == from_[0]->model) name = to_[0]->model;
    for (int variant = 0; variant < 5; ++variant) {
        if (from_[variant] && to_[variant] && name == from_[variant]->texture) name = to_[variant]->texture;
    }
    return name;
}

}  // namespace vetrolet
