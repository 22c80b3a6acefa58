#include "platform/file_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace vetrolet::files {

namespace {

constexpr std::uint64_t no_size = std::numeric_limits<std::uint64_t>::max();

std::error_code error_of(int value) { return {value, std::generic_category()}; }

[[noreturn]] void fail(const std::string& what, const Path& path, const std::error_code& ec) {
    throw std::system_error(ec, "cannot " + what + " " + path.utf8());
}

// The throwing form of an error-code operation.
template <typename Call>
auto or_throw(const std::string& what, const Path& path, Call call) {
    std::error_code ec;
    auto result = call(ec);
    if (ec) fail(what, path, ec);
    return result;
}

}  // namespace

#ifndef _WIN32

namespace {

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
    if (s.kind == FileKind::Regular || s.kind == FileKind::Link) s.size = static_cast<std::uint64_t>(st.st_size);
    s.mode = static_cast<unsigned>(st.st_mode) & 07777u;
    return s;
}

FileStatus status_by(int (*look)(const char*, struct stat*), const Path& path, std::error_code& ec) {
    struct stat st {};
    if (look(path.native().c_str(), &st) != 0) {
        const int error = errno;
        ec = error_of(error);
        return {is_not_found(error) ? FileKind::NotFound : FileKind::Unknown, 0, 0};
    }
    ec.clear();
    return status_of(st);
}

int stat_following(const char* name, struct stat* st) { return ::stat(name, st); }
int stat_of_link(const char* name, struct stat* st) { return ::lstat(name, st); }

// Closes a folder stream on every path.
struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using FolderStream = std::unique_ptr<DIR, FolderCloser>;

bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads one entry other than "." and "..": false at the end or on an error, which `ec` tells.
bool next_entry(DIR* dir, std::string& name, std::error_code& ec) {
    for (;;) {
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

std::uint64_t file_size(const Path& path, std::error_code& ec) {
    const FileStatus s = status(path, ec);
    if (ec) return no_size;
    if (s.kind == FileKind::Regular) return s.size;
    ec = error_of(s.kind == FileKind::Folder ? EISDIR : ENOTSUP);
    return no_size;
}

Path current_folder(std::error_code& ec) {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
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
    const FolderStream dir(::opendir(folder.native().c_str()));
    if (!dir) {
        ec = error_of(errno);
        return {};
    }
    ec.clear();
    std::vector<std::string> names;
    std::string name;
    while (next_entry(dir.get(), name, ec)) names.push_back(name);
    if (ec) return {};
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
    const bool any = next_entry(dir.get(), name, ec);
    return !any && !ec;
}

Path read_link(const Path& link, std::error_code& ec) {
    std::string buffer(256, '\0');
    for (;;) {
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
        buffer.resize(buffer.size() * 2);
    }
}

bool same_file(const Path& a, const Path& b, std::error_code& ec) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.native().c_str(), &sa) != 0 || ::stat(b.native().c_str(), &sb) != 0) {
        ec = error_of(errno);
        return false;
    }
    ec.clear();
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::uint64_t free_space(const Path& path, std::error_code& ec) {
    struct statvfs fs {};
    if (::statvfs(path.native().c_str(), &fs) != 0) {
        ec = error_of(errno);
        return no_size;
    }
    ec.clear();
    return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

FileTime last_write_time(const Path& path, std::error_code& ec) {
    struct stat st {};
    if (::stat(path.native().c_str(), &st) != 0) {
        ec = error_of(errno);
        return no_time;
    }
    FileTime time = 0;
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
    if (nanoseconds < 0) {
        seconds -= 1;
        nanoseconds += second;
    }
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(nanoseconds);
    if (::utimensat(AT_FDCWD, path.native().c_str(), times, 0) != 0) {
        ec = error_of(errno);
        return;
    }
    ec.clear();
}

#else
// TODO(windows): the same over the wide-character calls, with names from Path::native():
// GetFileAttributesExW / FindFirstFileExW for status (a reparse point is a link), GetFullPathNameW
// for absolute, GetFinalPathNameByHandleW for canonical, FindFirstFileW / FindNextFileW for
// list_folder, DeviceIoControl(FSCTL_GET_REPARSE_POINT) for read_link, the volume serial and file
// index for same_file, GetDiskFreeSpaceExW, GetFileTime / SetFileTime (100 ns since 1601), and
// GetLastError() mapped to the generic error codes.
#error "vetrolet::files has no Windows implementation yet"
#endif

// The system-independent part, built on the calls above.

FileStatus status(const Path& path) {
    std::error_code ec;
    const FileStatus s = status(path, ec);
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
    if (status_known(s)) ec.clear();
    return exists(s);
}

bool exists(const Path& path) { return exists(status(path)); }
bool is_folder(const Path& path, std::error_code& ec) { return is_folder(status(path, ec)); }
bool is_folder(const Path& path) { return is_folder(status(path)); }
bool is_regular_file(const Path& path, std::error_code& ec) { return is_regular_file(status(path, ec)); }
bool is_regular_file(const Path& path) { return is_regular_file(status(path)); }
bool is_link(const Path& path, std::error_code& ec) { return is_link(link_status(path, ec)); }
bool is_link(const Path& path) { return is_link(link_status(path)); }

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
    if (path.empty()) {
        ec = error_of(EINVAL);
        return {};
    }
    if (path.is_absolute()) {
        ec.clear();
        return path;
    }
    const Path here = current_folder(ec);
    if (ec) return {};
    return here / path;
}

Path absolute(const Path& path) {
    return or_throw("make absolute the name", path, [&](std::error_code& ec) { return absolute(path, ec); });
}

Path canonical(const Path& path) {
    return or_throw("resolve", path, [&](std::error_code& ec) { return canonical(path, ec); });
}

Path weakly_canonical(const Path& path, std::error_code& ec) {
    if (exists(status(path, ec))) return canonical(path, ec);
    // The longest head that exists...
    Path head;
    auto element = path.begin();
    for (; element != path.end(); ++element) {
        Path longer = head / *element;
        const FileStatus s = status(longer, ec);
        if (!exists(s)) {
            if (!status_known(s)) return {};
            break;
        }
        head = std::move(longer);
    }
    ec.clear();
    // ... resolved, and the rest appended.
    Path result;
    if (!head.empty()) {
        result = canonical(head, ec);
        if (ec) return {};
    }
    for (; element != path.end(); ++element) result /= *element;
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
