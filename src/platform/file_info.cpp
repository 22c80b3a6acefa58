/*
 * Answers questions about names in the file system: a name's status with or without following
 * links, folder listings, link targets, whether two names are one file, free space, and
 * modification times in nanoseconds since 1970, through POSIX calls on one build and
 * wide-character Windows calls on the other. Each system call reports through an std::error_code
 * that it clears on success and returns a marker on failure: no_size, no_time, an empty Path or an
 * empty list. The shared part at the end builds the rest on these calls, and the throwing forms
 * wrap them in or_throw or check for FileKind::Unknown, throwing std::system_error with the
 * operation and the path. Both builds return folder listings sorted by name.
 */
#include "platform/file_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#ifdef _WIN32
#include "platform/file_system_backend.h"

#include "platform/windows_api.h"
#include <winioctl.h>

#include <cstring>
#include <utility>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace vetrolet::files {

namespace {

// Size queries return the largest u64 with ec set on failure, so callers test ec, not the value.
constexpr std::uint64_t no_size = std::numeric_limits<std::uint64_t>::max();

// errno values go into the generic category on both builds, so callers can compare them with
// std::errc.
std::error_code error_of(int value) { return {value, std::generic_category()}; }

[[noreturn]] void fail(const std::string& what, const Path& path, const std::error_code& ec) {
    throw std::system_error(ec, "cannot " + what + " " + path.utf8());
}

// The throwing form of an error-code operation.
template <typename Call>
auto or_throw(const std::string& what, const Path& path, Call call) {
    // Runs call with a local code and throws when it is set; file_size's form fails with "cannot
    // read the size of <path>".
    std::error_code ec;
    auto result = call(ec);
    if (ec) fail(what, path, ec);
    return result;
}

}  // namespace

#ifndef _WIN32

namespace {

// ENOTDIR counts as missing: "a/b" when a is a file names nothing.
bool is_not_found(int error) { return error == ENOENT || error == ENOTDIR; }

FileStatus status_of(const struct stat& st) {
    FileStatus s;
    if (S_ISREG(st.st_mode)) {
        s.kind = FileKind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        s.kind = FileKind::Folder;
    } else if (S_ISLNK(st.st_mode)) {
        s.kind = FileKind::Link;
    } else {
        s.kind = FileKind::Other;
    }
    // A link's lstat size is the length of its target text; folders and other kinds keep size 0.
    if (s.kind == FileKind::Regular || s.kind == FileKind::Link) s.size = static_cast<std::uint64_t>(st.st_size);
    // 07777 keeps the setuid, setgid and sticky bits along with the nine permission bits.
    s.mode = static_cast<unsigned>(st.st_mode) & 07777u;
    return s;
}

FileStatus status_by(int (*look)(const char*, struct stat*), const Path& path, std::error_code& ec) {
    struct stat st {};
    if (look(path.native().c_str(), &st) != 0) {
        const int error = errno;
        ec = error_of(error);
        // Both kinds come back with ec set; the throwing status forms throw only for Unknown, so a
        // missing name is an answer.
        return {is_not_found(error) ? FileKind::NotFound : FileKind::Unknown, 0, 0};
    }
    ec.clear();
    return status_of(st);
}

// Passed to status_by as function pointers so one routine serves both: stat follows a link, lstat
// describes the link.
int stat_following(const char* name, struct stat* st) { return ::stat(name, st); }
int stat_of_link(const char* name, struct stat* st) { return ::lstat(name, st); }

// Closes a folder stream on every path.
struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using FolderStream = std::unique_ptr<DIR, FolderCloser>;

bool is_dot_or_dot_dot(const char* name) {
    // name[2] is read only when name[1] is '.', so a one-character name is never read past its
    // zero.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads one entry other than "." and "..": false at the end or on an error, which `ec` tells.
bool next_entry(DIR* dir, std::string& name, std::error_code& ec) {
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared first, tells
        // them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) ec = error_of(errno);
            return false;
        }
        if (is_dot_or_dot_dot(entry->d_name)) continue;
        name = entry->d_name;
        return true;
    }
}

}  // namespace

