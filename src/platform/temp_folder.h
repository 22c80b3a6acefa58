#pragma once

#include "platform/path.h"

namespace vetrolet {

// The program's own folder in the user's temporary folder. On Windows it is "vetrolet" in the
// folder GetTempPathW names (%TEMP%, which is the user's own), made when missing and refused
// (std::runtime_error with the reason) when it is not a folder or is a link (a reparse point),
// which someone could have put there to lead the files elsewhere.
//
// Elsewhere the private folder stands in for %TEMP%: $XDG_RUNTIME_DIR/vetrolet when that is set,
// else ${TMPDIR:-/tmp}/vetrolet-<uid>. It is created with mode 0700 when missing, and refused
// (std::runtime_error with the reason) when it exists but is a link, is not a folder, belongs to
// another user or is open to others, since its file names are fixed and would otherwise let
// another user plant or read them.
Path private_temp_folder();

}  // namespace vetrolet
