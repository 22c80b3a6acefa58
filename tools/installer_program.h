#pragma once

#include "platform/path.h"

#include <optional>

namespace vetrolet::tool {

// Our installer program, whose first PACKAGE_OFFSET bytes go before every package: those that
// `build` writes and the uninstallers that `install` writes, so that both run here whatever
// program part the installer came with. Installed, it is the vetrolet-installer next to this
// tool (vetrolet-installer.exe on Windows); in the build tree, the padded program of this build.
// Nothing when neither is there.
std::optional<Path> installer_program();

// The name of that program beside the tool, for messages.
extern const char* const installer_program_name;

}  // namespace vetrolet::tool
