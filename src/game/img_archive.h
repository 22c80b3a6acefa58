#pragma once

// TODO(game files): implement in img_archive.cpp; the format description goes here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vetrolet {

inline constexpr std::size_t IMG_SECTOR = 2048;

// The entry's whole sectors, zero fill included; empty optional when no record matches.
// Throws GameFileError when the archive cannot be opened or its directory is damaged.
std::optional<std::string> img_read_entry(const std::filesystem::path& archive, std::string_view entry_name);

// Replaces the named entry's data, or adds the entry. Throws GameFileError.
void img_write_entry(const std::filesystem::path& archive, std::string_view entry_name, std::string_view data);

// Takes the named record out of the directory; false when no record matched (nothing changed).
// Throws GameFileError.
bool img_remove_entry(const std::filesystem::path& archive, std::string_view entry_name);

}  // namespace vetrolet
