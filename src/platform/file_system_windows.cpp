// The file seam's calls on Windows, shaped as the POSIX ones so that the engine is the same on
// both: descriptors are numbers standing for handles, failures set errno (mapped from
// GetLastError, with the system's own text kept for error_text()).
//
// What differs from Linux:
// - Every file is opened sharing reading, writing and deleting, so that a file another handle
//   holds can still be renamed or deleted, as on Linux. A file is opened for reading with backup
//   semantics, so that a folder opens too (for flushing); Windows cannot flush a folder's names
//   (its file system journals them), so a flush of a folder counts as done.
// - Flushing needs a handle that may write; a file open for reading only is flushed through a
//   second handle to it, and a read-only file (the read-only attribute) has the attribute lifted
//   for as long as that handle is being opened. A running program's file, which nothing may
//   write, counts as flushed.
// - The lock is on one byte far past any data (2^62): Windows' locks bar reading and writing the
//   locked range through other handles, the lock here only keeps other runs out, as flock does.
// - Permission bits: only the owner's write bit means something, as the read-only attribute of a
//   file (a folder's is left alone; Windows reads it as "customised"). Deleting a read-only file
//   or renaming over one clears the attribute first, as Linux lets both happen whatever the file's
//   bits. Deleting a link to a folder deletes the link.
// - The mode given to open() is not used (set_mode sets the read-only attribute afterwards).
// - No copy inside the kernel (the caller copies through memory) and no head start on writeback.
//   The entry buffer's pages are committed but, unlike Linux's MAP_POPULATE, faulted in on first
//   touch.
#ifdef _WIN32

#include "platform/file_system.h"

#include "platform/file_info.h"
#include "platform/file_system_backend.h"

#include "platform/windows_api.h"
#include <bcrypt.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vetrolet {

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile is asked for; the callers loop.
constexpr std::size_t MOST_AT_ONCE = 1u << 30;
// The attributes that SetFileAttributesW sets.
constexpr DWORD SETTABLE_ATTRIBUTES = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_TEMPORARY;

// The last failure of this thread: the errno it set and the Windows error behind it.
struct LastError {
    int errno_value = 0;
    DWORD windows_error = 0;
};
thread_local LastError last_error;

int fail_errno(int value) {
    errno = value;
    last_error = {};
    return -1;
}

// A failure that Windows reports as `windows_error` and Linux as `value`.
int fail_as(int value, DWORD windows_error) {
    errno = value;
    last_error = {value, windows_error};
    return -1;
}

// The C library numbers its own descriptors from 0; ours start far above, so that one passed to
// it by mistake fails (EBADF) instead of reaching another file.
constexpr int FIRST_DESCRIPTOR = 0x10000;

// Descriptor -> handle. Several threads flush at once, so the table is guarded; a handle is used
// outside the guard, as a descriptor is on Linux.
class Descriptors {
public:
    int add(HANDLE handle) {
        const std::lock_guard<std::mutex> guard(mutex_);
        auto free = std::find(handles_.begin(), handles_.end(), INVALID_HANDLE_VALUE);
        if (free == handles_.end()) free = handles_.insert(handles_.end(), INVALID_HANDLE_VALUE);
        *free = handle;
        return FIRST_DESCRIPTOR + static_cast<int>(free - handles_.begin());
    }
    HANDLE find(int fd) {
        const std::lock_guard<std::mutex> guard(mutex_);
        return fd < FIRST_DESCRIPTOR || index(fd) >= handles_.size() ? INVALID_HANDLE_VALUE : handles_[index(fd)];
    }
    HANDLE take(int fd) {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (fd < FIRST_DESCRIPTOR || index(fd) >= handles_.size()) return INVALID_HANDLE_VALUE;
        return std::exchange(handles_[index(fd)], INVALID_HANDLE_VALUE);
    }

private:
    static std::size_t index(int fd) { return static_cast<std::size_t>(fd - FIRST_DESCRIPTOR); }

    std::mutex mutex_;
    std::vector<HANDLE> handles_;
};

