#include "install/rollback_journal.h"

#include "game/img_archive.h"
#include "install/file_io.h"
#include "platform/atomic_write.h"
#include "platform/game_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vetrolet {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TAG = "Vetrolet journal";
constexpr char VERSION = 2;
// Journals of the version before, which knew no turning point, are read too.
constexpr char FIRST_VERSION = 1;
constexpr std::uint64_t HEADER_SIZE = TAG.size() + 3;
constexpr std::uint64_t SECTOR = IMG_SECTOR;
constexpr std::uint64_t RECORD = IMG_RECORD_SIZE;
constexpr std::uint64_t DIRECTORY = IMG_HEADER_SIZE;
constexpr std::size_t CHUNK = 1 << 20;
constexpr const char* FILE_NAME = "journal";

// The check value of a record's payload: 64-bit words mixed in turn, the length last.
class CheckValue {
public:
    void add(const char* p, std::size_t n) {
        length_ += n;
        while (n > 0 && pending_count_ != 0) take(*p++), --n;
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            mix(word);
        }
        while (n > 0) take(*p++), --n;
    }
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
    std::uint64_t value() const {
        CheckValue end = *this;
        end.mix(end.pending_);
        end.mix(length_);
        return end.h_;
    }

private:
    void take(char c) {
        pending_ |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * pending_count_);
        if (++pending_count_ == 8) {
            mix(pending_);
            pending_ = 0;
            pending_count_ = 0;
        }
    }
    void mix(std::uint64_t word) {
        h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }

    std::uint64_t h_ = 0x6A09E667F3BCC908ull;
    std::uint64_t pending_ = 0;
    unsigned pending_count_ = 0;
    std::uint64_t length_ = 0;
};

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::string u64_bytes(std::uint64_t v) {
    std::string out;
    put_u64(out, v);
    return out;
}

// Reads a payload's fields with bounds checks; a field that does not fit throws.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t u(int width) {
        need(static_cast<std::size_t>(width));
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(i)]);
        at_ += static_cast<std::size_t>(width);
        return v;
    }
    std::string counted() {
        const std::uint64_t n = u(4);
        need(n);
        std::string text(bytes_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        return text;
    }
    std::size_t at() const { return at_; }

private:
    void need(std::uint64_t n) const {
        if (n > bytes_.size() - at_) throw std::runtime_error("a record ends inside its fields");
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::string encode_steps(const std::vector<RollbackJournal::ArchiveStep>& steps) {
    std::string out;
    put_u32(out, static_cast<std::uint32_t>(steps.size()));
    for (const RollbackJournal::ArchiveStep& step : steps) {
        out += step.remove ? '\1' : '\0';
        put_u32(out, static_cast<std::uint32_t>(step.archive.native().size()));
        out += step.archive.native();
        put_u32(out, static_cast<std::uint32_t>(step.entry.size()));
        out += step.entry;
        put_u64(out, step.offset);
        put_u64(out, step.length);
    }
    return out;
}

// The steps of a turning point; throws when they do not read as such.
std::vector<RollbackJournal::ArchiveStep> decode_steps(std::string_view bytes) {
    FieldReader fields(bytes);
    const std::uint64_t count = fields.u(4);
    std::vector<RollbackJournal::ArchiveStep> steps;
    for (std::uint64_t i = 0; i < count; ++i) {
        RollbackJournal::ArchiveStep step;
        const std::uint64_t what = fields.u(1);
        if (what > 1) throw std::runtime_error("a turning point with a step of an unknown kind");
        step.remove = what == 1;
        step.archive = fields.counted();
        step.entry = fields.counted();
        step.offset = fields.u(8);
        step.length = fields.u(8);
        if (!RollbackJournal::notable(step)) throw std::runtime_error("a turning point with an entry name that no archive record can hold");
        if (step.remove && (step.offset != 0 || step.length != 0)) throw std::runtime_error("a turning point whose removal carries data");
        steps.push_back(std::move(step));
    }
    if (fields.at() != bytes.size()) throw std::runtime_error("a turning point with bytes after its steps");
    return steps;
}

// Whether `inner` lies below `outer` (both lexically normal); `or_same` lets them be equal.
bool below(const fs::path& inner, const fs::path& outer, bool or_same) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end() && !o->empty() && i != inner.end() && !i->empty() && *o == *i; ++o, ++i) {
    }
    const bool outer_done = o == outer.end() || o->empty();
    const bool inner_done = i == inner.end() || i->empty();
    return outer_done && (or_same || !inner_done);
}