FileStatus status(const Path& path, std::error_code& ec) { return status_by(stat_following, path, ec); }

FileStatus link_status(const Path& path, std::error_code& ec) { return status_by(stat_of_link, path, ec); }

Path current_folder(std::error_code& ec) {
    // The buffer doubles on ERANGE: 256, 512, 1024 and so on until the path fits.
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            // getcwd writes a zero-terminated name into a larger buffer; the text ends at the
            // first zero.
            buffer.resize(buffer.find('\0'));
            ec.clear();
            return Path::from_native(buffer);
        }
        if (errno != ERANGE) {
            ec = error_of(errno);
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

Path canonical(const Path& path, std::error_code& ec) {
    // absolute refuses an empty path with EINVAL before realpath is reached.
    const Path whole = absolute(path, ec);
    if (ec) return {};
    // realpath with no buffer allocates one of the length needed.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(whole.native().c_str(), nullptr), &std::free);
    if (!real) {
        ec = error_of(errno);
        return {};
    }
    ec.clear();
    return Path::from_native(real.get());
}

std::vector<Path> list_folder(const Path& folder, std::error_code& ec) {
    // FolderStream closes the stream on each return, the early error one included.
    const FolderStream dir(::opendir(folder.native().c_str()));
    if (!dir) {
        ec = error_of(errno);
        return {};
    }
    ec.clear();
    std::vector<std::string> names;
    std::string name;
    while (next_entry(dir.get(), name, ec)) names.push_back(name);
    // A read error partway through discards the names already read.
    if (ec) return {};
    // Sorted so the order does not depend on the order readdir returns.
    std::sort(names.begin(), names.end());
    std::vector<Path> entries;
    entries.reserve(names.size());
    for (const std::string& n : names) entries.push_back(folder / Path::from_native(n));
    return entries;
}

bool folder_is_empty(const Path& folder, std::error_code& ec) {
    const FolderStream dir(::opendir(folder.native().c_str()));
    if (!dir) {
        ec = error_of(errno);
        return false;
    }
    ec.clear();
    std::string name;
    // At most one entry is read; an error leaves the answer false with ec set.
    const bool any = next_entry(dir.get(), name, ec);
    return !any && !ec;
}

Path read_link(const Path& link, std::error_code& ec) {
    std::string buffer(256, '\0');
    for (;;) {
        // readlink returns how many bytes it wrote and adds no terminating zero.
        const ssize_t length = ::readlink(link.native().c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            ec = error_of(errno);
            return {};
        }
        // A target that fills the buffer may have been cut short.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            ec.clear();
            return Path::from_native(buffer);
        }
        // The target may have been cut short, so the buffer is doubled and the link read again.
        buffer.resize(buffer.size() * 2);
    }
}

