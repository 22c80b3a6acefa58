#include "game/data_lines.h"

#include "game/game_error.h"
#include "game/text_lines.h"
#include "game/vehicles.h"
#include "platform/atomic_write.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_path.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <utility>
#include <vector>

namespace vetrolet {


namespace {

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string errno_text() { return std::generic_category().message(errno); }

// The key of the vehicle's line, or empty when the vehicle has no line in the file: items have
// none in any of the four (their kind-0 key "0," is no line of the game's), nor has a name that
// is in no row.
std::string line_key(std::string_view display_name, int kind) {
    const int row = vehicle_index(display_name);
    if (row < 0 || static_cast<std::size_t>(row) >= FIRST_ITEM_ROW) return {};
    return vehicle_data_key(display_name, kind);
}

// Opened for update, as the file will be changed, though only read here: a file that cannot be
// opened so is reported before anything is written.
std::string read_for_update(const Path& file) {
    const int fd = file_system().open(file, O_RDWR, 0);
    if (fd < 0) throw GameFileError(GameErrorKind::CannotOpen, file, "cannot open for update: " + errno_text());
    struct Closer {
        int handle;
        ~Closer() { file_system().close(handle); }
    } closer{fd};
    std::string text;
    if (!read_to_end(fd, text)) throw GameFileError(GameErrorKind::ReadFailed, file, "reading failed: " + errno_text());
    return text;
}

// Writes the whole file anew through a temporary file in the same folder and a rename, so the
// file is either the old one or the new one, whatever happens in between; it keeps its
// permissions, and a link stays a link.
void replace_file_contents(const Path& file, std::string_view bytes) {
    std::error_code ec;
    const unsigned mode = files::status(file, ec).mode;
    if (ec) throw GameFileError(GameErrorKind::CannotOpen, file, "cannot read its permissions: " + ec.message());
    try {
        write_file_atomically(file, bytes, mode & 07777);
    } catch (const std::runtime_error& e) {
        throw GameFileError(GameErrorKind::WriteFailed, file, e.what());
    }
}

}  // namespace

std::string_view data_file_path(int kind) {
    switch (kind) {
    case 0: return "data\\vehicles.ide";
    case 1: return "data\\handling.cfg";
    case 2: return "data\\carcols.dat";
    case 3: return "data\\carmods.dat";
    default: return {};
    }
}

std::string new_data_line(std::string_view display_name, int kind, std::string_view package_line, bool uninstaller) {
    if (uninstaller) return std::string(package_line);
    const std::string key = line_key(display_name, kind);
    if (key.empty()) return {};
    switch (kind) {
    case 0: return vehicle_catalogue()[static_cast<std::size_t>(vehicle_index(display_name))].ide_prefix + "\t" + std::string(package_line);
    case 1: return key + "\t" + std::string(package_line);
    default: return key + ",\t" + std::string(package_line);
    }
}

std::string_view insertion_header(std::string_view display_name, int kind) {
    if (kind == 2) return display_name == "Camper" || display_name == "Squalo" || display_name == "Cement" ? "car4" : "car";
    if (kind == 3) return "mods";
    return {};
}

bool data_line_matches(std::string_view line, std::string_view key) {
    if (key.empty() || line.size() < key.size() || line.substr(0, key.size()) != key) return false;
    return line.size() == key.size() || !is_ascii_alnum(line[key.size()]);
}

DataLineEdit edit_data_lines(std::string_view text, std::string_view key, std::string_view new_line, std::string_view header,
                             KeyLines which) {
    std::vector<TextLine> lines = split_text_lines(text);
    DataLineEdit edit;
    for (TextLine& line : lines) {
        if (!data_line_matches(line.text, key) || (which == KeyLines::First && !edit.old_lines.empty())) continue;
        edit.old_lines.push_back(std::exchange(line.text, std::string(new_line)));
    }
    if (edit.old_lines.empty() && !header.empty()) {
        const LineEnd end = prevailing_line_end(lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text != header) continue;
            // A header on the last line, without a line end, gets the new line on a line of its
            // own all the same; the new line is then the last, without an end.
            insert_text_line(lines, i + 1, std::string(new_line), end);
            ++i;
        }
    }
    edit.text = join_text_lines(lines);
    return edit;
}

std::vector<std::string> replace_data_line(std::string_view game_folder, std::string_view display_name, int kind,
                                           std::string_view package_line, bool uninstaller) {
    const std::string key = line_key(display_name, kind);
    // Without a key every line would match: the file is left alone.
    if (key.empty()) return {};
    // The uninstaller's line edits, applied before its data lines, gave the line back already.
    if (uninstaller && package_line.empty()) return {};
    const std::string new_line = new_data_line(display_name, kind, package_line, uninstaller);
    const Path file = resolve_game_path(std::string(game_folder) + "\\" + std::string(data_file_path(kind)));

    reset_file_attributes(file);
    const std::string text = read_for_update(file);
    DataLineEdit edit = edit_data_lines(text, key, new_line, insertion_header(display_name, kind),
                                        uninstaller ? KeyLines::First : KeyLines::Every);
    if (edit.text != text) replace_file_contents(file, edit.text);
    return std::move(edit.old_lines);
}

}  // namespace vetrolet
