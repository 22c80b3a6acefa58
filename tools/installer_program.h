#pragma once

#include <filesystem>
#include <optional>

namespace vetrolet::tool {

// Our installer program, whose first PACKAGE_OFFSET bytes go before every package: those that
// `build` writes and the uninstallers that `install` writes, so that both run here whatever
// program part the installer came with. Installed, it is the vetrolet-installer next to this
// tool; in the build tree, the padded program of this build. Nothing when neither is there.
std::optional<std::filesystem::path> installer_program();

}  // namespace vetrolet::tool
