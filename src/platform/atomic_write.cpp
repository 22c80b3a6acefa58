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
            remove_file(it->path());
        }
    }
}

void write_file_atomically(const fs::path& file, std::string_view bytes, fs::perms mode) {
    write_file_atomically(file, [&](OutputFile& out) { out.write(bytes); }, mode);
}

void write_file_atomically(const fs::path& link, const std::function<void(OutputFile&)>& fill, fs::perms mode) {
    std::error_code ec;
    fs::path file = link;
    if (fs::symlink_status(link, ec).type() == fs::file_type::symlink) {
        file = fs::canonical(link, ec);
        if (ec) fail("follow the link", link, ec.value());
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::path temp;
    int fd = -1;
    try {
        fd = make_unique_file((folder / temporary_prefix(file)).string(), temp);
    } catch (const std::runtime_error&) {
        fail("create a temporary file beside", file, errno);
    }
    OutputFile out(fd, file);
    try {
        fill(out);
        out.flush();
        if (file_system().set_mode(temp, static_cast<unsigned>(mode) & 07777) != 0) fail("set the permissions of", file, errno);
        if (deferred_flushes == 0 && file_system().sync(fd) != 0) fail("write", file, errno);
        out.close();
    } catch (...) {
        remove_file(temp);
        throw;
    }
    if (!rename_replacing(temp, file)) {
        const int error = errno;
        remove_file(temp);
        fail("replace", file, error);
    }
}

}  // namespace vetrolet