Descriptors& descriptors() {
    static Descriptors table;
    return table;
}

// The handle behind `fd`, or false with errno EBADF.
bool handle_of(int fd, HANDLE& handle) {
    handle = descriptors().find(fd);
    if (handle != INVALID_HANDLE_VALUE) return true;
    fail_errno(EBADF);
    return false;
}

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

DWORD attributes_of(const Path& path) { return ::GetFileAttributesW(path.native().c_str()); }

// Runs `call` (true on success); when it is refused for a read-only file, runs it once more with
// the attribute cleared, and puts the attribute back when that fails too.
template <typename Call>
bool even_if_read_only(const Path& file, Call call) {
    if (call()) return true;
    const DWORD error = ::GetLastError();
    const DWORD attributes = attributes_of(file);
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !(attributes & FILE_ATTRIBUTE_READONLY)) {
        ::SetLastError(error);
        return false;
    }
    const DWORD writable = (attributes & SETTABLE_ATTRIBUTES & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (!::SetFileAttributesW(file.native().c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL)) {
        ::SetLastError(error);
        return false;
    }
    if (call()) return true;
    const DWORD again = ::GetLastError();
    ::SetFileAttributesW(file.native().c_str(), attributes & SETTABLE_ATTRIBUTES);
    ::SetLastError(again);
    return false;
}

// Flushes a file that was opened for reading only, through a second handle that may write.
int flush_read_only_handle(HANDLE handle) {
    HANDLE writable = ::ReOpenFile(handle, GENERIC_WRITE, SHARE_ALL, 0);
    // The file of a running program opens for writing nowhere: nothing can have written it since
    // it started, and it was flushed when it was written (a running uninstaller that retired
    // itself is flushed so as part of a run).
    if (writable == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) return 0;
    if (writable == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // A read-only file: the attribute is lifted while the handle is opened, then put back.
        HANDLE attributes = ::ReOpenFile(handle, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, SHARE_ALL, 0);
        if (attributes == INVALID_HANDLE_VALUE) return system_files::fail_with(::GetLastError());
        FILE_BASIC_INFO basic{};
        if (::GetFileInformationByHandleEx(attributes, FileBasicInfo, &basic, sizeof basic) &&
            (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
            FILE_BASIC_INFO lifted{};
            lifted.FileAttributes = basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
            if (lifted.FileAttributes == 0) lifted.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            if (::SetFileInformationByHandle(attributes, FileBasicInfo, &lifted, sizeof lifted)) {
                writable = ::ReOpenFile(handle, GENERIC_WRITE, SHARE_ALL, 0);
                FILE_BASIC_INFO back{};
                back.FileAttributes = basic.FileAttributes;
                ::SetFileInformationByHandle(attributes, FileBasicInfo, &back, sizeof back);
            }
        }
        ::CloseHandle(attributes);
        if (writable == INVALID_HANDLE_VALUE) ::SetLastError(ERROR_ACCESS_DENIED);
    }
    if (writable == INVALID_HANDLE_VALUE) return system_files::fail_with(::GetLastError());
    const bool flushed = ::FlushFileBuffers(writable);
    const DWORD error = ::GetLastError();
    ::CloseHandle(writable);
    return flushed ? 0 : system_files::fail_with(error);
}

}  // namespace

int system_files::errno_of(unsigned long windows_error) {
    switch (windows_error) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_NOT_READY:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_DELETE_PENDING:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_NOT_A_REPARSE_POINT:
        return EINVAL;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
        return ENOTSUP;
    default:
        return EIO;
    }
}

int system_files::fail_with(unsigned long windows_error) {
    const int value = errno_of(windows_error);
    errno = value;
    last_error = {value, static_cast<DWORD>(windows_error)};
    return -1;
}

std::string system_files::windows_error_text(unsigned long windows_error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, static_cast<DWORD>(windows_error), 0, reinterpret_cast<wchar_t*>(&text), 0,
                                          nullptr);
    std::wstring message = length > 0 && text ? std::wstring(text, length) : std::wstring();
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    if (message.empty()) return "Windows error " + std::to_string(windows_error);
    return wide_to_utf8(message);
}