// What a path from a journal may be besides a path below a root: a folder the run makes may also
// be one of a root's missing parents, since undoing it only removes it when empty; a folder the
// run deletes may be a root itself, which undoing makes again.
enum class Reach { Below, OrRoot, OrRootsParent };

// Whether a path from a journal may be touched: absolute, and below one of the roots, or as far
// as `reach` lets it.
bool allowed_path(const fs::path& given, Reach reach, const std::vector<fs::path>& roots) {
    if (!given.is_absolute()) return false;
    const fs::path path = given.lexically_normal();
    for (const fs::path& part : path) {
        if (part == "..") return false;
    }
    for (const fs::path& root : roots) {
        const fs::path normal = root.lexically_normal();
        if (below(path, normal, reach == Reach::OrRoot) || (reach == Reach::OrRootsParent && below(normal, path, true))) return true;
    }
    return false;
}

// Whether the file holds only zero bytes from `at` to `size`.
bool zeros_from(int fd, std::uint64_t at, std::uint64_t size) {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size - at, CHUNK)));
    for (std::uint64_t done = at; done < size;) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
        read_exact(fd, buffer.data(), step, done, "the journal");
        if (std::any_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(step), [](char c) { return c != 0; })) return false;
        done += step;
    }
    return true;
}

}  // namespace

fs::path RollbackJournal::file_in(const fs::path& folder) { return folder / FILE_NAME; }
fs::path RollbackJournal::retired_file_in(const fs::path& folder) { return folder / ".retired"; }

RollbackJournal::RollbackJournal(int fd, fs::path file, bool made_folder)
    : store_(fd), file_(std::move(file)), made_folder_(made_folder) {}

