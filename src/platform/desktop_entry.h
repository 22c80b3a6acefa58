#pragma once

// A freedesktop desktop entry that starts a program: what stands in for a shell link. Written as
//
//   [Desktop Entry]
//   Type=Application
//   Name=<name>
//   Exec=<program, quoted>
//   Path=<working folder>
//
// in UTF-8. Values are escaped as the desktop entry format asks (\\ \n \t \r, a leading blank as
// \s), and the program is quoted as one argument of Exec, so that a path with blanks, quotes,
// dollar signs or percent signs starts exactly that program.

#include <filesystem>
#include <string>

namespace vetrolet {

struct DesktopEntry {
    std::string name;  // UTF-8
    std::filesystem::path program;
    std::filesystem::path working_folder;
};

std::string desktop_entry_text(const DesktopEntry& entry);

// Writes the entry through a temporary file and a rename. Throws std::runtime_error.
void write_desktop_entry(const std::filesystem::path& file, const DesktopEntry& entry);

}  // namespace vetrolet
