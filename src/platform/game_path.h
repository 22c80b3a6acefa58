#pragma once

#include <string_view>

#include "platform/path.h"

namespace vetrolet {

// Resolves a path formed the Windows way (the game folder text joined with package paths by
// backslashes, Windows-1251 bytes) to a file-system path.
//
// On Windows that is the text itself, as UTF-16: Windows reads drive letters, both separators and
// repeated ones, and ignores letter case by itself.
//
// Elsewhere:
//  - "X:" at the start goes through the Wine prefix ($WINEPREFIX, default ~/.wine) as
//    dosdevices/x:, and "C:" of a prefix without that link as its drive_c; a path starting
//    with "/" is native; anything else is relative to the working folder;
//  - backslashes become slashes, and repeated separators count once;
//  - a component that does not exist as written is matched against the folder's entries
//    ignoring the case of ASCII letters, as Windows does; one that matches nothing is kept as
//    written, so that files and folders still to be made get their package names.
Path resolve_game_path(std::string_view windows_path);

// Whether the path starts with a drive letter and a colon, such as "C:".
bool starts_with_drive(std::string_view path);

#ifndef _WIN32
// The Wine prefix through which drive letters go: $WINEPREFIX, default ~/.wine. (Windows has
// its drives itself.)
Path wine_prefix();
#endif

// `folder` / `name` when that exists, else the entry of `folder` whose name equals `name`
// ignoring the case of ASCII letters, else `folder` / `name` as written. On Windows, whose names
// ignore letter case, always `folder` / `name`.
Path child_ignoring_case(const Path& folder, std::string_view name);

// Resets an existing file's attributes so that it can be written, replaced and deleted. On
// Windows the read-only, hidden and system attributes are cleared (the others, such as archive,
// stay), and a folder is left alone; elsewhere the file gets its owner's write permission back,
// which is what resetting a read-only file's attributes to normal does. Returns false when the
// file exists and its attributes or permission could not be changed.
bool reset_file_attributes(const Path& file);

}  // namespace vetrolet
