// The file seam's calls on Linux: the backend over the POSIX calls, random names, the head start
// on writeback and the entry buffer.
#ifndef _WIN32

#include "platform/file_system.h"

#include "platform/file_info.h"
#include "platform/file_system_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vetrolet {

// O_CLOEXEC is added to every open, so a descriptor made here is not handed on to a program
// started by exec. The mode only counts when the flags create the file.
int FileSystem::open(const Path& path, int flags, unsigned mode) { return ::open(path.native().c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode)); }
int FileSystem::close(int fd) { return ::close(fd); }
// pread and pwrite take the offset as an argument and leave the descriptor's own position alone,
// so one descriptor can serve reads and writes at different offsets without seeking.
long long FileSystem::read_at(int fd, void* out, std::size_t n, std::uint64_t offset) { return ::pread(fd, out, n, static_cast<off_t>(offset)); }
long long FileSystem::write_at(int fd, const void* data, std::size_t n, std::uint64_t offset) {
    return ::pwrite(fd, data, n, static_cast<off_t>(offset));
}
int FileSystem::truncate(int fd, std::uint64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)); }
int FileSystem::sync(int fd) { return ::fsync(fd); }
// With LOCK_NB, a lock held elsewhere fails at once with EWOULDBLOCK instead of blocking.
int FileSystem::lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }
long long FileSystem::copy(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::size_t n) {
    // copy_file_range moves the offsets it is pointed at. Locals keep the caller's values as they
    // are, and given offsets leave both descriptors' positions unchanged.
    loff_t from = static_cast<loff_t>(in_offset), to = static_cast<loff_t>(out_offset);
    return ::copy_file_range(in, &from, out, &to, n, 0);
}
int FileSystem::rename(const Path& from, const Path& to, bool replace) {
    // RENAME_NOREPLACE has the kernel refuse with EEXIST when `to` exists, checked in the same
    // step as the rename.
    return ::renameat2(AT_FDCWD, from.native().c_str(), AT_FDCWD, to.native().c_str(), replace ? 0 : RENAME_NOREPLACE);
}
int FileSystem::remove_file(const Path& path) { return ::unlink(path.native().c_str()); }
int FileSystem::make_folder(const Path& path, unsigned mode) { return ::mkdir(path.native().c_str(), static_cast<mode_t>(mode)); }
int FileSystem::remove_folder(const Path& path) { return ::rmdir(path.native().c_str()); }
int FileSystem::set_mode(const Path& path, unsigned mode) { return ::chmod(path.native().c_str(), static_cast<mode_t>(mode)); }

std::string error_text() { return std::strerror(errno); }

bool open_file_status(int fd, files::FileStatus& status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // Reset first, so size stays 0 for anything but a regular file.
    status = {};
    if (S_ISREG(st.st_mode)) {
        status.kind = files::FileKind::Regular;
        status.size = static_cast<std::uint64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
        status.kind = files::FileKind::Folder;
    } else {
        status.kind = files::FileKind::Other;
    }
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    status.mode = static_cast<unsigned>(st.st_mode) & 07777u;
    return true;
}

std::string system_files::random_name_part() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    // When getrandom fails or returns fewer than six bytes, the low six bytes of the clock reading
    // mixed with the pid stand in.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         static_cast<unsigned long long>(::getpid());
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(now >> (8 * i));
    }
    std::string part;
    // sizeof letters - 1 is 62, leaving out the closing NUL. Byte 0 gives 'A', 61 gives '9', and
    // 62 wraps back to 'A'.
    for (const unsigned char b : bytes) part += letters[b % (sizeof letters - 1)];
    return part;
}

void system_files::start_writeback(int fd, std::uint64_t offset, std::uint64_t length) {
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

// Clamped to at least 1 byte, as mmap refuses a zero length. Anonymous private memory starts
// zeroed.
EntryBuffer::EntryBuffer(std::uint64_t size) : size_(static_cast<std::size_t>(std::max<std::uint64_t>(size, 1))) {
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("cannot have " + std::to_string(size_) + " bytes of memory: " + error_text());
    data_ = static_cast<char*>(p);
}

EntryBuffer::~EntryBuffer() { ::munmap(data_, size_); }

MappedFile::MappedFile(int fd, std::uint64_t size, const std::string& what) {
    if (size == 0) return;
    // Only where size_t is narrower than 64 bits can this trigger.
    if (size > std::numeric_limits<std::size_t>::max()) throw std::runtime_error("cannot read " + what + ": it is too large");
    // Reading a mapped page that lies past a file's shrunken end raises SIGBUS rather than an
    // error.
    void* at = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) throw std::runtime_error("cannot read " + what + ": " + error_text());
    at_ = at;
    size_ = static_cast<std::size_t>(size);
}

MappedFile::~MappedFile() {
    // at_ stays null for a size of 0, when nothing was mapped.
    if (at_ != nullptr) ::munmap(at_, size_);
}

}  // namespace vetrolet

#endif