namespace {

// A journal appears whole or not at all: it is written under a temporary name and renamed. When
// the Vetrolet folder is to be made too, the journal is written into a temporary folder, which is
// renamed to the Vetrolet folder. A process that dies before the rename leaves only these.
fs::path temporary_journal_folder(const fs::path& folder) { return parent_of(folder) / ("." + folder.filename().string() + ".XXXXXX"); }
fs::path temporary_journal(const fs::path& folder) { return folder / (std::string(".") + FILE_NAME + ".XXXXXX"); }

// Deletes what a process that died while it made its journal left behind.
void remove_journal_leftovers(const fs::path& folder) {
    remove_atomic_write_leftovers(RollbackJournal::file_in(folder));
    // A run that died after deleting its journal, before deleting the file it had retired: the
    // run had finished, and so had the file's work. The folder goes when that leaves it empty,
    // as the run would have left it; so does a folder that such a run left empty when it died
    // after deleting the file: nothing of ours leaves the folder empty otherwise.
    const fs::path retired = RollbackJournal::retired_file_in(folder);
    std::error_code removed;
    if (fs::is_regular_file(fs::symlink_status(retired, removed))) fs::remove(retired, removed);
    if (fs::is_directory(fs::symlink_status(folder, removed)) && fs::is_empty(folder, removed) && !removed &&
        fs::remove(folder, removed)) {
        try {
            sync_path(parent_of(folder));
        } catch (const std::exception&) {
            // Only durability is lost; the next start deletes nothing more.
        }
    }
    const std::string pattern = temporary_journal_folder(folder).filename().string();
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    std::error_code ec;
    for (fs::directory_iterator it(parent_of(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != pattern.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (it->symlink_status(ec).type() != fs::file_type::directory) continue;
        std::error_code ignored;
        fs::remove(RollbackJournal::file_in(it->path()), ignored);
        fs::remove(it->path(), ignored);  // only when nothing else is in it
    }
}

}  // namespace

RollbackJournal::RollbackJournal(const fs::path& folder_given, JournalRun run) {
    const fs::path folder = fs::absolute(folder_given);
    std::error_code ec;
    made_folder_ = !fs::exists(fs::symlink_status(folder, ec));
    file_ = file_in(folder);
    fs::path work_folder;
    fs::path work_file;
    if (made_folder_) {
        std::string pattern = temporary_journal_folder(folder).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create the folder " + folder.string() + ": " + error_text());
        work_folder = pattern;
        work_file = file_in(work_folder);
        store_ = ::open(work_file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } else {
        std::string pattern = temporary_journal(folder).string();
        store_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        work_file = pattern;
    }
    try {
        if (store_ < 0) throw std::runtime_error("cannot create the journal " + file_.string() + ": " + error_text());
        if (::flock(store_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock the journal " + file_.string() + ": " + error_text());
        std::string header(TAG);
        header += VERSION;
        header += static_cast<char>(run);
        header += made_folder_ ? '\1' : '\0';
        write_exact(store_, header.data(), header.size(), 0, file_.string());
        store_size_ = header.size();
        // The journal, and its names, go to disk with the first changes it keeps, in one wait:
        // until then the run has changed nothing, and a journal that a power cut left empty or
        // as zeros is taken for one that never began.
        unflushed_ = true;
        unpublished_ = {file_, folder};
        if (made_folder_) {
            // Never over a folder that another run made meanwhile, even an empty one.
            if (!rename_no_replace(work_folder, folder)) throw std::runtime_error("cannot create the folder " + folder.string() + ": " + error_text());
            work_folder.clear();
            unpublished_.push_back(parent_of(folder));
        } else {
            // Two runs that start together: the one that comes second finds the other's journal,
            // and never takes its place.
            if (!rename_no_replace(work_file, file_)) {
                if (errno == EEXIST) throw std::runtime_error("the journal " + file_.string() + " of another run is in the way");
                throw std::runtime_error("cannot create the journal " + file_.string() + ": " + error_text());
            }
        }
    } catch (...) {
        if (store_ >= 0) ::close(store_);
        store_ = -1;
        if (!work_folder.empty()) {
            ::unlink(work_file.c_str());
            fs::remove(work_folder, ec);
        } else if (!made_folder_) {
            ::unlink(work_file.c_str());
        }
        throw;
    }
}

RollbackJournal::~RollbackJournal() {
    if (store_ >= 0) ::close(store_);
}

// Appends the change's record, with `length` bytes of `from` at `from_offset` held in the
// journal when the change has no source, and flushes it to disk before the change is made.
void RollbackJournal::record(Change change, int from, std::uint64_t from_offset) {
    change.path = fs::absolute(change.path);
    const bool inline_bytes = change.source.empty();
    std::string meta;
    meta += static_cast<char>(change.kind);
    meta += change.existed ? '\1' : '\0';
    put_u32(meta, static_cast<std::uint32_t>(change.perms));
    put_u64(meta, change.position);
    put_u32(meta, static_cast<std::uint32_t>(change.path.native().size()));
    meta += change.path.native();
    put_u32(meta, static_cast<std::uint32_t>(change.source.native().size()));
    meta += change.source.native();
    put_u64(meta, change.blob.offset);
    put_u64(meta, change.blob.length);
    const std::uint64_t held = inline_bytes ? change.blob.length : 0;

    const std::string what = "the journal " + file_.string();
    std::uint64_t at = store_size_;
    try {
        CheckValue check;
        const std::string length = u64_bytes(meta.size() + held) + u64_bytes(~(meta.size() + held));
        write_exact(store_, length.data(), length.size(), at, what);
        at += length.size();
        write_exact(store_, meta.data(), meta.size(), at, what);
        check.add(meta);
        at += meta.size();
        if (inline_bytes) {
            change.blob.offset = at;
            if (from < 0) {
                write_exact(store_, change.bytes.data(), change.bytes.size(), at, what);
                start_writeback(store_, at, change.bytes.size());
                check.add(change.bytes);
                at += change.bytes.size();
            } else {
                std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(held, CHUNK)));
                for (std::uint64_t done = 0; done < held;) {
                    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), held - done));
                    read_exact(from, buffer.data(), step, from_offset + done, change.path.string());
                    write_exact(store_, buffer.data(), step, at, what);
                    start_writeback(store_, at, step);
                    check.add(buffer.data(), step);
                    at += step;
                    done += step;
                }
            }
        }
        const std::string value = u64_bytes(check.value());
        write_exact(store_, value.data(), value.size(), at, what);
        at += value.size();
    } catch (...) {
        // A record cut short would be taken for the last one of a crashed run.
        if (::ftruncate(store_, static_cast<off_t>(store_size_)) != 0) {
        }
        throw;
    }
    store_size_ = at;
    changes_.push_back(std::move(change));
    unflushed_ = true;
    if (!batching_) flush();
}

