/*
 * Wraps POSIX descriptor calls for the installer's file work: Fd owns one descriptor, read_exact
 * and write_exact loop pread and pwrite until every byte moves, and copy_between tries
 * copy_file_range before falling back to those loops. Durability comes in two stages:
 * start_writeback only queues written ranges, and sync_fd, sync_path or sync_together then wait
 * for the disk.
 */
#include "install/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace vetrolet {

namespace fs = std::filesystem;

namespace {

// Buffer size for copy_between's fallback copy, 1 MiB, so a large remainder never needs a buffer
// of its own size.
constexpr std::size_t CHUNK = 1 << 20;
// Smaller pieces are left to the flush: a head start on them gains less than its call costs.
constexpr std::uint64_t WRITEBACK_START = 64 * 1024;

}  // namespace

std::string error_text() { return std::strerror(errno); }

Fd::Fd(const fs::path& file, int flags) : fd_(::open(file.c_str(), flags | O_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + error_text());
}

Fd::~Fd() { ::close(fd_); }

void read_exact(int fd, char* out, std::size_t n, std::uint64_t offset, const std::string& what) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
        // A signal that interrupts the call before any byte moves is retried at the same offset.
        if (got < 0 && errno == EINTR) continue;
        // Zero bytes means end of file before n was filled, which is reported as ending early
        // rather than as a system error.
        if (got <= 0) throw std::runtime_error("cannot read " + what + (got < 0 ? ": " + error_text() : ": it ended early"));
        out += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
}

void write_exact(int fd, const char* data, std::size_t n, std::uint64_t offset, const std::string& what) {
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, data, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw std::runtime_error("cannot write " + what + ": " + error_text());
        data += put;
        n -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
}

std::string read_at(int fd, std::uint64_t offset, std::uint64_t length, const std::string& what) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    read_exact(fd, bytes.data(), bytes.size(), offset, what);
    return bytes;
}

void sync_fd(int fd, const fs::path& what) {
    if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + what.string() + " to disk: " + error_text());
}

void start_writeback(int fd, std::uint64_t offset, std::uint64_t length) {
    // The result is ignored: a failed head start costs only speed, and the later flush reports
    // errors.
    if (length >= WRITEBACK_START) ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

void sync_path(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A path that does not exist, or that runs through something other than a folder, has
        // nothing to flush.
        if (errno == ENOENT || errno == ENOTDIR) return;
        throw std::runtime_error("cannot flush " + path.string() + " to disk: " + error_text());
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // EINVAL means the file does not support fsync, which is not counted as a failure.
    if (result != 0 && error != EINVAL) throw std::runtime_error("cannot flush " + path.string() + " to disk: " + std::strerror(error));
}

void sync_together(const std::vector<fs::path>& paths) {
    std::vector<std::exception_ptr> errors(paths.size());
    std::vector<std::thread> workers;
    workers.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Each worker writes only its own slot of errors, sized before any thread starts, so no
        // lock is needed.
        const auto flush = [&paths, &errors, i] {
            try {
                sync_path(paths[i]);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        };
        try {
            workers.emplace_back(flush);
        } catch (const std::system_error&) {
            flush();  // no thread to be had: this one waits alone
        }
    }
    // Every thread is joined before any rethrow: the lambdas reference paths and errors, and
    // destroying a joinable std::thread terminates the program.
    for (std::thread& worker : workers) worker.join();
    for (const std::exception_ptr& error : errors) {
        // Only the first failure in path order is thrown; later ones are dropped.
        if (error) std::rethrow_exception(error);
    }
}

EntryBuffer::EntryBuffer(std::uint64_t size) : size_(static_cast<std::size_t>(std::max<std::uint64_t>(size, 1))) {
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("cannot have " + std::to_string(size_) + " bytes of memory: " + error_text());
    data_ = static_cast<char*>(p);
}

EntryBuffer::~EntryBuffer() { ::munmap(data_, size_); }

bool rename_no_replace(const fs::path& from, const fs::path& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

fs::path parent_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

void copy_between(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::uint64_t length,
                  const std::string& what) {
    while (length > 0) {
        loff_t from = static_cast<loff_t>(in_offset), to = static_cast<loff_t>(out_offset);
        // Each call asks for at most 1 GiB; from and to are rebuilt from the tracked offsets each
        // pass, so a retry starts where the last success ended.
        const ssize_t n = ::copy_file_range(in, &from, out, &to, static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 30)), 0);
        if (n < 0 && errno == EINTR) continue;
        // These errors mean the kernel cannot copy between this pair, for example across file
        // systems; the buffered loop below takes the bytes still left.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (n < 0) throw std::runtime_error("cannot copy " + what + ": " + error_text());
        if (n == 0) throw std::runtime_error("cannot copy " + what + ": it ended early");
        in_offset += static_cast<std::uint64_t>(n);
        out_offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
    // Sized to what remains, up to CHUNK: 3 MiB left gives a 1 MiB buffer and three rounds, and
    // nothing left gives an empty buffer and no rounds.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, CHUNK)));
    while (length > 0) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length));
        read_exact(in, buffer.data(), step, in_offset, what);
        write_exact(out, buffer.data(), step, out_offset, what);
        in_offset += step;
        out_offset += step;
        length -= step;
    }
}

}  // namespace vetrolet