std::string error_text() {
    const int value = errno;
    if (last_error.windows_error != 0 && last_error.errno_value == value) return system_files::windows_error_text(last_error.windows_error);
    return std::strerror(value);
}

int FileSystem::open(const Path& path, int flags, unsigned) {
    const int access_mode = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    const DWORD access = access_mode == O_WRONLY ? GENERIC_WRITE
                         : access_mode == O_RDWR ? GENERIC_READ | GENERIC_WRITE
                                                 : GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL)) {
        disposition = CREATE_NEW;
    } else if ((flags & O_CREAT) && (flags & O_TRUNC)) {
        disposition = CREATE_ALWAYS;
    } else if (flags & O_CREAT) {
        disposition = OPEN_ALWAYS;
    } else if (flags & O_TRUNC) {
        disposition = TRUNCATE_EXISTING;
    }
    const bool reading_only = access == GENERIC_READ && disposition == OPEN_EXISTING;
    const HANDLE handle = ::CreateFileW(path.native().c_str(), access, SHARE_ALL, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL | (reading_only ? FILE_FLAG_BACKUP_SEMANTICS : 0), nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = attributes_of(path);
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return fail_errno(EISDIR);
        }
        return system_files::fail_with(error);
    }
    return descriptors().add(handle);
}

int FileSystem::close(int fd) {
    const HANDLE handle = descriptors().take(fd);
    if (handle == INVALID_HANDLE_VALUE) return fail_errno(EBADF);
    return ::CloseHandle(handle) ? 0 : system_files::fail_with(::GetLastError());
}

long long FileSystem::read_at(int fd, void* out, std::size_t n, std::uint64_t offset) {
    HANDLE handle;
    if (!handle_of(fd, handle)) return -1;
    OVERLAPPED place = at_offset(offset);
    DWORD got = 0;
    if (!::ReadFile(handle, out, static_cast<DWORD>(std::min(n, MOST_AT_ONCE)), &got, &place)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        return system_files::fail_with(error);
    }
    return got;
}

long long FileSystem::write_at(int fd, const void* data, std::size_t n, std::uint64_t offset) {
    HANDLE handle;
    if (!handle_of(fd, handle)) return -1;
    OVERLAPPED place = at_offset(offset);
    DWORD put = 0;
    if (!::WriteFile(handle, data, static_cast<DWORD>(std::min(n, MOST_AT_ONCE)), &put, &place)) {
        return system_files::fail_with(::GetLastError());
    }
    return put;
}

int FileSystem::truncate(int fd, std::uint64_t length) {
    HANDLE handle;
    if (!handle_of(fd, handle)) return -1;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) ? 0 : system_files::fail_with(::GetLastError());
}

int FileSystem::sync(int fd) {
    HANDLE handle;
    if (!handle_of(fd, handle)) return -1;
    if (::FlushFileBuffers(handle)) return 0;
    const DWORD error = ::GetLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    if (error == ERROR_ACCESS_DENIED) return flush_read_only_handle(handle);
    return system_files::fail_with(error);
}

int FileSystem::lock(int fd) {
    HANDLE handle;
    if (!handle_of(fd, handle)) return -1;
    OVERLAPPED place = at_offset(std::uint64_t{1} << 62);
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) return 0;
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return fail_as(EWOULDBLOCK, ERROR_LOCK_VIOLATION);
    return system_files::fail_with(error);
}

long long FileSystem::copy(int, std::uint64_t, int, std::uint64_t, std::size_t) { return fail_errno(ENOSYS); }

int FileSystem::rename(const Path& from, const Path& to, bool replace) {
    const DWORD how = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    const auto move = [&] { return ::MoveFileExW(from.native().c_str(), to.native().c_str(), how) != 0; };
    const bool moved = replace ? even_if_read_only(to, move) : move();
    return moved ? 0 : system_files::fail_with(::GetLastError());
}