void RollbackJournal::batch() { batching_ = true; }

void RollbackJournal::flush() {
    batching_ = false;
    synced_sources_.clear();
    if (!unflushed_) return;
    if (!unpublished_.empty()) {
        sync_together(unpublished_);
        unpublished_.clear();
    } else if (::fdatasync(store_) != 0) {
        throw std::runtime_error("cannot flush the journal " + file_.string() + " to disk: " + error_text());
    }
    unflushed_ = false;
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

void RollbackJournal::keep_file(const fs::path& given) {
    const fs::path file = fs::absolute(given);
    if (!kept_files_.insert(file.string()).second) return;
    Change change{Kind::File, file};
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (fs::is_regular_file(st)) {
        change.existed = true;
        change.perms = st.permissions();
        Fd in(file, O_RDONLY);
        struct stat info {};
        if (::fstat(in.get(), &info) != 0) throw std::runtime_error("cannot read " + file.string() + ": " + error_text());
        change.blob.length = static_cast<std::uint64_t>(info.st_size);
        record(std::move(change), in.get(), 0);
        return;
    }
    if (fs::exists(st) || fs::exists(fs::symlink_status(file, ec))) {
        // Never changed by an install: writing over a folder or through a broken link fails, and
        // deleting skips a folder.
        kept_files_.erase(file.string());
        return;
    }
    record(std::move(change));
}

void RollbackJournal::keep_new_folders(const fs::path& given) {
    const fs::path folder = fs::absolute(given);
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (kept_folders_.insert(*it).second) record(Change(Kind::Folder, *it));
    }
}

void RollbackJournal::keep_removed_folder(const fs::path& folder) {
    Change change{Kind::Folder, folder};
    std::error_code ec;
    change.existed = true;
    change.perms = fs::symlink_status(folder, ec).permissions();
    record(std::move(change));
}

void RollbackJournal::keep_archive(const fs::path& given, std::uint32_t count, std::uint64_t added_records) {
    const fs::path archive = fs::absolute(given);
    if (archives_.count(archive.string()) != 0) return;
    std::error_code ec;
    const std::uint64_t length = fs::file_size(archive, ec);
    if (ec) throw std::runtime_error("cannot read the archive " + archive.string() + ": " + ec.message());
    Fd in(archive, O_RDONLY);
    Change change{Kind::Archive, archive};
    change.perms = fs::status(archive, ec).permissions();
    change.position = length;
    change.bytes = read_at(in.get(), 0, std::min(length, DIRECTORY + RECORD * (std::uint64_t{count} + added_records)), archive.string());
    change.blob.length = change.bytes.size();
    record(std::move(change));
    archives_.emplace(archive.string(), KeptArchive{length, count, changes_.size() - 1});
}

void RollbackJournal::keep_archive_sectors(const fs::path& given, ImgExtent sectors, const SavedCopy* saved) {
    const fs::path archive = fs::absolute(given);
    const auto found = archives_.find(archive.string());
    if (found == archives_.end()) throw std::logic_error("archive sectors are kept before their archive");
    const KeptArchive& kept = found->second;
    // Only the part below the old end needs keeping: anything after it goes when the file is cut.
    const std::uint64_t first = std::uint64_t{sectors.offset} * SECTOR;
    const std::uint64_t end = std::min(kept.length, first + std::uint64_t{sectors.size} * SECTOR);
    if (first >= end || !kept_ranges_.insert({archive.string(), first, end}).second) return;
    Change change{Kind::ArchiveRange, archive};
    change.position = first;
    if (saved != nullptr && saved->length >= end - first) {
        // The copy must be on disk before the sectors it stands for are overwritten; copies kept
        // in one batch stand in their file before the batch begins.
        if (synced_sources_.insert(saved->file).second) sync_path(saved->file);
        change.source = fs::absolute(saved->file);
        change.blob = {saved->offset, end - first};
        record(std::move(change));
    } else {
        change.blob.length = end - first;
        Fd in(archive, O_RDONLY);
        record(std::move(change), in.get(), first);
    }
}