bool same_file(const Path& a, const Path& b, std::error_code& ec) {
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so a link and its target are the same file; ec takes the errno of
    // whichever stat failed.
    if (::stat(a.native().c_str(), &sa) != 0 || ::stat(b.native().c_str(), &sb) != 0) {
        ec = error_of(errno);
        return false;
    }
    ec.clear();
    // A device and inode number pair identifies one file.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::uint64_t free_space(const Path& path, std::error_code& ec) {
    struct statvfs fs {};
    if (::statvfs(path.native().c_str(), &fs) != 0) {
        ec = error_of(errno);
        return no_size;
    }
    ec.clear();
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize bytes.
    return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

FileTime last_write_time(const Path& path, std::error_code& ec) {
    struct stat st {};
    if (::stat(path.native().c_str(), &st) != 0) {
        ec = error_of(errno);
        return no_time;
    }
    FileTime time = 0;
    // tv_sec 1 and tv_nsec 5 give 1000000005; a product or sum past FileTime's range fails with
    // EOVERFLOW and no_time.
    if (__builtin_mul_overflow(static_cast<FileTime>(st.st_mtim.tv_sec), FileTime{1'000'000'000}, &time) ||
        __builtin_add_overflow(time, static_cast<FileTime>(st.st_mtim.tv_nsec), &time)) {
        ec = error_of(EOVERFLOW);
        return no_time;
    }
    ec.clear();
    return time;
}

void set_last_write_time(const Path& path, FileTime time, std::error_code& ec) {
    constexpr FileTime second = 1'000'000'000;
    // Whole seconds rounded down, so that the nanoseconds are never negative.
    FileTime seconds = time / second;
    FileTime nanoseconds = time % second;
    // time -1 gives seconds 0 and nanoseconds -1, moved to seconds -1 and 999999999, the form
    // timespec needs.
    if (nanoseconds < 0) {
        seconds -= 1;
        nanoseconds += second;
    }
    struct timespec times[2] {};
    // UTIME_OMIT leaves the access time as it is; flags 0 makes utimensat follow a link.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(nanoseconds);
    if (::utimensat(AT_FDCWD, path.native().c_str(), times, 0) != 0) {
        ec = error_of(errno);
        return;
    }
    ec.clear();
}

bool own_read_only_file(const Path& file) {
    struct stat st {};
    // True when the name is a regular file owned by the effective user, who may read it.
    return ::stat(file.native().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & S_IRUSR) != 0;
}

// Making a file in a folder needs write and search permission on it; access checks them for the
// real user and group IDs.
bool can_make_files_in(const Path& folder) { return ::access(folder.native().c_str(), W_OK | X_OK) == 0; }

#else

// Windows: the wide-character calls on Path::native(). A name is looked at through a handle
// opened for its attributes only, sharing everything, with backup semantics so that folders open
// too. A reparse point that is a symbolic link or a junction is a link; links to folders are
// followed as links to files are. Windows has no permission bits: a file's are 0666, or 0444 with
// the read-only attribute; a folder's and a link's 0777.

namespace {

bool is_not_found(int error) { return error == ENOENT || error == ENOTDIR; }

// Windows codes go through system_files::errno_of, so is_not_found and callers see the same codes
// as on the other build.
std::error_code windows_error(DWORD code) { return error_of(system_files::errno_of(code)); }
std::error_code last_windows_error() { return windows_error(::GetLastError()); }

// A handle closed on every path.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    // An invalid handle is never closed, so a failed CreateFileW can be wrapped as it is.
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A name opened only to look at it must not keep others from reading, writing or deleting it.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a name to look at it: what a link points to when `follow`, else the link itself.
HANDLE open_to_look(const Path& path, bool follow, DWORD access = FILE_READ_ATTRIBUTES) {
    // Backup semantics lets folders open; FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead
    // of its target.
    return ::CreateFileW(path.native().c_str(), access, SHARE_ALL, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// Symbolic links and junctions, whose tag is the mount point one, both count as links.
bool is_link_tag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

// The text of the link open in `handle`: false with `ec` set when it is no link.
bool link_target(HANDLE handle, std::wstring& target, std::error_code& ec) {
    // A reparse point holds at most 16 KB.
    std::vector<unsigned char> data(16 * 1024);
    DWORD got = 0;
    if (!::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()), &got,
                           nullptr)) {
        ec = last_windows_error();
        return false;
    }
    // memcpy reads an unaligned u16 from the reply.
    const auto u16_at = [&](std::size_t at) {
        std::uint16_t value = 0;
        std::memcpy(&value, data.data() + at, sizeof value);
        return std::size_t{value};
    };
    // Tag (4), data length (2), reserved (2); then the offsets and lengths in bytes of the
    // substitute and the print name (2 each), the flags of a symbolic link (4), and the names.
    std::uint32_t tag = 0;
    if (got >= 4) std::memcpy(&tag, data.data(), sizeof tag);
    // A symbolic link's names start after 20 header bytes because of its 4 flag bytes; a
    // junction's after 16.
    const std::size_t names = tag == IO_REPARSE_TAG_SYMLINK ? 20 : 16;
    // A reply shorter than its header is refused before any offset is read from it.
    if (!is_link_tag(tag) || got < names) {
        ec = error_of(EINVAL);
        return false;
    }
    // The print name is preferred; when it is empty, the substitute name is used and its system
    // prefix stripped below.
    std::size_t offset = u16_at(12), length = u16_at(14);
    bool substitute = false;
    if (length == 0) {
        offset = u16_at(8);
        length = u16_at(10);
        substitute = true;
    }
    // The name must lie inside the reply and be whole UTF-16 units: a junction with offset 0 and
    // length 12 needs at least 28 bytes.
    if (names + offset + length > got || length % 2 != 0) {
        ec = error_of(EINVAL);
        return false;
    }
    target.assign(length / 2, L'\0');
    std::memcpy(target.data(), data.data() + names + offset, length);
    // The substitute name is the system's: "\??\C:\x".
    if (substitute && target.rfind(L"\\??\\", 0) == 0) target.erase(0, 4);
    ec.clear();
    return true;
}

FileStatus status_by(const Path& path, bool follow, std::error_code& ec) {
    const Handle handle(open_to_look(path, follow));
    BY_HANDLE_FILE_INFORMATION info{};
    // GetFileInformationByHandle is only asked about disk files; pipes and devices skip it and
    // become Other below.
    if (!handle || (::GetFileType(handle.get()) == FILE_TYPE_DISK && !::GetFileInformationByHandle(handle.get(), &info))) {
        ec = last_windows_error();
        return {is_not_found(ec.value()) ? FileKind::NotFound : FileKind::Unknown, 0, 0};
    }
    ec.clear();
    FileStatus s;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    std::wstring target;
    std::error_code link_ec;
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK) {
        s.kind = FileKind::Other;
    } else if (!follow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
               ::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag) && is_link_tag(tag.ReparseTag)) {
        s.kind = FileKind::Link;
        s.mode = 0777;
        // As lstat gives on the other build, a link's size is the length of its target text, here
        // in UTF-8; it stays 0 when the target cannot be read.
        if (link_target(handle.get(), target, link_ec)) s.size = Path::from_native(target).utf8().size();
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        s.kind = FileKind::Folder;
        s.mode = 0777;
    } else {
        s.kind = FileKind::Regular;
        s.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        s.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    }
    return s;
}

// One entry after another, without "." and "..", as the system finds them.
template <typename Visit>
void each_entry(const Path& folder, std::error_code& ec, Visit visit) {
    // A name that is no folder fails with ENOTDIR before any search starts.
    const FileStatus s = status_by(folder, true, ec);
    if (ec) return;
    if (s.kind != FileKind::Folder) {
        ec = error_of(ENOTDIR);
        return;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder / "*").native().c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root holds no "." or "..": an empty one finds nothing.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) ec = windows_error(error);
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        // visit returns false to stop the search early, as folder_is_empty does after one name.
        if (name != L"." && name != L".." && !visit(name)) break;
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    // Ending on no more files is the normal end; any other code is reported.
    if (error != ERROR_NO_MORE_FILES && error != ERROR_SUCCESS) ec = windows_error(error);
    ::FindClose(search);
}

// "\\?\C:\x" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share".
std::wstring without_long_prefix(std::wstring name) {
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + name.substr(8);
    if (name.rfind(L"\\\\?\\", 0) == 0) return name.substr(4);
    return name;
}

// 100 ns ticks from 1601 to 1970.
constexpr std::int64_t TICKS_TO_1970 = 116'444'736'000'000'000;

}  // namespace

