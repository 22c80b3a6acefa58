#pragma once

// A shortcut in the Start menu that starts a program in a working folder: what the install leaves
// for its uninstaller. Its form is the system's own.
//
// Linux: a freedesktop desktop entry, "<name>.desktop" (platform/desktop_entry.h):
//
//   [Desktop Entry]
//   Type=Application
//   Name=<name>
//   Exec=<program, quoted>
//   Icon=<icon>                (only when there is one)
//   Path=<working folder>
//
// Windows: a shell link, "<name>.lnk", made by the shell's own link object (IShellLinkW, saved
// through IPersistFile) with the program as its target and the working folder; no arguments and
// no description. It has no icon of its own, so the shell shows the program's.

#include "platform/path.h"

#include <string>

namespace vetrolet {

struct ProgramShortcut {
    std::string name;  // UTF-8; what a desktop entry shows (a shell link shows its file's name)
    Path program;
    Path working_folder;
    std::string icon = {};  // Linux: a themed icon's name or an absolute file; empty for none
};

// How a shortcut's file name ends: ".desktop" or ".lnk".
extern const char* const kShortcutExtension;

// Writes the shortcut through a temporary file beside it and a rename, so that `file` is always
// either wholly old or wholly new. Throws std::runtime_error naming the file.
void write_program_shortcut(const Path& file, const ProgramShortcut& shortcut);

// Whether `file` is a shortcut that starts `program`. Anything unreadable is false: a missing
// file, an empty or damaged one, another kind of file. Linux: desktop_entry_starts. Windows: the
// link's target names the program, ignoring letter case as the system does, or is the same file
// under another name.
bool shortcut_starts(const Path& file, const Path& program);

}  // namespace vetrolet
