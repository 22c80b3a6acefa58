// The part of the file seam that is the same on every system, over the backend's calls. The
// system's own calls are in file_system_posix.cpp and file_system_windows.cpp.

#include "platform/file_system.h"

#include "platform/file_info.h"
#include "platform/file_system_backend.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace vetrolet {

namespace {

// Each copy_between step through user memory moves at most this many bytes (1 MiB), and OutputFile
// keeps up to OUTPUT_BUFFER (64 KiB) of writes before sending them to the file.
constexpr std::size_t CHUNK = 1 << 20;
constexpr std::size_t OUTPUT_BUFFER = 1 << 16;
// Smaller pieces are left to the flush: a head start on them gains less than its call costs.
constexpr std::uint64_t WRITEBACK_START = 64 * 1024;

// The default backend is a function-local static, so it is built on first use and shared by every
// caller that has no override.
FileSystem& system_backend() {
    static FileSystem backend;
    return backend;
}

// The innermost backend set by a live FileSystemInUse, or null. Besides choosing the backend, null
// is also how the writeback hints and sync_together tell that no test backend is in place.
FileSystem* in_use = nullptr;

}  // namespace

FileSystem& file_system() { return in_use != nullptr ? *in_use : system_backend(); }

// Overrides nest like a stack: each one keeps the backend it replaced and puts it back when
// destroyed, so they must end in the reverse order of their making.
FileSystemInUse::FileSystemInUse(FileSystem& backend) : previous_(in_use) { in_use = &backend; }
FileSystemInUse::~FileSystemInUse() { in_use = previous_; }

// The descriptor comes from whichever backend is current at construction, and the destructor
// closes it through the one current then.
Fd::Fd(const Path& file, int flags, unsigned mode) : fd_(file_system().open(file, flags, mode)) {
    if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + error_text());
}

Fd::~Fd() { file_system().close(fd_); }

// Reads by position, so the descriptor's own offset is not used. A read interrupted by a signal is
// retried; a zero return means the file ended before n bytes came.
void read_exact(int fd, char* out, std::size_t n, std::uint64_t offset, const std::string& what) {
    while (n > 0) {
        const long long got = file_system().read_at(fd, out, n, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("cannot read " + what + (got < 0 ? ": " + error_text() : ": it ended early"));
        out += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
}

// Like read_exact, but any return of zero or less other than EINTR stops with an error, as a short
// write is simply continued from where it ended.
void write_exact(int fd, const char* data, std::size_t n, std::uint64_t offset, const std::string& what) {
    while (n > 0) {
        const long long put = file_system().write_at(fd, data, n, offset);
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

// Fills content from offset 0 until a read returns zero, or until limit bytes are held; in the
// second case it returns true with only the first limit bytes.
bool read_to_end(int fd, std::string& content, std::size_t limit) {
    content.clear();
    // The length now is only where to start: the file may grow or shrink while it is read.
    files::FileStatus status;
    // One byte more than the size, so that the read finding the end has room and the buffer need
    // not grow: a 100-byte file gets 101 bytes, the first read brings 100 and the next returns
    // zero. Without a status, 64 KiB is the first guess.
    const std::size_t expected = open_file_status(fd, status) ? static_cast<std::size_t>(status.size) + 1 : std::size_t{65536};
    content.resize(std::min(expected, limit));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (filled == limit) break;
            // Grows by doubling, at least to 64 KiB and never past limit: from 101 bytes it goes
            // to 65536, then 131072.
            content.resize(std::min(std::max<std::size_t>(content.size() * 2, 65536), limit));
        }
        const long long got = file_system().read_at(fd, content.data() + filled, content.size() - filled, filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            content.clear();
            return false;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return true;
}

WholeFileResult read_whole_file(const Path& file, std::string& content, std::size_t limit) {
    content.clear();
    const int fd = file_system().open(file, O_RDONLY, 0);
    if (fd < 0) return WholeFileResult::CannotOpen;
    const bool read = read_to_end(fd, content, limit);
    // errno is kept across close so that error_text after CannotRead tells why the read failed,
    // not what close did.
    const int error = errno;
    file_system().close(fd);
    errno = error;
    return read ? WholeFileResult::Read : WholeFileResult::CannotRead;
}

void sync_fd(int fd, const Path& what) {
    if (file_system().sync(fd) != 0) throw std::runtime_error("cannot flush " + what.string() + " to disk: " + error_text());
}

void start_writeback(int fd, std::uint64_t offset, std::uint64_t length) {
    // A hint to the system alone, which changes nothing that a power cut could tell.
    if (length >= WRITEBACK_START && in_use == nullptr) system_files::start_writeback(fd, offset, length);
}

void start_writeback_all(int fd) {
    if (in_use == nullptr) system_files::start_writeback(fd, 0, 0);
}

// Flushes a file or folder by name. A name that is not there is nothing to flush and returns
// quietly; EINVAL from the flush itself is not treated as an error.
void sync_path(const Path& path) {
    FileSystem& files = file_system();
    const int fd = files.open(path, O_RDONLY, 0);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;
        throw std::runtime_error("cannot flush " + path.string() + " to disk: " + error_text());
    }
    const int result = files.sync(fd);
    const int error = errno;
    files.close(fd);
    errno = error;
    if (result != 0 && error != EINVAL) throw std::runtime_error("cannot flush " + path.string() + " to disk: " + error_text());
}

void sync_together(const std::vector<Path>& paths) {
    // A test's backend sees the flushes one after the other, in their order.
    if (in_use != nullptr) {
        for (const Path& path : paths) sync_path(path);
        return;
    }
    std::vector<std::exception_ptr> errors(paths.size());
    std::vector<std::thread> workers;
    workers.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The lambda holds paths and errors by reference, which holds only because every worker is
        // joined before this function returns.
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
    for (std::thread& worker : workers) worker.join();
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

bool rename_no_replace(const Path& from, const Path& to) { return file_system().rename(from, to, false) == 0; }
bool rename_replacing(const Path& from, const Path& to) { return file_system().rename(from, to, true) == 0; }
bool remove_file(const Path& path) { return file_system().remove_file(path) == 0; }
bool remove_folder(const Path& path) { return file_system().remove_folder(path) == 0; }

// Makes each missing folder from the root down, by recursion on the parent first. The parent !=
// folder test stops at a root, whose parent is itself.
void make_folders(const Path& folder) {
    std::error_code ec;
    if (folder.empty() || files::is_folder(folder, ec)) return;
    const Path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) make_folders(parent);
    // EEXIST is accepted only if a folder now stands there, as when another process made it in
    // between; a file with that name is still an error.
    if (file_system().make_folder(folder, 0777) != 0 && !(errno == EEXIST && files::is_folder(folder, ec))) {
        throw std::runtime_error("cannot create the folder " + folder.string() + ": " + error_text());
    }
}

void set_mode(const Path& path, unsigned mode) {
    if (file_system().set_mode(path, mode & 07777) != 0) {
        throw std::runtime_error("cannot set the permissions of " + path.string() + ": " + error_text());
    }
}

// O_EXCL makes the open fail rather than take a name that already exists, so each try either
// creates a new file or moves on to a new random name; any error but EEXIST ends the tries at
// once.
int make_unique_file(const std::string& prefix, Path& made) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Path name(prefix + system_files::random_name_part());
        const int fd = file_system().open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST) throw std::runtime_error("cannot create " + name.string() + ": " + error_text());
    }
    throw std::runtime_error("cannot create a file named " + prefix + "...: every name tried is taken");
}

