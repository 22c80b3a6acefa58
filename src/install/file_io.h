#pragma once

// The file work of the journal and of the archive steps, on descriptors: whole reads and writes
// at an offset, flushes to disk, copies inside the kernel. Every function throws
// std::runtime_error naming what it works on when the system refuses.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vetrolet {

// The system's text for errno.
std::string error_text();

// An open file descriptor, closed on every path.
class Fd {
public:
    Fd(const std::filesystem::path& file, int flags);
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

void sync_fd(int fd, const std::filesystem::path& what);
// Lets the disk start on bytes just written while the caller goes on; the flush that follows
// waits for less. Only a head start: the flush alone makes them durable, and reports failures.
void start_writeback(int fd, std::uint64_t offset, std::uint64_t length);
// Flushes a file or folder to disk; a missing one has nothing to flush.
void sync_path(const std::filesystem::path& path);
// Flushes the files and folders to disk at the same time. Each flush waits for the disk to
// confirm; flushes that wait together share those waits (the file system commits them as one),
// so a run's dozen changed files cost about what one does instead of a dozen times that.
void sync_together(const std::vector<std::filesystem::path>& paths);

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

// Renames only when nothing stands under the new name; false with errno set otherwise.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// The folder a path lies in; "." for a bare name.
std::filesystem::path parent_of(const std::filesystem::path& path);

// Copies `length` bytes between two files, inside the kernel where it can.
void copy_between(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::uint64_t length,
                  const std::string& what);

}  // namespace vetrolet
