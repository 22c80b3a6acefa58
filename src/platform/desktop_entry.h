#pragma once

// A freedesktop desktop entry that starts a program: what stands in for a shell link. Written as
//
//   [Desktop Entry]
//   Type=Application
//   Name=<name>
//   Exec=<program, quoted>
//   Icon=<icon>                (only when there is one)
//   Path=<working folder>
//
// in UTF-8. Values are escaped as the desktop entry format asks (\\ \n \t \r, a leading blank as
// \s), and the program is quoted as one argument of Exec, so that a path with blanks, quotes,
// dollar signs or percent signs starts exactly that program.

#include "platform/path.h"

#include <filesystem>
#include <string>
#include <utility>

namespace vetrolet {

struct DesktopEntry {
    DesktopEntry(std::string entry_name, Path entry_program, Path entry_working_folder, std::string entry_icon = {})
        : name(std::move(entry_name)),
          program(std::move(entry_program)),
          working_folder(std::move(entry_working_folder)),
          icon(std::move(entry_icon)) {}
    // Names held as std::filesystem::path or as texts, while code and tests still hold them so.
    DesktopEntry(std::string entry_name, const std::filesystem::path& entry_program,
                 const std::filesystem::path& entry_working_folder, std::string entry_icon = {})
        : DesktopEntry(std::move(entry_name), Path(entry_program), Path(entry_working_folder), std::move(entry_icon)) {}

    std::string name;  // UTF-8
    Path program;
    Path working_folder;
    std::string icon;  // a themed icon's name or an absolute file; empty for none
};

std::string desktop_entry_text(const DesktopEntry& entry);

// Writes the entry through a temporary file and a rename. Throws std::runtime_error.
void write_desktop_entry(const Path& file, const DesktopEntry& entry);

// Whether `entry_file` is a desktop entry whose Exec starts exactly `program` (as a path, the
// same element by element), with or without arguments after it. Reads the Exec key of the
// [Desktop Entry] group, undoes the escapes of a string value, the quoting of the program and
// doubled percent signs; a program that is not quoted must hold none of the characters that ask
// for quotes. Anything it cannot read or make sense of is false: a missing or unreadable file,
// another file format, no Exec or two of them, a field code in the program, broken quoting.
// A program named otherwise that is the same existing file counts as it.
bool desktop_entry_starts(const Path& entry_file, const Path& program);
// The same for a program named by a text.
inline bool desktop_entry_starts(const Path& entry_file, const char* program) {
    return desktop_entry_starts(entry_file, Path(program));
}

// A freedesktop desktop entry that opens an address: what stands in for an internet shortcut.
// Written as
//
//   [Desktop Entry]
//   Type=Link
//   Name=<name>
//   URL=<address>
//   Icon=<icon>                (only when there is one)
//
// in UTF-8, its values escaped as those of a program's entry.
struct DesktopLink {
    std::string name;  // UTF-8
    std::string url;
    std::string icon = {};  // a themed icon's name or an absolute file; empty for none
};

std::string desktop_link_text(const DesktopLink& link);

// Writes the entry through a temporary file and a rename, executable by its owner: desktops that
// show the files of the desktop folder open an entry there only when it is, as one the user
// trusts. Throws std::runtime_error.
void write_desktop_link(const Path& file, const DesktopLink& link);

}  // namespace vetrolet
