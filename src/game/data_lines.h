#pragma once

// TODO(game files): implement in data_lines.cpp.

#include <cstdint>
#include <string>
#include <string_view>

namespace vetrolet {

enum class DataFileKind : std::uint8_t { Vehicles = 0, Handling = 1, Carcols = 2, Carmods = 3 };

// "data\vehicles.ide", "data\handling.cfg", "data\carcols.dat", "data\carmods.dat"; empty for
// a kind outside 0-3.
std::string_view data_file_path(int kind);

// The whole line that replaces the vehicle's line: in an installer, the key part for the
// vehicle (its ide prefix for kind 0, its key and a tab for 1, its key, a comma and a tab for
// 2 and 3) in front of the package line; in an uninstaller the package line itself.
std::string new_data_line(std::string_view display_name, int kind, std::string_view package_line, bool uninstaller);

// Replaces the vehicle's line in the data file of `kind` under `game_folder` (the folder text as
// typed, Windows-1251) and returns the line it replaced, or empty when the file had none (the new
// line is then inserted after the kind's section header, where it has one). An empty key leaves
// the file as it was and returns empty. Throws GameFileError when the file cannot be opened for
// update or written.
std::string replace_data_line(std::string_view game_folder, std::string_view display_name, int kind,
                              std::string_view package_line, bool uninstaller);

}  // namespace vetrolet
