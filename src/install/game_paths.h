#pragma once

// Paths in the game folder are formed the Windows way, from the folder text as the user typed it
// (Windows-1251) and the package's backslash paths, and then resolved to the file system.

#include "platform/path.h"

#include <optional>
#include <string>
#include <string_view>

namespace vetrolet {

// The folder text, a backslash and the archive path; a folder text of three characters or fewer
// is a drive root such as C:\, which already ends in a backslash, unless it is a native path.
std::string archive_path_text(std::string_view game_folder, std::string_view archive_path);

// The folder text, a backslash and the path, always.
std::string game_path_text(std::string_view game_folder, std::string_view path);

// What the install and delete buttons check before they run: the folder text is not empty and
// the folder has a readable models\gta3.img.
enum class GameFolderCheck { Ok, Empty, NoGame };
GameFolderCheck check_game_folder(std::string_view game_folder);

// The game folder that an uninstaller belongs to: the one whose Vetrolet folder holds it
// (<game>/Vetrolet/Uninstall ... .exe gives <game>, the folder's name in any letter case), when
// that folder holds the game; nothing for a file anywhere else. The path is absolute and native.
std::optional<Path> uninstaller_game_folder(const Path& uninstaller);

}  // namespace vetrolet