Path make_unique_folder(const std::string& prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Path name(prefix + system_files::random_name_part());
        if (file_system().make_folder(name, 0700) == 0) return name;
        if (errno != EEXIST) throw std::runtime_error("cannot create the folder " + name.string() + ": " + error_text());
    }
    throw std::runtime_error("cannot create a folder named " + prefix + "...: every name tried is taken");
}

std::string random_name_part() { return system_files::random_name_part(); }

// A bare name such as "a" has no parent path, so its folder is the current one, ".".
Path parent_of(const Path& path) { return path.has_parent_path() ? path.parent_path() : Path("."); }

void copy_between(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::uint64_t length,
                  const std::string& what) {
    while (length > 0) {
        // The backend's own copy goes first, in pieces of at most 1 GiB. EXDEV, EINVAL, ENOSYS or
        // EOPNOTSUPP end it, and the rest, from the offsets reached, goes through the loop below.
        const long long n = file_system().copy(in, in_offset, out, out_offset, static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (n < 0) throw std::runtime_error("cannot copy " + what + ": " + error_text());
        if (n == 0) throw std::runtime_error("cannot copy " + what + ": it ended early");
        in_offset += static_cast<std::uint64_t>(n);
        out_offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
    // The buffer is zero bytes when the backend copied everything. Otherwise, say with 3 MiB left,
    // it is 1 MiB and the loop takes three steps.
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

OutputFile::OutputFile(int fd, Path name) : fd_(fd), name_(std::move(name)) {}

OutputFile::~OutputFile() {
    if (fd_ >= 0) file_system().close(fd_);
}

// written_ is the file offset of the first byte still in buffer_. With 60 KiB held, a 10 KiB write
// first sends the 60 KiB, then holds the 10 KiB; a piece larger than 64 KiB goes straight to the
// file after the flush.
void OutputFile::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > OUTPUT_BUFFER) {
        flush();
        if (bytes.size() > OUTPUT_BUFFER) {
            write_exact(fd_, bytes.data(), bytes.size(), written_, name_.string());
            written_ += bytes.size();
            return;
        }
    }
    buffer_ += bytes;
}

void OutputFile::flush() {
    if (buffer_.empty()) return;
    write_exact(fd_, buffer_.data(), buffer_.size(), written_, name_.string());
    written_ += buffer_.size();
    buffer_.clear();
}

void OutputFile::close() {
    flush();
    // fd_ is set to -1 before the close, so the destructor never closes it again even when this
    // throws. A failed close is reported as a failed write, since data may not have reached the
    // file.
    const int fd = fd_;
    fd_ = -1;
    if (file_system().close(fd) != 0) throw std::runtime_error("cannot write " + name_.string() + ": " + error_text());
}

}  // namespace vetrolet