FileStatus status(const Path& path, std::error_code& ec) { return status_by(path, true, ec); }

FileStatus link_status(const Path& path, std::error_code& ec) { return status_by(path, false, ec); }

Path current_folder(std::error_code& ec) {
    for (;;) {
        // The first call gives the length with its terminating zero, the second the written length
        // without it.
        const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
        std::wstring buffer(length, L'\0');
        const DWORD written = length > 0 ? ::GetCurrentDirectoryW(length, buffer.data()) : 0;
        if (written == 0) {
            ec = last_windows_error();
            return {};
        }
        // Changed meanwhile to a longer one: ask again.
        if (written >= length) continue;
        buffer.resize(written);
        ec.clear();
        return Path::from_native(buffer);
    }
}

Path canonical(const Path& path, std::error_code& ec) {
    const Path whole = absolute(path, ec);
    if (ec) return {};
    const Handle handle(open_to_look(whole, true));
    if (!handle) {
        ec = last_windows_error();
        return {};
    }
    constexpr DWORD how = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), nullptr, 0, how);
    if (length == 0 && ::GetLastError() == ERROR_MORE_DATA) {
        // Wine names no path of over MAX_PATH characters by its handle: the file exists, and its
        // whole path, without links resolved, stands for it.
        ec.clear();
        return whole.lexically_normal();
    }
    std::wstring name(length, L'\0');
    const DWORD written = length > 0 ? ::GetFinalPathNameByHandleW(handle.get(), name.data(), length, how) : 0;
    // A name that grew between the two calls is reported as an error.
    if (written == 0 || written >= length) {
        ec = last_windows_error();
        return {};
    }
    name.resize(written);
    ec.clear();
    // The long-name prefix the call adds is removed, giving names such as "C:\x".
    return Path::from_native(without_long_prefix(name));
}

