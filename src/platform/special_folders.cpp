/*
 * Finds the user's shell-style folders: on Windows by asking the shell for its known folders,
 * elsewhere by freedesktop conventions built on the home folder and the XDG variables. On Windows,
 * special_folder and private_data_folder both go through known_folder, which lets the shell create
 * the folder when asked. Elsewhere, special_folder builds the path from home_folder and
 * xdg_folder, reads the desktop from user-dirs.dirs through desktop_dir_from_user_dirs, and makes
 * the folder itself with make_folders when asked.
 */
#include "platform/special_folders.h"

#include "platform/file_info.h"
#include "platform/file_system.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#else
#include "platform/file_system_backend.h"
#include "platform/windows_api.h"
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#endif

namespace vetrolet {

#ifdef _WIN32

namespace {

// A known folder of the user; with `create` the shell makes it when missing, without it the
// folder's path is given whether or not the folder is there, as on Linux.
Path known_folder(const KNOWNFOLDERID& id, const char* name, bool create) {
    wchar_t* text = nullptr;
    // KF_FLAG_DONT_VERIFY gives the path without checking that the folder is there.
    const DWORD flags = static_cast<DWORD>(create ? KF_FLAG_CREATE : KF_FLAG_DONT_VERIFY);
    const HRESULT result = ::SHGetKnownFolderPath(id, flags, nullptr, &text);
    const std::wstring found = SUCCEEDED(result) && text != nullptr ? std::wstring(text) : std::wstring();
    ::CoTaskMemFree(text);
    // An empty path counts as a failure as well as a failing result.
    if (FAILED(result) || found.empty()) {
        throw std::runtime_error(std::string("the ") + name + " folder is unknown: " +
                                 system_files::windows_error_text(static_cast<unsigned long>(result)));
    }
    return Path::from_native(found);
}

}  // namespace

Path special_folder(SpecialFolder which, bool create) {
    switch (which) {
    case SpecialFolder::Programs: return known_folder(FOLDERID_Programs, "Programs", create);
    case SpecialFolder::Desktop: return known_folder(FOLDERID_Desktop, "Desktop", create);
    case SpecialFolder::Favorites: return known_folder(FOLDERID_Favorites, "Favorites", create);
    }
    // Reached only for a value outside the enumeration, such as a cast integer.
    throw std::logic_error("no such special folder");
}

// Asks without create, so the path is given whether or not the folder exists.
Path private_data_folder() { return known_folder(FOLDERID_LocalAppData, "local application data", false) / "Vetrolet"; }

#else

namespace {

Path home_folder() {
    // HOME counts only when it is absolute; otherwise the password entry of the current user id
    // supplies the home folder.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return Path(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir == '/') {
        return Path(pw->pw_dir);
    }
    throw std::runtime_error("the home folder is unknown (HOME is not set)");
}

// An XDG base folder: the variable when it holds an absolute path, else the default below home.
Path xdg_folder(const char* variable, const char* below_home) {
    // A relative value is ignored: XDG_DATA_HOME=data gives ~/.local/share.
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return Path(value);
    return home_folder() / below_home;
}

Path desktop_folder() {
    const Path home = home_folder();
    std::string text;
    // Any failure to read the file, or a file naming no usable desktop, falls back to ~/Desktop.
    if (read_whole_file(xdg_folder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", text) == WholeFileResult::Read) {
        if (Path named = desktop_dir_from_user_dirs(text, home); !named.empty()) return named;
    }
    return home / "Desktop";
}

}  // namespace

// Every matching line overwrites found, so the last XDG_DESKTOP_DIR line wins; the line may start
// with spaces or tabs, but the quote must follow the '=' directly.
Path desktop_dir_from_user_dirs(std::string_view text, const Path& home) {
    Path found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        constexpr std::string_view key = "XDG_DESKTOP_DIR=\"";
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        // The value is shell-quoted: a backslash escapes the next character.
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A backslash at the very end of the line is kept as a plain character.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // A value without its closing quote is ignored, and any earlier match stays.
        if (!closed) continue;
        // "$HOME/Desktop" gives home/Desktop, and "$HOME" alone gives home joined with an empty
        // rest; "$HOMEX" matches neither branch and is ignored.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            found = home / value.substr(value.size() > 5 ? 6 : 5);
        } else if (!value.empty() && value.front() == '/') {
            found = Path(value);
        }
    }
    return found.lexically_normal();
}

Path special_folder(SpecialFolder which, bool create) {
    Path folder;
    switch (which) {
    case SpecialFolder::Programs: folder = xdg_folder("XDG_DATA_HOME", ".local/share") / "applications"; break;
    case SpecialFolder::Desktop: folder = desktop_folder(); break;
    case SpecialFolder::Favorites: folder = home_folder() / "Favorites"; break;
    }
    // The folder is tested after make_folders, so any case that leaves no folder there throws
    // here.
    if (create) {
        make_folders(folder);
        if (!files::is_folder(folder)) throw std::runtime_error("cannot create the folder " + folder.string());
    }
    return folder;
}

#endif

}  // namespace vetrolet
