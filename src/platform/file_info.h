#pragma once

// What the system says about names, without changing anything: a name's kind, size, permission
// bits and time, a folder's entries, where a link points, the current folder, free space. The
// operations are those of std::filesystem under close names and with the same results, over
// Path, so that the engine need not carry std::filesystem (whose path brings the locale code of
// the C++ library into a static program):
//
//   std::filesystem                       here
//   status, symlink_status                status, link_status
//   exists, is_directory, is_regular_file exists, is_folder, is_regular_file, is_link
//   is_symlink, file_size                 file_size
//   current_path(), absolute              current_folder, absolute
//   canonical, weakly_canonical           canonical, weakly_canonical
//   directory_iterator                    list_folder
//   is_empty (of a folder)                folder_is_empty
//   read_symlink, equivalent              read_link, same_file
//   space(p).available                    free_space
//   last_write_time                       last_write_time, set_last_write_time
//
// Names:
// - "absolute" is lexical, as there: a relative name is joined to the current folder and nothing
//   else changes ("a/../b" stays so, no link is looked at, the name need not exist); an empty name
//   is an error (EINVAL).
// - canonical is the system's realpath of the absolute name: every link resolved, no "." or "..",
//   and the name must exist. weakly_canonical resolves the longest head that exists and appends
//   the rest lexically normalised; a relative name whose first element is missing stays relative.
// - list_folder gives each entry as folder / name, never "." or "..", sorted by the bytes of the
//   name (the system's order is arbitrary).
//
// Links: status, exists, is_folder, is_regular_file, file_size, canonical, same_file, free_space
// and both time functions follow links to what they point at; link_status, is_link and read_link
// look at the link itself. A dangling link does not exist for the first kind.
//
// Errors: every operation has a form that takes a std::error_code, clears it on success, sets it
// (generic category, the system's errno) on failure and does not throw; it then returns an empty
// name, false, no entries, std::uint64_t's maximum for a size and no_time for a time. The other
// form throws std::system_error (a std::runtime_error) whose text names the operation, the name
// and the system's reason. As in std::filesystem, a missing name (ENOENT, or ENOTDIR for a name
// under a file) is no error for the throwing status, link_status and the yes-or-no questions: it
// is FileKind::NotFound; the error-code form of status still sets the code, exists clears it.

#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/path.h"

namespace vetrolet::files {

// Unknown: the system would not tell (no permission to look, a loop of links); the error says why.
enum class FileKind { NotFound, Regular, Folder, Link, Other, Unknown };

struct FileStatus {
    FileKind kind = FileKind::NotFound;
    // A regular file's length in bytes; for a link (from link_status) the length of its target
    // text; zero for the other kinds.
    std::uint64_t size = 0;
    // The permission bits and set-id and sticky bits (07777); zero when the name is not there.
    unsigned mode = 0;
};

inline bool status_known(const FileStatus& s) { return s.kind != FileKind::Unknown; }
inline bool exists(const FileStatus& s) { return s.kind != FileKind::NotFound && s.kind != FileKind::Unknown; }
inline bool is_folder(const FileStatus& s) { return s.kind == FileKind::Folder; }
inline bool is_regular_file(const FileStatus& s) { return s.kind == FileKind::Regular; }
inline bool is_link(const FileStatus& s) { return s.kind == FileKind::Link; }
inline bool is_other(const FileStatus& s) { return s.kind == FileKind::Other; }

FileStatus status(const Path& path, std::error_code& ec);
FileStatus status(const Path& path);
FileStatus link_status(const Path& path, std::error_code& ec);
FileStatus link_status(const Path& path);

// The error-code form clears the code for a missing name, as std::filesystem::exists does.
bool exists(const Path& path, std::error_code& ec);
bool exists(const Path& path);
bool is_folder(const Path& path, std::error_code& ec);
bool is_folder(const Path& path);
bool is_regular_file(const Path& path, std::error_code& ec);
bool is_regular_file(const Path& path);
bool is_link(const Path& path, std::error_code& ec);
bool is_link(const Path& path);

// A regular file's length; a folder is an error (EISDIR), as is any other kind (ENOTSUP).
std::uint64_t file_size(const Path& path, std::error_code& ec);
std::uint64_t file_size(const Path& path);

Path current_folder(std::error_code& ec);
Path current_folder();
Path absolute(const Path& path, std::error_code& ec);
Path absolute(const Path& path);
Path canonical(const Path& path, std::error_code& ec);
Path canonical(const Path& path);
Path weakly_canonical(const Path& path, std::error_code& ec);
Path weakly_canonical(const Path& path);

std::vector<Path> list_folder(const Path& folder, std::error_code& ec);
std::vector<Path> list_folder(const Path& folder);
// Whether a folder has no entries; a name that is not a folder is an error (ENOTDIR), unlike
// std::filesystem::is_empty, which answers for files by their size.
bool folder_is_empty(const Path& folder, std::error_code& ec);
bool folder_is_empty(const Path& folder);

// The target text of a link, as stored; a name that is not a link is an error (EINVAL).
Path read_link(const Path& link, std::error_code& ec);
Path read_link(const Path& link);
// Whether both names lead to one file or folder; either missing is an error.
bool same_file(const Path& a, const Path& b, std::error_code& ec);
bool same_file(const Path& a, const Path& b);

// Bytes that an unprivileged user may still write on the disk holding the name.
std::uint64_t free_space(const Path& path, std::error_code& ec);
std::uint64_t free_space(const Path& path);

// Whether a file that refused to open for writing is one of the user's own that was only made
// read-only (on POSIX: owned by this user and readable by its owner; on Windows: the read-only
// attribute), so that giving its write permission back makes it writable.
bool own_read_only_file(const Path& file);
// Whether files can be made in the folder, and renamed and deleted there. On Windows, where the
// folder's access list decides, a file is made and deleted on closing to find out.
bool can_make_files_in(const Path& folder);

// A time as nanoseconds since 1970-01-01 00:00 UTC (negative before it); the range is about
// 1678 to 2262. std::filesystem's file_time_type counts from another epoch on some systems, so
// the two are not interchangeable as numbers.
using FileTime = std::int64_t;
inline constexpr FileTime no_time = std::numeric_limits<FileTime>::min();

// The time of the last change to a file's contents.
FileTime last_write_time(const Path& path, std::error_code& ec);
FileTime last_write_time(const Path& path);
// Sets that time, leaving the time of last access alone.
void set_last_write_time(const Path& path, FileTime time, std::error_code& ec);
void set_last_write_time(const Path& path, FileTime time);

}  // namespace vetrolet::files
