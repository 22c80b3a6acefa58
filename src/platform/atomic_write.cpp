/*
 * Replaces a file by writing a uniquely named temporary file beside it, setting its permission
 * bits, syncing it unless a DeferredFlush is alive on the thread, and renaming it over the target.
 * Any failure removes the temporary file and throws std::runtime_error with the system's error
 * text. remove_atomic_write_leftovers deletes regular files whose names follow the same temporary
 * pattern. A link is resolved first, so the rename replaces the file it points to.
 */
#include "platform/atomic_write.h"

#include "platform/file_info.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace vetrolet {

namespace {

[[noreturn]] void fail(const std::string& what, const Path& file, int error) {
    throw std::runtime_error("cannot " + what + " " + file.string() + ": " + std::strerror(error));
}

}  // namespace

namespace {

// The temporary file of a replacement: "." + the file's name + "." + six characters of mkstemp.
std::string temporary_prefix(const Path& file) { return "." + file.filename().string() + "."; }
// A leftover must be exactly the prefix plus these six characters, so other dot files beside the
// target are kept.
constexpr std::size_t UNIQUE_PART = 6;

}  // namespace

namespace {
// A counter, not a flag: nested DeferredFlush objects each add one, and syncing resumes only when
// the last one is gone.
thread_local int deferred_flushes = 0;
}  // namespace

DeferredFlush::DeferredFlush() { ++deferred_flushes; }
DeferredFlush::~DeferredFlush() { --deferred_flushes; }

void remove_atomic_write_leftovers(const Path& file) {
    const std::string prefix = temporary_prefix(file);
    std::error_code ec;
    // If the folder cannot be listed, list_folder returns an empty list and nothing is removed.
    for (const Path& entry : files::list_folder(parent_of(file), ec)) {
        const std::string name = entry.filename().string();
        std::error_code status_ec;
        // For "mods.dat", ".mods.dat.Ab12Cd" matches; link_status keeps a link or folder of that
        // name from being removed.
        if (name.size() == prefix.size() + UNIQUE_PART && name.compare(0, prefix.size(), prefix) == 0 &&
            files::link_status(entry, status_ec).kind == files::FileKind::Regular) {
            remove_file(entry);
        }
    }
}

void write_file_atomically(const Path& file, std::string_view bytes, unsigned mode) {
    write_file_atomically(file, [&](OutputFile& out) { out.write(bytes); }, mode);
}

void write_file_atomically(const Path& link, const std::function<void(OutputFile&)>& fill, unsigned mode) {
    std::error_code ec;
    Path file = link;
    // The temporary file goes beside the resolved file, so the rename stays within the target's
    // folder and the link itself is left in place.
    if (files::link_status(link, ec).kind == files::FileKind::Link) {
        file = files::canonical(link, ec);
        if (ec) fail("follow the link", link, ec.value());
    }
    const Path folder = parent_of(file);
    Path temp;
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
        // Only the permission bits of mode are applied, before the file takes the target's place.
        if (file_system().set_mode(temp, mode & 07777) != 0) fail("set the permissions of", file, errno);
        if (deferred_flushes == 0 && file_system().sync(fd) != 0) fail("write", file, errno);
        out.close();
    } catch (...) {
        // The temporary file is removed on any exception, including one thrown by fill, and the
        // old file is untouched.
        remove_file(temp);
        throw;
    }
    if (!rename_replacing(temp, file)) {
        // errno is saved before remove_file can overwrite it.
        const int error = errno;
        remove_file(temp);
        fail("replace", file, error);
    }
}

}  // namespace vetrolet
