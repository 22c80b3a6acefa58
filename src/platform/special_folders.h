#pragma once

#include "platform/path.h"

#include <string_view>

namespace vetrolet {

// The user's folders that the Windows shell calls special folders. On Windows they are the
// shell's own known folders (FOLDERID_Programs, FOLDERID_Desktop, FOLDERID_Favorites); a
// freedesktop system has them as:
//   Programs   $XDG_DATA_HOME/applications (default ~/.local/share/applications), where menu
//              entries live;
//   Desktop    XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else
//              ~/Desktop;
//   Favorites  ~/Favorites.
enum class SpecialFolder { Programs, Desktop, Favorites };

// The folder's path; with `create` it is made, with its parents, when missing. Throws
// std::runtime_error when the home folder is unknown, the shell does not know the folder, or the
// folder cannot be made.
Path special_folder(SpecialFolder which, bool create);

#ifdef _WIN32
// The program's folder among the user's own data that stays on this computer,
// %LOCALAPPDATA%\Vetrolet (FOLDERID_LocalAppData): only this user may read it. Not made here.
// Throws std::runtime_error when the shell does not know the user's data folder.
Path private_data_folder();
#else
// The desktop folder named by the text of a user-dirs.dirs file, or empty when the text names
// none. Only "$HOME/..." and absolute paths count, as the file's format allows.
Path desktop_dir_from_user_dirs(std::string_view text, const Path& home);
#endif

}  // namespace vetrolet