void RollbackJournal::keep_retired(const fs::path& file, const fs::path& retired) {
    Change change{Kind::Retired, fs::absolute(file)};
    change.source = fs::absolute(retired);
    // A name for the record alone: its content never enters the journal.
    record(std::move(change));
}

bool RollbackJournal::notable(const ArchiveStep& step) {
    return !step.entry.empty() && step.entry.size() < IMG_NAME_FIELD && step.entry.find('\0') == std::string::npos;
}

void RollbackJournal::make_archive_steps(const std::vector<ArchiveStep>& steps, const fs::path& source,
                                         const std::function<void(std::string_view)>& before_change) {
    const auto change = [&](std::string_view what) {
        if (before_change) before_change(what);
    };
    std::uint64_t largest = 0;
    for (const ArchiveStep& step : steps) largest = std::max(largest, step.length);
    std::optional<Fd> in;
    if (largest > 0) in.emplace(source, O_RDONLY);
    // One buffer for every entry.
    const EntryBuffer data(largest);
    // One session per archive: each directory is read once and written once, at the end.
    std::map<std::string, std::unique_ptr<ImgSession>> sessions;
    for (const ArchiveStep& step : steps) {
        std::unique_ptr<ImgSession>& session = sessions[step.archive.string()];
        if (!session) session = std::make_unique<ImgSession>(step.archive);
        if (step.remove) {
            change("an archive entry removal");
            session->remove(step.entry);
        } else {
            change("an archive entry");
            read_exact(in->get(), data.get(), static_cast<std::size_t>(step.length), step.offset, source.string());
            session->write(step.entry, std::string_view(data.get(), static_cast<std::size_t>(step.length)));
        }
    }
    for (auto& [archive, session] : sessions) {
        change("an archive's directory");
        // Ordered as every commit is, so that new sectors are on disk before a record points at
        // them; the journal's commit flushes the archive before the journal goes.
        session->commit();
    }
    // The sectors at the end that no record claims any more go too. Finishing the run again
    // after a crash puts the kept length back and makes the same steps, which read nothing there.
    for (auto& [archive, session] : sessions) {
        change("an archive's unused end");
        img_trim(archive);
    }
}

void RollbackJournal::turning_point(const std::vector<ArchiveStep>& steps, const fs::path& source) {
    if (finishing_) throw std::logic_error("a run has one turning point");
    flush();
    // Everything changed so far is on disk before the journal stops undoing it, and so are the
    // steps' data.
    sync_changed(Changed::Files, source);
    Change change{Kind::TurningPoint, fs::absolute(source)};
    change.bytes = encode_steps(steps);
    change.blob.length = change.bytes.size();
    const std::uint64_t before = store_size_;
    batch();
    record(std::move(change));
    try {
        flush();
    } catch (...) {
        // Whether it reached the disk is unknown. Taken out again, the run can still be undone;
        // when that fails too, it may stand, and only finishing the run is safe.
        changes_.pop_back();
        store_size_ = before;
        if (::ftruncate(store_, static_cast<off_t>(before)) != 0 || ::fdatasync(store_) != 0) finishing_ = true;
        throw;
    }
    finishing_ = true;
}