int FileSystem::remove_file(const Path& path) {
    if (even_if_read_only(path, [&] { return ::DeleteFileW(path.native().c_str()) != 0; })) return 0;
    const DWORD error = ::GetLastError();
    const DWORD attributes = attributes_of(path);
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A link to a folder is deleted as a folder; the folder it points to stays.
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            return ::RemoveDirectoryW(path.native().c_str()) ? 0 : system_files::fail_with(::GetLastError());
        }
        return fail_errno(EISDIR);
    }
    return system_files::fail_with(error);
}

int FileSystem::make_folder(const Path& path, unsigned) {
    return ::CreateDirectoryW(path.native().c_str(), nullptr) ? 0 : system_files::fail_with(::GetLastError());
}

int FileSystem::remove_folder(const Path& path) {
    return ::RemoveDirectoryW(path.native().c_str()) ? 0 : system_files::fail_with(::GetLastError());
}

int FileSystem::set_mode(const Path& path, unsigned mode) {
    const DWORD attributes = attributes_of(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return system_files::fail_with(::GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    const DWORD kept = attributes & SETTABLE_ATTRIBUTES;
    const DWORD wanted = (mode & 0200) ? kept & ~DWORD{FILE_ATTRIBUTE_READONLY} : kept | FILE_ATTRIBUTE_READONLY;
    if (wanted == kept) return 0;
    if (!::SetFileAttributesW(path.native().c_str(), wanted != 0 ? wanted : FILE_ATTRIBUTE_NORMAL)) {
        return system_files::fail_with(::GetLastError());
    }
    return 0;
}

bool open_file_status(int fd, files::FileStatus& status) {
    HANDLE handle;
    if (!handle_of(fd, handle)) return false;
    status = {};
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        status.kind = files::FileKind::Other;
    } else if (!::GetFileInformationByHandle(handle, &info)) {
        system_files::fail_with(::GetLastError());
        return false;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        status.kind = files::FileKind::Folder;
        status.mode = 0777;
    } else {
        status.kind = files::FileKind::Regular;
        status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        status.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    }
    return true;
}

std::string system_files::random_name_part() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        LARGE_INTEGER now{};
        ::QueryPerformanceCounter(&now);
        const auto mixed = static_cast<unsigned long long>(now.QuadPart) ^ ::GetCurrentProcessId();
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mixed >> (8 * i));
    }
    std::string part;
    for (const unsigned char b : bytes) part += letters[b % (sizeof letters - 1)];
    return part;
}

void system_files::start_writeback(int, std::uint64_t, std::uint64_t) {}

EntryBuffer::EntryBuffer(std::uint64_t size) : size_(static_cast<std::size_t>(std::max<std::uint64_t>(size, 1))) {
    void* p = ::VirtualAlloc(nullptr, size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p) {
        system_files::fail_with(::GetLastError());
        throw std::runtime_error("cannot have " + std::to_string(size_) + " bytes of memory: " + error_text());
    }
    data_ = static_cast<char*>(p);
}

EntryBuffer::~EntryBuffer() { ::VirtualFree(data_, 0, MEM_RELEASE); }

MappedFile::MappedFile(int fd, std::uint64_t size, const std::string& what) {
    if (size == 0) return;
    HANDLE file;
    if (!handle_of(fd, file)) throw std::runtime_error("cannot read " + what + ": " + error_text());
    // The view keeps the section alive once mapped: the mapping's handle may close at once.
    const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, static_cast<DWORD>(size >> 32),
                                                static_cast<DWORD>(size), nullptr);
    if (mapping == nullptr) throw std::runtime_error("cannot read " + what + ": " + system_files::windows_error_text(::GetLastError()));
    void* at = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    const DWORD error = ::GetLastError();
    ::CloseHandle(mapping);
    if (at == nullptr) throw std::runtime_error("cannot read " + what + ": " + system_files::windows_error_text(error));
    at_ = at;
    size_ = static_cast<std::size_t>(size);
}

MappedFile::~MappedFile() {
    if (at_ != nullptr) ::UnmapViewOfFile(at_);
}

}  // namespace vetrolet

#endif
