/*
 * Finds or makes this user's private temporary folder for the program and returns it only after
 * checking that what sits at that path is a real folder. On Windows it lives under the path
 * GetTempPathW reports and is refused when it is a reparse point. Elsewhere it is refused unless
 * it is a plain folder owned by the current user with no group or other permission bits set. Every
 * failure throws std::runtime_error with the folder and the reason.
 */
#include "platform/temp_folder.h"

#include "platform/file_system.h"
#include "platform/path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#else
#include "platform/file_system_backend.h"
#include "platform/windows_api.h"
#endif

namespace vetrolet {

#ifdef _WIN32

Path private_temp_folder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW returns 0 on failure, and the size it needs when the buffer is too small, so a
    // length over MAX_PATH means temp holds no usable path.
    if (length == 0 || length > MAX_PATH) {
        throw std::runtime_error("the temporary folder is unknown: " + system_files::windows_error_text(::GetLastError()));
    }
    // The returned length leaves out the terminating null, so the wstring holds exactly the path.
    const Path folder = Path::from_native(std::wstring(temp, length)) / "vetrolet";
    // EEXIST is let through because an existing folder is accepted here and checked below.
    if (file_system().make_folder(folder, 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot create the temporary folder " + folder.string() + ": " + error_text());
    }
    const DWORD attributes = ::GetFileAttributesW(folder.native().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throw std::runtime_error("cannot use the temporary folder " + folder.string() + ": " +
                                 system_files::windows_error_text(::GetLastError()));
    }
    // A reparse point is refused even when it is also marked as a directory.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        throw std::runtime_error("the temporary folder " + folder.string() + " is " +
                                 ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? "a link" : "not a folder") +
                                 "; remove it and try again");
    }
    return folder;
}

#else

Path private_temp_folder() {
    Path folder;
    // An empty value counts as unset, so it falls back to the TMPDIR branch.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        folder = Path(runtime) / "vetrolet";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        // The uid in the name keeps users sharing one /tmp apart.
        folder = Path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / ("vetrolet-" + std::to_string(::getuid()));
    }
    // Mode 0700 only applies when the folder is made now. An existing folder keeps its own mode,
    // which is why it is checked below.
    if (file_system().make_folder(folder, 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot create the temporary folder " + folder.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    // lstat rather than stat reports a symlink itself, so a link here fails S_ISDIR instead of
    // passing as its target.
    if (::lstat(folder.native().c_str(), &st) != 0) {
        throw std::runtime_error("cannot use the temporary folder " + folder.string() + ": " + std::strerror(errno));
    }
    // 077 masks every group and other permission bit. For example, mode 0755 leaves 055 and is
    // refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        throw std::runtime_error("the temporary folder " + folder.string() +
                                 " is not a private folder of this user; remove it and try again");
    }
    return folder;
}

#endif

}  // namespace vetrolet
