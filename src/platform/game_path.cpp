/*
 * Turns Windows-style game paths into file-system paths, and clears what stops a file from being
 * written. On Windows the system does most of the work: the text is only converted from
 * Windows-1251, and names already ignore case. Elsewhere, resolve_game_path maps a drive letter
 * through the prefix from wine_prefix. It then builds the path one component at a time with
 * child_ignoring_case, which tries the exact name with lstat before it scans the folder. Outside
 * Windows, reset_file_attributes works on permission bits rather than Windows attributes.
 */
#include "platform/game_path.h"

#include "platform/file_info.h"
#include "platform/file_system.h"

#include "platform/ascii.h"
#include "platform/cp1251.h"

#include <cstdlib>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#else
#include "platform/windows_api.h"
#endif

namespace vetrolet {

bool starts_with_drive(std::string_view path) {
    // Only ASCII letters count as drives, so "1:" or a lone "C" gives false.
    return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

#ifdef _WIN32

Path resolve_game_path(std::string_view windows_path) { return Path::from_cp1251(windows_path); }

Path child_ignoring_case(const Path& folder, std::string_view component) { return folder / component; }

bool reset_file_attributes(const Path& file) {
    const std::wstring name = file.native();
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    // A missing file or a folder counts as success, so the caller goes on.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    // These three make Windows refuse to write, replace or delete a file.
    constexpr DWORD BARRING = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((attributes & BARRING) == 0) return true;
    // Only these can be set by name; the rest (compressed, encrypted, sparse...) stay as they are.
    constexpr DWORD SETTABLE = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                               FILE_ATTRIBUTE_TEMPORARY;
    const DWORD kept = attributes & SETTABLE;
    // When none of the settable attributes was set, FILE_ATTRIBUTE_NORMAL is passed instead, which
    // still clears the three barring ones.
    return ::SetFileAttributesW(name.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL) != 0;
}

#else

Path wine_prefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') return Path(prefix);
    const char* home = std::getenv("HOME");
    return Path(home != nullptr ? home : "") / ".wine";
}

Path child_ignoring_case(const Path& folder, std::string_view component) {
    Path exact = folder / component;
    struct stat st {};
    // lstat also succeeds on a dangling link, so such a link keeps its exact name rather than a
    // case-insensitive match.
    if (::lstat(exact.native().c_str(), &st) == 0) return exact;
    // Read with readdir: this runs for every component of every path an install forms and for
    // every place the game is looked for, in folders of thousands of entries.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.native().c_str());
    // A folder that cannot be read leaves the name as written.
    if (dir == nullptr) return exact;
    while (const dirent* entry = ::readdir(dir)) {
        if (equal_ignoring_ascii_case(entry->d_name, component)) {
            exact = folder / entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return exact;
}

Path resolve_game_path(std::string_view windows_path) {
    std::string text = cp1251_to_utf8(windows_path);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    Path result;
    std::string_view rest = text;
    if (starts_with_drive(text)) {
        // OR with 0x20 lowers an ASCII letter: "C:\Games" gives 'c' and dosdevices/c:.
        const char drive = static_cast<char>(text[0] | 0x20);
        const Path prefix = wine_prefix();
        result = prefix / "dosdevices" / (std::string(1, drive) + ":");
        std::error_code ec;
        // Falls back to drive_c only for drive C, and only when dosdevices/c: is missing.
        if (drive == 'c' && !files::exists(result, ec) && files::is_folder(prefix / "drive_c", ec)) result = prefix / "drive_c";
        rest.remove_prefix(2);
    } else if (!text.empty() && text[0] == '/') {
        result = Path("/");
    }
    std::size_t pos = 0;
    while (pos < rest.size()) {
        const std::size_t end = std::min(rest.find('/', pos), rest.size());
        const std::string component(rest.substr(pos, end - pos));
        pos = end + 1;
        if (component.empty() || component == ".") continue;
        // ".." is appended without a lookup, since no folder entry could match it.
        result = component == ".." ? result / component : child_ignoring_case(result, component);
    }
    return result;
}

bool reset_file_attributes(const Path& file) {
    std::error_code ec;
    const files::FileStatus st = files::status(file, ec);
    if (ec || !files::exists(st)) return true;
    // An owner write bit already set means nothing to change; otherwise mode 0444, for example,
    // becomes 0644.
    if ((st.mode & 0200) != 0) return true;
    return file_system().set_mode(file, (st.mode | 0200) & 07777) == 0;
}

#endif

}  // namespace vetrolet
