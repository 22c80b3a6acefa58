#include "platform/atomic_write.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace vetrolet {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& file, int error) {
    throw std::runtime_error("cannot " + what + " " + file.string() + ": " + std::strerror(error));
}

}  // namespace

void write_all(std::FILE* out, std::string_view bytes, const std::string& what) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        throw std::runtime_error("cannot write " + what + ": " + std::strerror(errno));
    }
}

namespace {

// The temporary file of a replacement: "." + the file's name + "." + six characters of mkstemp.
std::string temporary_prefix(const fs::path& file) { return "." + file.filename().string() + "."; }
constexpr std::size_t UNIQUE_PART = 6;

}  // namespace

namespace {
thread_local int deferred_flushes = 0;
}  // namespace

DeferredFlush::DeferredFlush() { ++deferred_flushes; }
DeferredFlush::~DeferredFlush() { --deferred_flushes; }

void remove_atomic_write_leftovers(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = temporary_prefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + UNIQUE_PART && name.compare(0, prefix.size(), prefix) == 0 &&
            it->symlink_status(ec).type() == fs::file_type::regular) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

void write_file_atomically(const fs::path& file, std::string_view bytes, fs::perms mode) {
    write_file_atomically(file, [&](std::FILE* out) { write_all(out, bytes, file.string()); }, mode);
}

void write_file_atomically(const fs::path& link, const std::function<void(std::FILE*)>& fill, fs::perms mode) {
    std::error_code ec;
    fs::path file = link;
    if (fs::symlink_status(link, ec).type() == fs::file_type::symlink) {
        file = fs::canonical(link, ec);
        if (ec) fail("follow the link", link, ec.value());
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string pattern = (folder / (temporary_prefix(file) + std::string(UNIQUE_PART, 'X'))).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) fail("create a temporary file beside", file, errno);
    const fs::path temp = pattern;
    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail("write", file, error);
    }
    try {
        fill(out);
        if (std::fflush(out) != 0) fail("write", file, errno);
        if (::fchmod(fd, static_cast<mode_t>(mode) & 07777) != 0) fail("set the permissions of", file, errno);
        if (deferred_flushes == 0 && ::fsync(fd) != 0) fail("write", file, errno);
    } catch (...) {
        std::fclose(out);
        ::unlink(temp.c_str());
        throw;
    }
    if (std::fclose(out) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail("write", file, error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail("replace", file, error);
    }
}

}  // namespace vetrolet