void RollbackJournal::undo(const Change& change, bool recovering) const {
    std::error_code ec;
    switch (change.kind) {
    case Kind::TurningPoint:
        // Never undone: a run is rolled back only before it.
        break;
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
        // A replacement that a crash cut short leaves its temporary file beside the file.
        if (recovering) remove_atomic_write_leftovers(change.path);
        break;
    case Kind::Retired:
        // Already back when a recovery that stopped half-way had renamed it.
        if (fs::exists(fs::symlink_status(change.source, ec)) && !rename_no_replace(change.source, change.path) && errno != EEXIST) {
            throw std::runtime_error("cannot put back " + change.path.string() + ": " + error_text());
        }
        break;
    case Kind::Folder:
        if (!change.existed) {
            // Only an empty folder goes: whatever else is in it was not made by the run.
            fs::remove(change.path, ec);
        } else if (!fs::is_directory(fs::symlink_status(change.path, ec))) {
            // Made again, unless the run ended before it deleted it.
            fs::create_directory(change.path);
            fs::permissions(change.path, change.perms, fs::perm_options::replace, ec);
        }
        break;
    case Kind::ArchiveRange: {
        reset_file_attributes(change.path);
        Fd out(change.path, O_WRONLY);
        if (change.source.empty()) {
            copy_between(store_, change.blob.offset, out.get(), change.position, change.blob.length, change.path.string());
        } else {
            Fd in(change.source, O_RDONLY);
            copy_between(in.get(), change.blob.offset, out.get(), change.position, change.blob.length, change.path.string());
            // The source is a file of the run, deleted further on in this undo, and a recovery that
            // finds it gone takes these sectors for put back: they must be on disk before then.
            sync_fd(out.get(), change.path);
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

std::vector<std::string> RollbackJournal::undo_all(bool recovering) {
    std::vector<std::string> problems;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        // A source already gone was a file that the run made itself, undone after every change
        // that reads from it: a recovery that stopped half-way had put these sectors back already.
        if (recovering && it->kind == Kind::ArchiveRange && !it->source.empty() && !fs::exists(it->source)) continue;
        try {
            undo(*it, recovering);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    if (!problems.empty()) return problems;
    try {
        sync_changed();
        remove_journal();
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    return problems;
}

std::vector<std::string> RollbackJournal::roll_back() {
    if (finishing_) throw std::logic_error("a run past its turning point is finished, not rolled back");
    std::vector<std::string> problems = undo_all(false);
    if (problems.empty()) {
        changes_.clear();
        kept_files_.clear();
        archives_.clear();
        kept_ranges_.clear();
        kept_folders_.clear();
    }
    return problems;
}

void RollbackJournal::commit() {
    // Past the turning point, all but the archives was flushed there.
    sync_changed(finishing_ ? Changed::Archives : Changed::All);
    remove_journal();
}

// Every file the run changed, and the folders of those it made, replaced, renamed or deleted,
// each once, and `also` when given. All of them must be on disk before the journal goes (or
// stops undoing them); among themselves their order does not matter, since until then the
// journal puts back whatever part of them the disk holds.
void RollbackJournal::sync_changed(Changed which, const fs::path& also) const {
    std::set<fs::path> paths;
    if (!also.empty()) paths.insert(also);
    for (const Change& c : changes_) {
        if (c.kind == Kind::TurningPoint) continue;
        const bool archive = c.kind == Kind::Archive || c.kind == Kind::ArchiveRange;
        if ((which == Changed::Files && archive) || (which == Changed::Archives && !archive)) continue;
        if (c.kind != Kind::Folder) paths.insert(c.path);
        if (c.kind == Kind::File || c.kind == Kind::Folder || c.kind == Kind::Retired) paths.insert(parent_of(c.path));
    }
    sync_together({paths.begin(), paths.end()});
}

// Finishes a removal past its turning point: each archive of the steps gets back the directory
// area and length that it had there, then the steps are made again.
void RollbackJournal::finish(const std::vector<ArchiveStep>& steps, const std::function<void(std::string_view)>& before_change) {
    std::set<fs::path> restored;
    for (const ArchiveStep& step : steps) {
        if (!restored.insert(step.archive).second) continue;
        if (before_change) before_change("an archive's kept directory");
        undo(changes_[archives_.at(step.archive.string()).change], true);
    }
    make_archive_steps(steps, changes_.back().path, before_change);
    sync_changed(Changed::Archives);
    remove_journal();
}

void RollbackJournal::remove_journal() {
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
        throw std::runtime_error("cannot delete the journal " + file_.string() + ": " + error_text());
    }
    const fs::path folder = parent_of(file_);
    std::error_code ec;
    // A folder that the journal made goes with it, when nothing else is in it.
    if (made_folder_ && fs::remove(folder, ec)) {
        sync_path(parent_of(folder));
    } else {
        sync_path(folder);
    }
    ::close(store_);
    store_ = -1;
}

// Whether the journal read from a file ends in a turning point, whose steps it then gives; throws
// when that point, its steps or their data do not hold up, before anything is written.
bool RollbackJournal::finishable(JournalRun run, std::vector<ArchiveStep>& steps, const std::vector<fs::path>& allowed_roots) {
    const auto point = std::find_if(changes_.begin(), changes_.end(), [](const Change& c) { return c.kind == Kind::TurningPoint; });
    if (point == changes_.end()) return false;
    if (std::next(point) != changes_.end()) throw std::runtime_error("a record after the turning point");
    if (run != JournalRun::Removal) throw std::runtime_error("a turning point in the journal of an install");
    // Its data waits in the removal's own uninstaller, under the retired name of this folder.
    const fs::path source = point->path.lexically_normal();
    const bool retired = std::any_of(changes_.begin(), point, [&](const Change& c) {
        return c.kind == Kind::Retired && c.source.lexically_normal() == source;
    });
    if (!retired || source != retired_file_in(parent_of(file_)).lexically_normal()) {
        throw std::runtime_error("a turning point whose data is not in the removal's retired uninstaller");
    }
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        if (changes_[i].kind == Kind::Archive) archives_[changes_[i].path.string()] = KeptArchive{changes_[i].position, 0, i};
    }
    steps = decode_steps(point->bytes);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(source, ec);
    const std::uint64_t size = fs::is_regular_file(status) ? fs::file_size(source, ec) : 0;
    if (!fs::is_regular_file(status) || ec) throw std::runtime_error("the retired uninstaller " + source.string() + " is missing");
    for (const ArchiveStep& step : steps) {
        if (!allowed_path(step.archive, Reach::Below, allowed_roots)) {
            throw std::runtime_error("a record naming a file outside the game folder and the program's own folders");
        }
        if (archives_.count(step.archive.string()) == 0) throw std::runtime_error("a turning point naming an archive that was not kept");
        if (step.length > size || step.offset > size - step.length) {
            throw std::runtime_error("the retired uninstaller " + source.string() + " is shorter than the turning point's data");
        }
    }
    return true;
}

RollbackJournal::Recovery RollbackJournal::recover_unfinished_run(const fs::path& folder,
                                                                  const std::vector<fs::path>& allowed_roots,
                                                                  const std::function<void(std::string_view)>& before_change) {
    Recovery result;
    result.journal = file_in(fs::absolute(folder));
    const int fd = ::open(result.journal.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            remove_journal_leftovers(fs::absolute(folder));
            return result;
        }
        result.outcome = Recovery::Outcome::Damaged;
        result.detail = error_text();
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        result.outcome = Recovery::Outcome::Busy;
        return result;
    }

    struct stat info {};
    std::unique_ptr<RollbackJournal> journal;
    bool finishing = false;
    std::vector<ArchiveStep> steps;
    try {
        if (::fstat(fd, &info) != 0) throw std::runtime_error(error_text());
        const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
        if (zeros_from(fd, 0, size)) {
            // Made by a run that a power cut stopped before it was first flushed, and so before
            // the run changed anything.
            if (::unlink(result.journal.c_str()) != 0 && errno != ENOENT) throw std::runtime_error(error_text());
            ::close(fd);
            try {
                sync_path(parent_of(result.journal));
            } catch (const std::exception&) {
                // Only durability is lost: a journal that comes back is again taken for nothing.
            }
            remove_journal_leftovers(fs::absolute(folder));
            return result;
        }
        if (size < HEADER_SIZE) throw std::runtime_error("it is too short to be a journal");
        const std::string header = read_at(fd, 0, HEADER_SIZE, result.journal.string());
        const char version = header[TAG.size()];
        if (header.substr(0, TAG.size()) != TAG || (version != VERSION && version != FIRST_VERSION)) {
            throw std::runtime_error("it is no journal of this program");
        }
        const char run = header[TAG.size() + 1];
        if (run != static_cast<char>(JournalRun::Install) && run != static_cast<char>(JournalRun::Removal)) {
            throw std::runtime_error("it names no install or removal");
        }
        result.run = static_cast<JournalRun>(run);
        journal.reset(new RollbackJournal(fd, result.journal, header[TAG.size() + 2] == '\1'));

        for (std::uint64_t at = HEADER_SIZE; at < size;) {
            // The last record, cut short before its change began: its length, or the rest of it.
            if (size - at < 24) break;
            const std::string length_bytes = read_at(fd, at, 16, "the journal");
            FieldReader lengths(length_bytes);
            const std::uint64_t length = lengths.u(8);
            if (lengths.u(8) != ~length) {
                // A file that a power cut left longer than what was written reads as zeros there.
                if (zeros_from(fd, at, size)) break;
                throw std::runtime_error("a record whose length is damaged at byte " + std::to_string(at));
            }
            if (length > size - at - 24) break;
            const std::uint64_t end = at + 16 + length + 8;
            // The fields, without held bytes, are small; read them first, then check the whole.
            const std::string head = read_at(fd, at + 16, std::min<std::uint64_t>(length, 1 << 16), "the journal");
            CheckValue check;
            std::optional<Change> change;
            std::uint64_t fields_size = 0;
            std::string failure;
            try {
                FieldReader fields(head);
                const auto kind = static_cast<Kind>(fields.u(1));
                if (kind != Kind::File && kind != Kind::Folder && kind != Kind::Archive && kind != Kind::ArchiveRange &&
                    kind != Kind::Retired && (kind != Kind::TurningPoint || version == FIRST_VERSION)) {
                    throw std::runtime_error("a record of an unknown kind");
                }
                Change c(kind, fs::path());
                c.existed = fields.u(1) != 0;
                c.perms = static_cast<fs::perms>(fields.u(4)) & fs::perms::mask;
                c.position = fields.u(8);
                c.path = fields.counted();
                c.source = fields.counted();
                c.blob.offset = fields.u(8);
                c.blob.length = fields.u(8);
                fields_size = fields.at();
                if (!c.source.empty() && c.kind != Kind::ArchiveRange && c.kind != Kind::Retired) throw std::runtime_error("a record whose source does not fit its kind");
                if ((c.source.empty() ? c.blob.length : 0) != length - fields_size) {
                    throw std::runtime_error("a record whose length does not add up");
                }
                if (c.source.empty()) c.blob.offset = at + 16 + fields_size;
                const Reach reach = c.kind != Kind::Folder ? Reach::Below : c.existed ? Reach::OrRoot : Reach::OrRootsParent;
                if (!allowed_path(c.path, reach, allowed_roots) ||
                    (!c.source.empty() && !allowed_path(c.source, Reach::Below, allowed_roots))) {
                    throw std::runtime_error("a record naming a file outside the game folder and the program's own folders");
                }
                change = std::move(c);
            } catch (const std::exception& e) {
                failure = e.what();
            }
            if (change) {
                check.add(head.data(), static_cast<std::size_t>(fields_size));
                std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK, length - fields_size)));
                for (std::uint64_t done = fields_size; done < length;) {
                    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
                    read_exact(fd, buffer.data(), step, at + 16 + done, "the journal");
                    check.add(buffer.data(), step);
                    done += step;
                }
                if (check.value() != FieldReader(read_at(fd, end - 8, 8, "the journal")).u(8)) failure = "a record whose check value is wrong";
            }
            if (!failure.empty()) {
                if (end == size) break;  // the last record, cut short by a crash: never started
                throw std::runtime_error(failure + " at byte " + std::to_string(at));
            }
            if (change->kind == Kind::Archive || change->kind == Kind::TurningPoint) {
                change->bytes = read_at(fd, change->blob.offset, change->blob.length, "the journal");
            }
            journal->changes_.push_back(std::move(*change));
            at = end;
        }
        finishing = journal->finishable(result.run, steps, allowed_roots);
    } catch (const std::exception& e) {
        if (!journal) ::close(fd);
        result.outcome = Recovery::Outcome::Damaged;
        result.detail = e.what();
        return result;
    }

    if (finishing) {
        try {
            journal->finish(steps, before_change);
        } catch (const std::exception& e) {
            result.outcome = Recovery::Outcome::Failed;
            result.detail = e.what();
            return result;
        }
        remove_journal_leftovers(fs::absolute(folder));
        result.outcome = Recovery::Outcome::Finished;
        return result;
    }
    const std::vector<std::string> problems = journal->undo_all(true);
    if (!problems.empty()) {
        result.outcome = Recovery::Outcome::Failed;
        for (const std::string& p : problems) result.detail += (result.detail.empty() ? "" : "; ") + p;
        return result;
    }
    remove_journal_leftovers(fs::absolute(folder));
    result.outcome = Recovery::Outcome::RolledBack;
    return result;
}

}  // namespace vetrolet