std::vector<Path> list_folder(const Path& folder, std::error_code& ec) {
    std::vector<std::pair<std::string, std::wstring>> names;
    each_entry(folder, ec, [&](const std::wstring& name) {
        names.emplace_back(Path::from_native(name).utf8(), name);
        return true;
    });
    if (ec) return {};
    // Pairs sort by their UTF-8 form first, the native name breaking ties.
    std::sort(names.begin(), names.end());
    std::vector<Path> entries;
    entries.reserve(names.size());
    for (const auto& name : names) entries.push_back(folder / Path::from_native(name.second));
    return entries;
}

bool folder_is_empty(const Path& folder, std::error_code& ec) {
    bool any = false;
    each_entry(folder, ec, [&](const std::wstring&) {
        any = true;
        return false;
    });
    return !any && !ec;
}

Path read_link(const Path& link, std::error_code& ec) {
    const Handle handle(open_to_look(link, false));
    if (!handle) {
        ec = last_windows_error();
        return {};
    }
    std::wstring target;
    if (!link_target(handle.get(), target, ec)) return {};
    return Path::from_native(target);
}

bool same_file(const Path& a, const Path& b, std::error_code& ec) {
    const Handle first(open_to_look(a, true));
    const Handle second(open_to_look(b, true));
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION other{};
    // Both names are opened following links, so a link and its target compare as the same file.
    if (!first || !second || !::GetFileInformationByHandle(first.get(), &one) || !::GetFileInformationByHandle(second.get(), &other)) {
        ec = last_windows_error();
        return false;
    }
    ec.clear();
    // The volume serial number and the 64-bit file index identify one file.
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

std::uint64_t free_space(const Path& path, std::error_code& ec) {
    // The system asks for a folder; a file's is the one it lies in.
    const FileStatus s = status(path, ec);
    if (ec) return no_size;
    // A bare file name without a folder uses the current folder ".".
    std::wstring folder = (s.kind == FileKind::Folder ? path : (path.has_parent_path() ? path.parent_path() : Path("."))).native();
    if (folder.back() != L'\\') folder += L'\\';
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) {
        ec = last_windows_error();
        return no_size;
    }
    ec.clear();
    return available.QuadPart;
}

