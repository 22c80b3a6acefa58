#pragma once

// The vehicle lines of the game's four data files. A vehicle's line starts with its key (see
// vehicle_data_key) as a whole word: the key is followed by the end of the line or by a character
// that is no ASCII letter or digit, so "monster" never takes the line of "monstera". Files are
// bytes without any character-set conversion, lines of any length (see text_lines.h): each line
// keeps its own line end, an inserted line takes the file's prevailing one, and a file in which
// nothing changes is not written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

enum class DataFileKind : std::uint8_t { Vehicles = 0, Handling = 1, Carcols = 2, Carmods = 3 };

// "data\vehicles.ide", "data\handling.cfg", "data\carcols.dat", "data\carmods.dat"; empty for
// a kind outside 0-3.
std::string_view data_file_path(int kind);

// The whole line that replaces the vehicle's line: in an installer, the key part for the
// vehicle (its ide prefix for kind 0, its key and a tab for 1, its key, a comma and a tab for
// 2 and 3) in front of the package line; in an uninstaller the package line itself. Empty in an
// installer for a vehicle that has no line in that file (an item, a name in no row).
std::string new_data_line(std::string_view display_name, int kind, std::string_view package_line, bool uninstaller);

// Replaces the vehicle's lines in the data file of `kind` under `game_folder` (the folder text as
// typed, Windows-1251) and returns the lines it replaced, in file order, or none when the file had
// none (the new line is then inserted after the kind's section header, where it has one). An
// installer replaces every line of the vehicle, since a modded file may hold several and the game
// takes the last; an uninstaller puts its kept line back in place of the first only, the others
// having been given back their own texts by its edit records. An uninstaller's empty line stands
// for a line too long for its data-line record, which its edit records gave back whole: the file
// is left as they left it. An empty key leaves the file as it was and returns none. Throws
// GameFileError when the file cannot be opened for update or written. The file is rewritten
// through a temporary file beside it and a rename.
std::vector<std::string> replace_data_line(std::string_view game_folder, std::string_view display_name, int kind,
                                           std::string_view package_line, bool uninstaller);

// The line after which a new line goes when the file has none of the vehicle's: "car4" in
// carcols.dat for Camper, Squalo and Cement, "car" there for the others, "mods" in carmods.dat;
// empty for the other files.
std::string_view insertion_header(std::string_view display_name, int kind);

// Which of the lines of a key a replacement takes.
enum class KeyLines { Every, First };

struct DataLineEdit {
    std::string text;                    // the whole file as it is to be written
    std::vector<std::string> old_lines;  // the lines replaced, without their line ends, in file order
};

// The file's text with the lines of `key` (every one, or only the first) replaced by `new_line`;
// no line is dropped or added. When no line matches, `new_line` is inserted after every line that
// equals `header` (nothing when `header` is empty). `key` must not be empty.
DataLineEdit edit_data_lines(std::string_view text, std::string_view key, std::string_view new_line,
                             std::string_view header, KeyLines which = KeyLines::Every);

// Whether `line` (without its line end) is the line of `key`.
bool data_line_matches(std::string_view line, std::string_view key);

}  // namespace vetrolet
