#include "install/rollback_journal.h"

#include "game/img_archive.h"
#include "platform/ascii.h"
#include "platform/atomic_write.h"
#include "platform/game_path.h"
#include "platform/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace vetrolet {

namespace fs = std::filesystem;

namespace {

// The archive's layout, as img_archive.h describes it.
constexpr std::uint64_t SECTOR = IMG_SECTOR;
constexpr std::uint64_t RECORD = IMG_RECORD_SIZE;
constexpr std::uint64_t DIRECTORY = IMG_HEADER_SIZE;
constexpr std::size_t NAME = IMG_NAME_FIELD;
constexpr std::size_t CHUNK = 1 << 20;

std::string error_text() { return std::strerror(errno); }

std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// Archive names match ignoring the case of ASCII letters; a name ends at its first zero byte.
std::string_view up_to_zero(std::string_view name) { return name.substr(0, name.find('\0')); }

bool record_named(std::string_view record, std::string_view name) {
    return equal_ignoring_ascii_case(up_to_zero(record.substr(8, NAME)), name);
}

// The last of `count` records from `first` on that carries the name.
std::optional<std::uint32_t> last_named(std::string_view records, std::uint32_t first, std::uint32_t count,
                                        std::string_view key) {
    std::optional<std::uint32_t> found;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (record_named(records.substr(RECORD * i, RECORD), key)) found = first + i;
    }
    return found;
}

// An open file descriptor, closed on every path.
class Fd {
public:
    Fd(const fs::path& file, int flags) : fd_(::open(file.c_str(), flags | O_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + error_text());
    }
    ~Fd() { ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void read_exact(int fd, char* out, std::size_t n, std::uint64_t offset, const std::string& what) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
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

// Copies `length` bytes between two files, inside the kernel where it can.
void copy_between(int in, std::uint64_t in_offset, int out, std::uint64_t out_offset, std::uint64_t length,
                  const std::string& what) {
    while (length > 0) {
        loff_t from = static_cast<loff_t>(in_offset), to = static_cast<loff_t>(out_offset);
        const ssize_t n = ::copy_file_range(in, &from, out, &to, static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 30)), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (n < 0) throw std::runtime_error("cannot copy " + what + ": " + error_text());
        if (n == 0) throw std::runtime_error("cannot copy " + what + ": it ended early");
        in_offset += static_cast<std::uint64_t>(n);
        out_offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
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

}  // namespace

RollbackJournal::RollbackJournal() {
    std::string pattern = (private_temp_folder() / "rollback-XXXXXX").string();
    store_ = ::mkstemp(pattern.data());
    if (store_ < 0) throw std::runtime_error("cannot create a journal in " + pattern + ": " + error_text());
    // Nameless from now on: it goes away with the last descriptor, even after a crash.
    ::unlink(pattern.c_str());
    store_path_ = pattern;
}

RollbackJournal::~RollbackJournal() {
    if (store_ >= 0) ::close(store_);
}

RollbackJournal::Blob RollbackJournal::save_range(const fs::path& from, std::uint64_t offset, std::uint64_t length) {
    Fd in(from, O_RDONLY);
    const Blob blob{store_size_, length};
    copy_between(in.get(), offset, store_, store_size_, length, from.string() + " into the rollback journal");
    store_size_ += length;
    return blob;
}

void RollbackJournal::copy_out(const Blob& blob, std::FILE* out, const std::string& what) const {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(blob.length, CHUNK)));
    for (std::uint64_t done = 0; done < blob.length;) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), blob.length - done));
        read_exact(store_, buffer.data(), step, blob.offset + done, "the rollback journal");
        write_all(out, std::string_view(buffer.data(), step), what);
        done += step;
    }
}

void RollbackJournal::keep_file(const fs::path& file) {
    if (!kept_files_.insert(file.string()).second) return;
    Change change{Kind::File, file};
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (fs::is_regular_file(st)) {
        change.existed = true;
        change.perms = st.permissions();
        change.blob = save_range(file, 0, fs::file_size(file));
    } else if (fs::exists(st) || fs::exists(fs::symlink_status(file, ec))) {
        // Never changed by an install: writing over a folder or through a broken link fails, and
        // deleting skips a folder.
        kept_files_.erase(file.string());
        return;
    }
    changes_.push_back(std::move(change));
}

void RollbackJournal::keep_new_folders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) changes_.emplace_back(Kind::Folder, *it);
}

