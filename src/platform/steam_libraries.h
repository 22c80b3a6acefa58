#pragma once

// Steam's list of its game libraries, steamapps/libraryfolders.vdf, in Valve's KeyValues text
// form: a quoted key followed by a quoted value or by a braced block of further pairs; inside
// quotes a backslash escapes the next character (\n and \t stand for a newline and a tab);
// "//" starts a comment that runs to the end of the line. Two layouts are in use:
//
//   "libraryfolders" { "0" { "path" "/home/me/.local/share/Steam" "label" "" ... }
//                      "1" { "path" "/mnt/games/SteamLibrary" ... } }
//   "LibraryFolders" { "TimeNextStatsReport" "1690000000" "1" "/mnt/games/SteamLibrary" }
//
// Each numbered key of the outer block is one library: its "path" in the first layout, its
// value in the second. Keys are compared ignoring the case of ASCII letters, as Steam does.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

namespace vetrolet {

// Larger files are no library list; nesting deeper than this is refused too.
inline constexpr std::size_t MAX_LIBRARY_LIST_BYTES = 1 << 20;
inline constexpr int MAX_LIBRARY_LIST_DEPTH = 8;

// The library paths in the order of the text, or nothing when the text is not such a list: an
// unterminated string or block, a key without a value, text after the outer block, another outer
// key, too deep a nesting or too long a text.
std::optional<std::vector<std::string>> parse_library_folders(std::string_view text);

// The absolute paths among the libraries listed in `steam_root`/steamapps/libraryfolders.vdf
// (UTF-8, as Steam writes them; "C:\\Games\\Steam" in the file is C:\Games\Steam on Windows);
// none when the file is missing, unreadable or damaged.
std::vector<Path> listed_steam_libraries(const Path& steam_root);

}  // namespace vetrolet