FileTime last_write_time(const Path& path, std::error_code& ec) {
    const Handle handle(open_to_look(path, true));
    FILETIME written{};
    if (!handle || !::GetFileTime(handle.get(), nullptr, nullptr, &written)) {
        ec = last_windows_error();
        return no_time;
    }
    // FILETIME counts 100 ns ticks from 1601; TICKS_TO_1970 + 5 ticks become 500 ns after 1970.
    const auto ticks = static_cast<std::int64_t>((std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime);
    FileTime time = 0;
    if (ticks < 0 || __builtin_mul_overflow(ticks - TICKS_TO_1970, FileTime{100}, &time)) {
        ec = error_of(EOVERFLOW);
        return no_time;
    }
    ec.clear();
    return time;
}

void set_last_write_time(const Path& path, FileTime time, std::error_code& ec) {
    // Whole ticks rounded down; nothing before 1601.
    FileTime ticks = time / 100;
    // -150 ns gives ticks -1 and a remainder of -50, so ticks becomes -2, that is -200 ns, rounded
    // down.
    if (time % 100 < 0) ticks -= 1;
    ticks += TICKS_TO_1970;
    if (ticks < 0) {
        ec = error_of(EINVAL);
        return;
    }
    FILETIME written{};
    written.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks));
    written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    // Setting the time needs a handle opened for FILE_WRITE_ATTRIBUTES, not the default
    // read-attributes one.
    const Handle handle(open_to_look(path, true, FILE_WRITE_ATTRIBUTES));
    if (!handle || !::SetFileTime(handle.get(), nullptr, nullptr, &written)) {
        ec = last_windows_error();
        return;
    }
    ec.clear();
}

