#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/model_files.h"

namespace vetrolet {

// Gives a package's archive entries the chosen vehicle's names: the package vehicle's model
// entry becomes the chosen vehicle's, and likewise its texture entry and the numbered textures
// 1-4. Names are compared whole and case-sensitive; any other name is kept. Nothing changes when
// either vehicle has no model files (no vehicle, or a name in no catalogue row).
class EntryRenaming {
public:
    EntryRenaming(std::string_view package_vehicle, std::string_view chosen_vehicle);
    std::string operator()(std::string_view entry_name) const;

private:
    std::optional<ModelFiles> from_[5];
    std::optional<ModelFiles> to_[5];
};

}  // namespace vetrolet