void RollbackJournal::keep_archive(const fs::path& archive, std::uint64_t added_records) {
    if (archives_.count(archive.string()) != 0) return;
    std::error_code ec;
    const std::uint64_t length = fs::file_size(archive, ec);
    if (ec) throw std::runtime_error("cannot read the archive " + archive.string() + ": " + ec.message());
    if (length < DIRECTORY) throw std::runtime_error("the archive " + archive.string() + " is too short to be one");
    Fd in(archive, O_RDONLY);
    const std::uint32_t count = u32_at(read_at(in.get(), IMG_COUNT_OFFSET, 4, archive.string()), 0);
    if (DIRECTORY + RECORD * count > length) {
        throw std::runtime_error("the directory of the archive " + archive.string() + " runs past its end");
    }
    Change change{Kind::Archive, archive};
    change.perms = fs::status(archive, ec).permissions();
    change.position = length;
    change.bytes = read_at(in.get(), 0, std::min(length, DIRECTORY + RECORD * (std::uint64_t{count} + added_records)), archive.string());
    changes_.push_back(std::move(change));
    archives_.emplace(archive.string(), KeptArchive{length, count, changes_.size() - 1});
}

void RollbackJournal::keep_archive_entry(const fs::path& archive, std::string_view entry_name, const SavedCopy* saved) {
    const auto found = archives_.find(archive.string());
    if (found == archives_.end()) throw std::logic_error("an archive entry is kept before its archive");
    const KeptArchive& kept = found->second;
    const std::string_view wanted = up_to_zero(entry_name);
    Fd in(archive, O_RDONLY);
    const std::uint32_t count = u32_at(read_at(in.get(), IMG_COUNT_OFFSET, 4, archive.string()), 0);

    // The write acts on the last record of that name. One added since the journal began has its
    // data after the old end, where nothing needs keeping; among the old records it is found in
    // the kept directory, as long as none was taken out.
    std::optional<std::uint32_t> index;
    if (count >= kept.count) {
        const std::string added = read_at(in.get(), DIRECTORY + RECORD * kept.count, RECORD * (count - kept.count), archive.string());
        if (last_named(added, kept.count, count - kept.count, wanted)) return;
        const std::string_view directory = std::string_view(changes_[kept.change].bytes).substr(DIRECTORY, RECORD * kept.count);
        index = last_named(directory, 0, kept.count, wanted);
    } else {
        index = last_named(read_at(in.get(), DIRECTORY, RECORD * count, archive.string()), 0, count, wanted);
    }
    if (!index) return;
    const std::string record = read_at(in.get(), DIRECTORY + RECORD * *index, RECORD, archive.string());

    // Only the part below the old end can be overwritten; anything after it goes when the file is cut.
    const std::uint64_t first = std::uint64_t{u32_at(record, 0)} * SECTOR;
    const std::uint64_t end = std::min(kept.length, first + std::uint64_t{u32_at(record, 4)} * SECTOR);
    if (first >= end || !kept_ranges_.insert({archive.string(), first, end}).second) return;
    Change change{Kind::ArchiveRange, archive};
    change.position = first;
    if (saved != nullptr && saved->length >= end - first) {
        change.source = saved->file;
        change.blob = {saved->offset, end - first};
    } else {
        change.blob = save_range(archive, first, end - first);
    }
    changes_.push_back(std::move(change));
}

void RollbackJournal::undo(const Change& change) const {
    std::error_code ec;
    switch (change.kind) {
    case Kind::File:
        if (change.existed) {
            reset_file_attributes(change.path);
            write_file_atomically(
                change.path, [&](std::FILE* out) { copy_out(change.blob, out, change.path.string()); }, change.perms);
        } else if (fs::exists(fs::symlink_status(change.path, ec)) && !fs::is_directory(fs::symlink_status(change.path, ec))) {
            if (!fs::remove(change.path, ec) || ec) {
                throw std::runtime_error("cannot remove " + change.path.string() + ": " + ec.message());
            }
        }
        break;
    case Kind::Folder:
        // Only an empty folder goes: whatever else is in it was not made by the install.
        fs::remove(change.path, ec);
        break;
    case Kind::ArchiveRange: {
        reset_file_attributes(change.path);
        Fd out(change.path, O_WRONLY);
        if (change.source.empty()) {
            copy_between(store_, change.blob.offset, out.get(), change.position, change.blob.length, change.path.string());
        } else {
            Fd in(change.source, O_RDONLY);
            copy_between(in.get(), change.blob.offset, out.get(), change.position, change.blob.length, change.path.string());
        }
        break;
    }
    case Kind::Archive: {
        reset_file_attributes(change.path);
        Fd out(change.path, O_WRONLY);
        write_exact(out.get(), change.bytes.data(), change.bytes.size(), 0, change.path.string());
        if (::ftruncate(out.get(), static_cast<off_t>(change.position)) != 0 || ::fsync(out.get()) != 0) {
            throw std::runtime_error("cannot restore " + change.path.string() + ": " + error_text());
        }
        // Its write permission was given back before it was changed.
        fs::permissions(change.path, change.perms, fs::perm_options::replace, ec);
        break;
    }
    }
}

std::vector<std::string> RollbackJournal::roll_back() {
    std::vector<std::string> problems;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        try {
            undo(*it);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    changes_.clear();
    kept_files_.clear();
    archives_.clear();
    kept_ranges_.clear();
    return problems;
}

}  // namespace vetrolet