bool own_read_only_file(const Path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.native().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool can_make_files_in(const Path& folder) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A random probe name is created new, hidden, and deleted when closed; a name that already
        // exists is retried with another, up to 8 times, and any other error means no.
        const Path probe = folder / (".vetrolet-probe-" + system_files::random_name_part());
        const HANDLE handle = ::CreateFileW(probe.native().c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

#endif

// The system-independent part, built on the calls above.

FileStatus status(const Path& path) {
    std::error_code ec;
    const FileStatus s = status(path, ec);
    // A missing name returns with kind NotFound; only an unknown status throws.
    if (s.kind == FileKind::Unknown) fail("read the status of", path, ec);
    return s;
}

FileStatus link_status(const Path& path) {
    std::error_code ec;
    const FileStatus s = link_status(path, ec);
    if (s.kind == FileKind::Unknown) fail("read the status of", path, ec);
    return s;
}

bool exists(const Path& path, std::error_code& ec) {
    const FileStatus s = status(path, ec);
    // A known status, not found included, clears ec, so a missing name is false without an error.
    if (status_known(s)) ec.clear();
    return exists(s);
}

bool exists(const Path& path) { return exists(status(path)); }
bool is_folder(const Path& path, std::error_code& ec) { return is_folder(status(path, ec)); }
bool is_folder(const Path& path) { return is_folder(status(path)); }
bool is_regular_file(const Path& path, std::error_code& ec) { return is_regular_file(status(path, ec)); }
bool is_regular_file(const Path& path) { return is_regular_file(status(path)); }
// link_status looks at the link itself, not at what it points to.
bool is_link(const Path& path, std::error_code& ec) { return is_link(link_status(path, ec)); }
bool is_link(const Path& path) { return is_link(link_status(path)); }

std::uint64_t file_size(const Path& path, std::error_code& ec) {
    const FileStatus s = status(path, ec);
    if (ec) return no_size;
    if (s.kind == FileKind::Regular) return s.size;
    // status has followed any link, so the kinds left are a folder (EISDIR) and others such as
    // devices (ENOTSUP).
    ec = error_of(s.kind == FileKind::Folder ? EISDIR : ENOTSUP);
    return no_size;
}

std::uint64_t file_size(const Path& path) {
    return or_throw("read the size of", path, [&](std::error_code& ec) { return file_size(path, ec); });
}

Path current_folder() {
    std::error_code ec;
    Path here = current_folder(ec);
    if (ec) throw std::system_error(ec, "cannot read the current folder");
    return here;
}

Path absolute(const Path& path, std::error_code& ec) {
    // An empty name is refused with EINVAL.
    if (path.empty()) {
        ec = error_of(EINVAL);
        return {};
    }
    if (path.is_absolute()) {
        ec.clear();
        return path;
    }
#ifdef _WIN32
    // "D:x" is relative to the current folder of drive D, which the system keeps per drive.
    if (path.has_root_name()) {
        const std::wstring drive = path.root_name().native();
        // GetFullPathNameW on "D:" gives drive D's current folder.
        const DWORD length = ::GetFullPathNameW(drive.c_str(), 0, nullptr, nullptr);
        std::wstring folder(length, L'\0');
        const DWORD written = length > 0 ? ::GetFullPathNameW(drive.c_str(), length, folder.data(), nullptr) : 0;
        if (written == 0 || written >= length) {
            ec = error_of(system_files::errno_of(::GetLastError()));
            return {};
        }
        folder.resize(written);
        ec.clear();
        return Path::from_native(folder) / path.relative_path();
    }
#endif
    const Path here = current_folder(ec);
    if (ec) return {};
    // The current folder is joined to the name unchanged; "a/../b" keeps its "..".
    return here / path;
}

Path absolute(const Path& path) {
    return or_throw("make absolute the name", path, [&](std::error_code& ec) { return absolute(path, ec); });
}

Path canonical(const Path& path) {
    return or_throw("resolve", path, [&](std::error_code& ec) { return canonical(path, ec); });
}

Path weakly_canonical(const Path& path, std::error_code& ec) {
    // A name that exists is resolved whole; otherwise, for "/home/u/new/x" with only "/home/u"
    // existing, the result is canonical("/home/u") / "new" / "x".
    if (exists(status(path, ec))) return canonical(path, ec);
    // The longest head that exists...
    Path head;
    auto element = path.begin();
    for (; element != path.end(); ++element) {
        Path longer = head / *element;
        const FileStatus s = status(longer, ec);
        if (!exists(s)) {
            // A status that cannot be read, such as a permission error, fails with its ec.
            if (!status_known(s)) return {};
            break;
        }
        head = std::move(longer);
    }
    // The status of the missing element left ec set; a missing element is no failure here.
    ec.clear();
    // ... resolved, and the rest appended.
    Path result;
    // When even the first element is missing the head stays empty and the name is not resolved.
    if (!head.empty()) {
        result = canonical(head, ec);
        if (ec) return {};
    }
    for (; element != path.end(); ++element) result /= *element;
    // Normalizing removes "." and ".." from the part that was not resolved.
    return result.lexically_normal();
}

Path weakly_canonical(const Path& path) {
    return or_throw("resolve", path, [&](std::error_code& ec) { return weakly_canonical(path, ec); });
}

std::vector<Path> list_folder(const Path& folder) {
    return or_throw("list the folder", folder, [&](std::error_code& ec) { return list_folder(folder, ec); });
}

bool folder_is_empty(const Path& folder) {
    return or_throw("list the folder", folder, [&](std::error_code& ec) { return folder_is_empty(folder, ec); });
}

Path read_link(const Path& link) {
    return or_throw("read the link", link, [&](std::error_code& ec) { return read_link(link, ec); });
}

bool same_file(const Path& a, const Path& b) {
    std::error_code ec;
    const bool same = same_file(a, b, ec);
    // Both names go into the message, since either stat may have failed.
    if (ec) throw std::system_error(ec, "cannot compare " + a.utf8() + " with " + b.utf8());
    return same;
}

std::uint64_t free_space(const Path& path) {
    return or_throw("read the free space of", path, [&](std::error_code& ec) { return free_space(path, ec); });
}

FileTime last_write_time(const Path& path) {
    return or_throw("read the time of", path, [&](std::error_code& ec) { return last_write_time(path, ec); });
}

void set_last_write_time(const Path& path, FileTime time) {
    std::error_code ec;
    set_last_write_time(path, time, ec);
    if (ec) fail("set the time of", path, ec);
}

}  // namespace vetrolet::files
