#include "install/rollback_journal.h"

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

constexpr std::uint64_t SECTOR = 2048;
constexpr std::uint64_t RECORD = 32;
constexpr std::uint64_t DIRECTORY = 8;
constexpr std::size_t CHUNK = 1 << 20;

std::string error_text() { return std::strerror(errno); }

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

bool same_entry_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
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

std::string read_at(const fs::path& file, std::uint64_t offset, std::uint64_t length) {
    Fd in(file, O_RDONLY);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    read_exact(in.get(), bytes.data(), bytes.size(), offset, file.string());
    return bytes;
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

RollbackJournal::Blob RollbackJournal::save_bytes(std::string_view bytes) {
    const Blob blob{store_size_, bytes.size()};
    write_exact(store_, bytes.data(), bytes.size(), store_size_, "the rollback journal");
    store_size_ += bytes.size();
    return blob;
}

RollbackJournal::Blob RollbackJournal::save_range(const fs::path& from, std::uint64_t offset, std::uint64_t length) {
    Fd in(from, O_RDONLY);
    const Blob blob{store_size_, length};
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, CHUNK)));
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
        read_exact(in.get(), buffer.data(), step, offset + done, from.string());
        write_exact(store_, buffer.data(), step, store_size_, "the rollback journal");
        store_size_ += step;
        done += step;
    }
    return blob;
}

std::string RollbackJournal::load(const Blob& blob) const {
    std::string bytes(static_cast<std::size_t>(blob.length), '\0');
    read_exact(store_, bytes.data(), bytes.size(), blob.offset, "the rollback journal");
    return bytes;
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
    } else if (fs::exists(st)) {
        // Never changed by an install: writing over a folder fails, and deleting skips it.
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
    if (archive_lengths_.count(archive.string()) != 0) return;
    std::error_code ec;
    const std::uint64_t length = fs::file_size(archive, ec);
    if (ec) throw std::runtime_error("cannot read the archive " + archive.string() + ": " + ec.message());
    if (length < DIRECTORY) throw std::runtime_error("the archive " + archive.string() + " is too short to be one");
    const std::uint64_t count = u32_at(read_at(archive, 4, 4), 0);
    const std::uint64_t area = std::min(length, DIRECTORY + RECORD * (count + added_records));
    Change change{Kind::Archive, archive};
    change.perms = fs::status(archive, ec).permissions();
    change.position = length;
    change.blob = save_range(archive, 0, area);
    changes_.push_back(std::move(change));
    archive_lengths_[archive.string()] = length;
}

void RollbackJournal::keep_archive_entry(const fs::path& archive, std::string_view entry_name) {
    const auto kept = archive_lengths_.find(archive.string());
    if (kept == archive_lengths_.end()) throw std::logic_error("an archive entry is kept before its archive");
    const std::uint64_t old_length = kept->second;
    std::error_code ec;
    const std::uint64_t length = fs::file_size(archive, ec);
    if (ec) throw std::runtime_error("cannot read the archive " + archive.string() + ": " + ec.message());
    const std::uint64_t count = u32_at(read_at(archive, 4, 4), 0);
    if (DIRECTORY + RECORD * count > length) {
        throw std::runtime_error("the directory of the archive " + archive.string() + " runs past its end");
    }
    const std::string directory = read_at(archive, DIRECTORY, RECORD * count);
    const std::string_view wanted = entry_name.substr(0, entry_name.find('\0'));
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view name = std::string_view(directory).substr(RECORD * i + 8, 24);
        name = name.substr(0, name.find('\0'));
        if (same_entry_name(name, wanted)) match = i;
    }
    if (!match) return;
    // Only the part below the old end can be overwritten; anything after it goes when the file is cut.
    const std::uint64_t first = std::uint64_t{u32_at(directory, RECORD * *match)} * SECTOR;
    const std::uint64_t end = std::min(old_length, first + std::uint64_t{u32_at(directory, RECORD * *match + 4)} * SECTOR);
    if (first >= end || !kept_ranges_.insert({archive.string(), first, end}).second) return;
    Change change{Kind::ArchiveRange, archive};
    change.position = first;
    change.blob = save_range(archive, first, end - first);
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
        const std::string bytes = load(change.blob);
        write_exact(out.get(), bytes.data(), bytes.size(), change.position, change.path.string());
        break;
    }
    case Kind::Archive: {
        reset_file_attributes(change.path);
        Fd out(change.path, O_WRONLY);
        const std::string bytes = load(change.blob);
        write_exact(out.get(), bytes.data(), bytes.size(), 0, change.path.string());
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
    archive_lengths_.clear();
    kept_ranges_.clear();
    return problems;
}

}  // namespace vetrolet
