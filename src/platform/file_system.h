#pragma once

// Every change that the engine makes to files and folders goes through one backend: opening,
// reading and writing at an offset, flushing to disk, locking, renaming with or without replacing,
// deleting, making and deleting folders and flushing them. The backend is the system's own
// (POSIX here); a test puts one of its own in place, to record each operation and to build the
// disks a power cut could leave. Reading what is on disk (a folder's names, a file's status) goes
// straight to the system, as it changes nothing.
//
// The backend's calls are shaped as the system's: a result below zero is a failure with errno
// set. The functions below them throw std::runtime_error naming what they work on.

#include "platform/path.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // open(2)'s flags and mode; close-on-exec is added.
    virtual int open(const Path& path, int flags, unsigned mode);
    virtual int close(int fd);
    virtual long long read_at(int fd, void* out, std::size_t n, std::uint64_t offset);
    virtual long long write_at(int fd, const void* data, std::size_t n, std::uint64_t offset);
    virtual int truncate(int fd, std::uint64_t length);
    // The file's data and length, or a folder's names, to disk.
    virtual int sync(int fd);
    // An exclusive lock, without waiting.
    virtual int lock(int fd);
    // Copies inside the kernel where it can: bytes copied, or -1 with errno (EXDEV, EINVAL,
    // ENOSYS or EOPNOTSUPP when the caller must copy through memory).
    virtual long long copy(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::size_t n);
    virtual int rename(const Path& from, const Path& to, bool replace);
    virtual int remove_file(const Path& path);
    virtual int make_folder(const Path& path, unsigned mode);
    virtual int remove_folder(const Path& path);
    virtual int set_mode(const Path& path, unsigned mode);
};

// The backend in use: the system's, unless a test put another in place.
FileSystem& file_system();

// Puts `backend` in place of the one in use for as long as the object lives.
class FileSystemInUse {
public:
    explicit FileSystemInUse(FileSystem& backend);
    ~FileSystemInUse();
    FileSystemInUse(const FileSystemInUse&) = delete;
    FileSystemInUse& operator=(const FileSystemInUse&) = delete;

private:
    FileSystem* previous_;
};

// The system's text for errno.
std::string error_text();

// An open file descriptor of the backend, closed on every path.
class Fd {
public:
    Fd(const Path& file, int flags, unsigned mode = 0);
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// All `n` bytes at `offset`, or a throw: a file that ends early counts as a failure.
void read_exact(int fd, char* out, std::size_t n, std::uint64_t offset, const std::string& what);
void write_exact(int fd, const char* data, std::size_t n, std::uint64_t offset, const std::string& what);
std::string read_at(int fd, std::uint64_t offset, std::uint64_t length, const std::string& what);

// Reads the open file from its start to its end, or its first `limit` bytes, into `content`,
// however long it turns out to be while it is read. False with errno set when a read fails.
bool read_to_end(int fd, std::string& content, std::size_t limit = static_cast<std::size_t>(-1));

enum class WholeFileResult { Read, CannotOpen, CannotRead };
// Opens `file` for reading and reads it whole (or its first `limit` bytes); `content` holds the
// bytes when the result is Read, and errno tells why otherwise.
WholeFileResult read_whole_file(const Path& file, std::string& content, std::size_t limit = static_cast<std::size_t>(-1));

namespace files {
struct FileStatus;  // platform/file_info.h
}  // namespace files

// What the system says about an open file (fstat): its kind, length and permission bits; false
// with errno set otherwise. It asks the system, whichever backend is in use.
bool open_file_status(int fd, files::FileStatus& status);

void sync_fd(int fd, const Path& what);
// Lets the disk start on bytes just written while the caller goes on; the flush that follows
// waits for less. Only a head start: the flush alone makes them durable, and reports failures.
void start_writeback(int fd, std::uint64_t offset, std::uint64_t length);
// The same for all that was written to the file.
void start_writeback_all(int fd);
// Flushes a file or folder to disk; a missing one has nothing to flush.
void sync_path(const Path& path);
// Flushes the files and folders to disk at the same time. Each flush waits for the disk to
// confirm; flushes that wait together share those waits (the file system commits them as one),
// so a run's dozen changed files cost about what one does instead of a dozen times that.
void sync_together(const std::vector<Path>& paths);

// Renames only when nothing stands under the new name; false with errno set otherwise.
bool rename_no_replace(const Path& from, const Path& to);
// Renames over whatever stands under the new name; false with errno set otherwise.
bool rename_replacing(const Path& from, const Path& to);
// Deletes a file (or a link); false with errno set otherwise. A missing one is an error (ENOENT).
bool remove_file(const Path& path);
// Deletes an empty folder; false with errno set otherwise.
bool remove_folder(const Path& path);
// Makes the folder and the parents it lacks. Throws.
void make_folders(const Path& folder);
// Sets a file's permission bits (07777). Throws.
void set_mode(const Path& path, unsigned mode);

// Makes a new file of mode 0600 named `prefix` + six random characters, open for reading and
// writing; its descriptor, with `made` set to its name. Throws.
int make_unique_file(const std::string& prefix, Path& made);
// Makes a new folder of mode 0700 named `prefix` + six random characters; its name. Throws.
Path make_unique_folder(const std::string& prefix);

// Six random letters and digits, for a new name in a shared folder.
std::string random_name_part();

// The folder a path lies in; "." for a bare name.
Path parent_of(const Path& path);

// Copies `length` bytes between two files, inside the kernel where it can.
void copy_between(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::uint64_t length,
                  const std::string& what);

// A file written from its start through a buffer, by the backend.
class OutputFile {
public:
    // Takes over `fd`.
    OutputFile(int fd, Path name);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view bytes);
    // Bytes written so far.
    std::uint64_t size() const { return written_ + buffer_.size(); }
    // Puts the buffer into the file.
    void flush();
    int fd() const { return fd_; }
    const Path& name() const { return name_; }
    // Flushes the buffer and closes the file. Throws when a write fails.
    void close();

private:
    int fd_;
    Path name_;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

// Memory for entry data with its pages mapped at once: faulting them in one by one, as a read
// first touches them, costs several times the copy itself.
class EntryBuffer {
public:
    explicit EntryBuffer(std::uint64_t size);
    ~EntryBuffer();
    EntryBuffer(const EntryBuffer&) = delete;
    EntryBuffer& operator=(const EntryBuffer&) = delete;
    char* get() const { return data_; }

private:
    std::size_t size_;
    char* data_ = nullptr;
};

// The first `size` bytes of an open file, mapped read-only while the object lives (none for a
// size of 0): a file can be looked at whole without reading it into memory. The file must not
// shrink meanwhile. Throws std::runtime_error naming `what`.
class MappedFile {
public:
    MappedFile(int fd, std::uint64_t size, const std::string& what);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view bytes() const { return {static_cast<const char*>(at_), size_}; }

private:
    void* at_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace vetrolet
