#include "install/rollback_journal.h"

#include "game/img_archive.h"
#include "platform/file_system.h"
#include "install/journal_reader.h"
#include "platform/atomic_write.h"
#include "platform/byte_cursor.h"
#include "platform/file_info.h"
#include "platform/game_path.h"
#include "platform/keyed_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace vetrolet {

namespace {

constexpr std::string_view TAG = "Vetrolet journal";
constexpr char VERSION = 3;
constexpr std::uint64_t SECTOR = IMG_SECTOR;
constexpr std::uint64_t RECORD = IMG_RECORD_SIZE;
constexpr std::uint64_t DIRECTORY = IMG_HEADER_SIZE;
constexpr std::size_t CHUNK = 1 << 20;
constexpr const char* FILE_NAME = "journal";

// The frame of a record or mark: its payload's length and that length's complement.
std::string frame_length(std::uint64_t length) {
    std::string bytes;
    ByteWriteCursor out(bytes);
    out.u64(length);
    out.u64(~length);
    return bytes;
}

std::string u64_bytes(std::uint64_t v) {
    std::string bytes;
    ByteWriteCursor(bytes).u64(v);
    return bytes;
}

std::string encode_steps(const std::vector<RollbackJournal::ArchiveStep>& steps) {
    std::string bytes;
    ByteWriteCursor out(bytes);
    out.u32(static_cast<std::uint32_t>(steps.size()));
    for (const RollbackJournal::ArchiveStep& step : steps) {
        out.u8(step.move ? 4 : step.reserve ? 3 : step.remove ? 1 : step.home ? 2 : 0);
        out.u32(static_cast<std::uint32_t>(step.archive.utf8().size()));
        out.bytes(step.archive.utf8());
        out.u32(static_cast<std::uint32_t>(step.entry.size()));
        out.bytes(step.entry);
        out.u64(step.offset);
        out.u64(step.length);
        if (step.home && !step.remove) {
            out.u32(step.home->offset);
            out.u32(step.home->size);
        }
    }
    return bytes;
}

}  // namespace

Path RollbackJournal::file_in(const Path& folder) { return folder / FILE_NAME; }
Path RollbackJournal::retired_file_in(const Path& folder) { return folder / ".retired"; }

namespace {

// A name clear_retired_name gives: ".retired-" and six letters or digits.
bool is_set_aside_retired_name(std::string_view name) {
    constexpr std::string_view stem = ".retired-";
    if (name.size() != stem.size() + 6 || name.substr(0, stem.size()) != stem) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

bool RollbackJournal::clear_retired_name(const Path& folder) {
    const Path retired = retired_file_in(folder);
    std::error_code ec;
    if (!files::exists(files::link_status(retired, ec))) return true;
    if (remove_file(retired)) return true;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (rename_no_replace(retired, folder / (".retired-" + random_name_part()))) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

RollbackJournal::RollbackJournal(int fd, Path file, bool made_folder)
    : store_(fd), file_(std::move(file)), made_folder_(made_folder) {}

namespace {

// A journal appears whole or not at all: it is written under a temporary name and renamed. When
// the Vetrolet folder is to be made too, the journal is written into a temporary folder, which is
// renamed to the Vetrolet folder. A process that dies before the rename leaves only these.
Path temporary_journal_folder(const Path& folder) { return parent_of(folder) / ("." + folder.filename().string() + ".XXXXXX"); }
Path temporary_journal(const Path& folder) { return folder / (std::string(".") + FILE_NAME + ".XXXXXX"); }

// Deletes what a process that died while it made its journal left behind. Nothing through a
// link: a Vetrolet folder that is one, as a game folder copied from elsewhere may bring, leads
// to files that no run of ours made.
void remove_journal_leftovers(const Path& folder) {
    std::error_code link;
    if (files::is_link(files::link_status(folder, link))) return;
    remove_atomic_write_leftovers(RollbackJournal::file_in(folder));
    // A run that died after deleting its journal, before deleting the file it had retired: the
    // run had finished, and so had the file's work. The folder goes when that leaves it empty,
    // as the run would have left it; so does a folder that such a run left empty when it died
    // after deleting the file: nothing of ours leaves the folder empty otherwise.
    // On Windows a retired file whose program still runs stays until a later start finds it
    // ended; so do those set aside for a newer one.
    const Path retired = RollbackJournal::retired_file_in(folder);
    std::error_code removed;
    if (files::is_regular_file(files::link_status(retired, removed))) remove_file(retired);
    for (const Path& entry : files::list_folder(folder, removed)) {
        std::error_code kind;
        if (is_set_aside_retired_name(entry.filename().string()) && files::is_regular_file(files::link_status(entry, kind))) {
            remove_file(entry);
        }
    }
    if (files::is_folder(files::link_status(folder, removed)) && files::folder_is_empty(folder, removed) && !removed && remove_folder(folder)) {
        try {
            sync_path(parent_of(folder));
        } catch (const std::exception&) {
            // Only durability is lost; the next start deletes nothing more.
        }
    }
    const std::string pattern = temporary_journal_folder(folder).filename().string();
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    std::error_code ec;
    for (const Path& entry : files::list_folder(parent_of(folder), ec)) {
        const std::string name = entry.filename().string();
        if (name.size() != pattern.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code kind;
        if (!files::is_folder(files::link_status(entry, kind))) continue;
        remove_file(RollbackJournal::file_in(entry));
        remove_folder(entry);  // only when nothing else is in it
    }
}

}  // namespace

RollbackJournal::RollbackJournal(const Path& folder_given, JournalRun run) {
    const Path folder = files::absolute(folder_given);
    std::error_code ec;
    made_folder_ = !files::exists(files::link_status(folder, ec));
    file_ = file_in(folder);
    Path work_folder;
    Path work_file;
    if (made_folder_) {
        const std::string pattern = temporary_journal_folder(folder).string();
        work_folder = make_unique_folder(pattern.substr(0, pattern.size() - 6));
        work_file = file_in(work_folder);
        store_ = file_system().open(work_file, O_RDWR | O_CREAT | O_EXCL, 0600);
    } else {
        const std::string pattern = temporary_journal(folder).string();
        store_ = make_unique_file(pattern.substr(0, pattern.size() - 6), work_file);
    }
    try {
        if (store_ < 0) throw std::runtime_error("cannot create the journal " + file_.string() + ": " + error_text());
        if (file_system().lock(store_) != 0) throw std::runtime_error("cannot lock the journal " + file_.string() + ": " + error_text());
        key_ = user_secret();
        segment_.emplace(key_);
        std::string header(TAG);
        header += VERSION;
        header += static_cast<char>(run);
        header += made_folder_ ? '\1' : '\0';
        put(header.data(), header.size(), 0);
        store_size_ = header.size();
        // The journal, and its names, go to disk with the first changes it keeps, in one wait:
        // until then the run has changed nothing, and a journal that a power cut left empty or
        // as zeros is taken for one that never began.
        unflushed_ = true;
        unpublished_ = {file_, folder};
        if (made_folder_) {
            // Never over a folder that another run made meanwhile, even an empty one.
            if (!rename_no_replace(work_folder, folder)) throw std::runtime_error("cannot create the folder " + folder.string() + ": " + error_text());
            work_folder = Path();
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
        if (store_ >= 0) file_system().close(store_);
        store_ = -1;
        if (!work_folder.empty()) {
            remove_file(work_file);
            remove_folder(work_folder);
        } else if (!made_folder_) {
            remove_file(work_file);
        }
        throw;
    }
}

RollbackJournal::~RollbackJournal() {
    if (store_ >= 0) file_system().close(store_);
}

// Appends the change's record, with `length` bytes of `from` at `from_offset` held in the
// journal when the change has no source, and flushes it to disk before the change is made.
void RollbackJournal::record(Change change, int from, std::uint64_t from_offset) {
    change.path = files::absolute(change.path);
    const bool inline_bytes = change.source.empty();
    std::string meta;
    ByteWriteCursor out(meta);
    out.u8(static_cast<std::uint8_t>(change.kind));
    out.u8(change.existed ? 1 : 0);
    out.u32(change.perms);
    out.u64(change.position);
    out.u32(static_cast<std::uint32_t>(change.path.utf8().size()));
    out.bytes(change.path.utf8());
    out.u32(static_cast<std::uint32_t>(change.source.utf8().size()));
    out.bytes(change.source.utf8());
    out.u64(change.blob.offset);
    out.u64(change.blob.length);
    const std::uint64_t held = inline_bytes ? change.blob.length : 0;

    std::uint64_t at = store_size_;
    const KeyedCheck segment_before = *segment_;
    try {
        JournalCheckValue check;
        const std::string length = frame_length(meta.size() + held);
        put(length.data(), length.size(), at);
        at += length.size();
        put(meta.data(), meta.size(), at);
        check.add(meta);
        at += meta.size();
        if (inline_bytes) {
            change.blob.offset = at;
            if (from < 0) {
                put(change.bytes.data(), change.bytes.size(), at);
                start_writeback(store_, at, change.bytes.size());
                check.add(change.bytes);
                at += change.bytes.size();
            } else {
                std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(held, CHUNK)));
                for (std::uint64_t done = 0; done < held;) {
                    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), held - done));
                    read_exact(from, buffer.data(), step, from_offset + done, change.path.string());
                    put(buffer.data(), step, at);
                    start_writeback(store_, at, step);
                    check.add(buffer.data(), step);
                    at += step;
                    done += step;
                }
            }
        }
        const std::string value = u64_bytes(check.value());
        put(value.data(), value.size(), at);
        at += value.size();
    } catch (...) {
        *segment_ = segment_before;
        // A record cut short would be taken for the last one of a crashed run.
        if (file_system().truncate(store_, store_size_) != 0) {
        }
        throw;
    }
    store_size_ = at;
    changes_.push_back(std::move(change));
    unflushed_ = true;
    if (!batching_) flush();
}

void RollbackJournal::batch() { batching_ = true; }

void RollbackJournal::put(const char* data, std::size_t n, std::uint64_t at) {
    write_exact(store_, data, n, at, "the journal " + file_.string());
    segment_->add(data, n);
}

void RollbackJournal::mark_commit() {
    const CheckValue value = KeyedCheck(*segment_).finish();
    std::string payload(1, static_cast<char>(JOURNAL_COMMIT_KIND));
    payload.append(reinterpret_cast<const char*>(value.data()), value.size());
    JournalCheckValue check;
    check.add(payload);
    const std::string mark = frame_length(payload.size()) + payload + u64_bytes(check.value());
    const KeyedCheck segment_before = *segment_;
    try {
        write_exact(store_, mark.data(), mark.size(), store_size_, "the journal " + file_.string());
    } catch (...) {
        *segment_ = segment_before;
        if (file_system().truncate(store_, store_size_) != 0) {
        }
        throw;
    }
    store_size_ += mark.size();
    // The next stretch is checked together with this mark's value: each mark vouches for the
    // bytes since the one before.
    segment_.emplace(key_);
    segment_->add(reinterpret_cast<const char*>(value.data()), value.size());
}

void RollbackJournal::flush() {
    batching_ = false;
    synced_sources_.clear();
    if (!unflushed_) return;
    mark_commit();
    if (!unpublished_.empty()) {
        sync_together(unpublished_);
        unpublished_.clear();
    } else if (file_system().sync(store_) != 0) {
        throw std::runtime_error("cannot flush the journal " + file_.string() + " to disk: " + error_text());
    }
    unflushed_ = false;
}

void RollbackJournal::copy_out(const Blob& blob, OutputFile& out) const {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(blob.length, CHUNK)));
    for (std::uint64_t done = 0; done < blob.length;) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), blob.length - done));
        read_exact(store_, buffer.data(), step, blob.offset + done, "the rollback journal");
        out.write(std::string_view(buffer.data(), step));
        done += step;
    }
}

void RollbackJournal::keep_file(const Path& given) {
    const Path file = files::absolute(given);
    if (!kept_files_.insert(file.string()).second) return;
    Change change{Kind::File, file};
    std::error_code ec;
    const files::FileStatus st = files::status(file, ec);
    if (files::is_regular_file(st)) {
        change.existed = true;
        change.perms = st.mode;
        Fd in(file, O_RDONLY);
        // Its length now that it is open; the status above may be older.
        std::error_code size_ec;
        const std::uint64_t length = files::file_size(file, size_ec);
        if (size_ec) throw std::runtime_error("cannot read " + file.string() + ": " + size_ec.message());
        change.blob.length = length;
        record(std::move(change), in.get(), 0);
        return;
    }
    if (files::exists(st) || files::exists(files::link_status(file, ec))) {
        // Never changed by an install: writing over a folder or through a broken link fails, and
        // deleting skips a folder.
        kept_files_.erase(file.string());
        return;
    }
    record(std::move(change));
}

void RollbackJournal::keep_new_folders(const Path& given) {
    const Path folder = files::absolute(given);
    std::vector<Path> missing;
    std::error_code ec;
    for (Path p = folder; !p.empty() && !files::exists(files::link_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (kept_folders_.insert(*it).second) record(Change(Kind::Folder, *it));
    }
}

void RollbackJournal::keep_removed_folder(const Path& folder) {
    Change change{Kind::Folder, folder};
    std::error_code ec;
    change.existed = true;
    change.perms = files::link_status(folder, ec).mode;
    record(std::move(change));
}

void RollbackJournal::keep_archive(const Path& given, std::uint32_t count, std::uint64_t added_records) {
    const Path archive = files::absolute(given);
    if (archives_.count(archive.string()) != 0) return;
    std::error_code ec;
    const std::uint64_t length = files::file_size(archive, ec);
    if (ec) throw std::runtime_error("cannot read the archive " + archive.string() + ": " + ec.message());
    Fd in(archive, O_RDONLY);
    Change change{Kind::Archive, archive};
    change.perms = files::status(archive, ec).mode;
    change.position = length;
    change.bytes = read_at(in.get(), 0, std::min(length, DIRECTORY + RECORD * (std::uint64_t{count} + added_records)), archive.string());
    change.blob.length = change.bytes.size();
    record(std::move(change));
    archives_.emplace(archive.string(), KeptArchive{length, count, changes_.size() - 1});
}

void RollbackJournal::keep_archive_sectors(const Path& given, ImgExtent sectors, const SavedCopy* saved) {
    const Path archive = files::absolute(given);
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
        // So must its name: the record refers to the file by it, and a new file's name is on disk
        // only once its folder is flushed.
        const Path folder = parent_of(files::absolute(saved->file));
        if (named_sources_.insert(folder).second) sync_path(folder);
        change.source = files::absolute(saved->file);
        change.blob = {saved->offset, end - first};
        record(std::move(change));
    } else {
        change.blob.length = end - first;
        Fd in(archive, O_RDONLY);
        record(std::move(change), in.get(), first);
    }
}

void RollbackJournal::keep_retired(const Path& file, const Path& retired) {
    Change change{Kind::Retired, files::absolute(file)};
    change.source = files::absolute(retired);
    // A name for the record alone: its content never enters the journal.
    record(std::move(change));
}

bool RollbackJournal::notable(const ArchiveStep& step) {
    return !step.entry.empty() && step.entry.size() < IMG_NAME_FIELD && step.entry.find('\0') == std::string::npos;
}

void RollbackJournal::make_archive_steps(const std::vector<ArchiveStep>& steps, const Path& source,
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
    // The removals first, in sessions of their own: once the shorter directories are on disk,
    // the sectors that the records taken out held under a grown directory are free, so an entry
    // written back afterwards (a block that the growth moved away) returns to where it was. One
    // session per archive and pass: each directory is read once and written once.
    std::set<std::string> archives;
    for (const bool removals : {true, false}) {
        std::map<std::string, std::unique_ptr<ImgSession>> sessions;
        for (const ArchiveStep& step : steps) {
            if (step.remove != removals || step.reserve) continue;
            std::unique_ptr<ImgSession>& session = sessions[step.archive.string()];
            if (!session) {
                session = std::make_unique<ImgSession>(step.archive);
                for (const ArchiveStep& r : steps) {
                    if (r.reserve && r.home && r.archive == step.archive) session->reserve(r.entry, *r.home);
                }
            }
            if (step.move) {
                change("an archive entry's way home");
                session->move_home(step.entry, *step.home);
            } else if (step.remove) {
                change("an archive entry removal");
                session->remove(step.entry);
            } else {
                change("an archive entry");
                read_exact(in->get(), data.get(), static_cast<std::size_t>(step.length), step.offset, source.string());
                session->write(step.entry, std::string_view(data.get(), static_cast<std::size_t>(step.length)), step.home);
            }
        }
        for (auto& [archive, session] : sessions) {
            change("an archive's directory");
            // Ordered as every commit is, so that new sectors are on disk before a record points
            // at them; the journal's commit flushes the archive before the journal goes.
            session->commit();
            archives.insert(archive);
        }
    }
    // The sectors at the end that no record claims any more go too. Finishing the run again
    // after a crash puts the kept length back and makes the same steps, which read nothing there.
    for (const std::string& archive : archives) {
        change("an archive's unused end");
        img_trim(Path(archive));
    }
}

void RollbackJournal::turning_point(const std::vector<ArchiveStep>& steps, const Path& source) {
    if (finishing_) throw std::logic_error("a run has one turning point");
    flush();
    // Everything changed so far is on disk before the journal stops undoing it, and so are the
    // steps' data.
    sync_changed(Changed::Files, source);
    Change change{Kind::TurningPoint, files::absolute(source)};
    change.bytes = encode_steps(steps);
    change.blob.length = change.bytes.size();
    const std::uint64_t before = store_size_;
    const KeyedCheck segment_before = *segment_;
    batch();
    record(std::move(change));
    try {
        flush();
    } catch (...) {
        // Whether it reached the disk is unknown. Taken out again, the run can still be undone;
        // when that fails too, it may stand, and only finishing the run is safe.
        changes_.pop_back();
        store_size_ = before;
        *segment_ = segment_before;
        if (file_system().truncate(store_, before) != 0 || file_system().sync(store_) != 0) finishing_ = true;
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
            write_file_atomically(change.path, [&](OutputFile& out) { copy_out(change.blob, out); }, change.perms & 07777);
        } else if (files::exists(files::link_status(change.path, ec)) && !files::is_folder(files::link_status(change.path, ec))) {
            if (!remove_file(change.path) && errno != ENOENT) throw std::runtime_error("cannot remove " + change.path.string() + ": " + error_text());
        }
        // A replacement that a crash cut short leaves its temporary file beside the file.
        if (recovering) remove_atomic_write_leftovers(change.path);
        break;
    case Kind::Retired:
        // Already back when a recovery that stopped half-way had renamed it.
        if (files::exists(files::link_status(change.source, ec)) && !rename_no_replace(change.source, change.path) && errno != EEXIST) {
            throw std::runtime_error("cannot put back " + change.path.string() + ": " + error_text());
        }
        break;
    case Kind::Folder:
        if (!change.existed) {
            // Only an empty folder goes: whatever else is in it was not made by the run.
            remove_folder(change.path);
        } else if (!files::is_folder(files::link_status(change.path, ec))) {
            // Made again, unless the run ended before it deleted it.
            if (file_system().make_folder(change.path, change.perms & 07777) != 0 && errno != EEXIST) {
                throw std::runtime_error("cannot create the folder " + change.path.string() + ": " + error_text());
            }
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
        if (file_system().truncate(out.get(), change.position) != 0 || file_system().sync(out.get()) != 0) {
            throw std::runtime_error("cannot restore " + change.path.string() + ": " + error_text());
        }
        // Its write permission was given back before it was changed.
        file_system().set_mode(change.path, change.perms & 07777);
        break;
    }
    }
}

std::vector<std::string> RollbackJournal::undo_all(bool recovering) {
    std::vector<std::string> problems;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        // A source already gone was a file that the run made itself, undone after every change
        // that reads from it: a recovery that stopped half-way had put these sectors back already.
        if (recovering && it->kind == Kind::ArchiveRange && !it->source.empty() && !files::exists(it->source)) continue;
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
void RollbackJournal::sync_changed(Changed which, const Path& also) const {
    std::set<Path> paths;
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
    std::set<Path> restored;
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
    if (!remove_file(file_) && errno != ENOENT) {
        throw std::runtime_error("cannot delete the journal " + file_.string() + ": " + error_text());
    }
    // Closed only once its name is gone, so that no other run takes up a journal that is done
    // with; and before its folder goes, since Windows keeps the name of a deleted file that is
    // still open until it is closed.
    file_system().close(store_);
    store_ = -1;
    const Path folder = parent_of(file_);
    // A folder that the journal made goes with it, when nothing else is in it.
    if (made_folder_ && remove_folder(folder)) {
        sync_path(parent_of(folder));
    } else {
        sync_path(folder);
    }
}

// Whether the journal read from a file ends in a turning point; throws when its data, in the
// retired uninstaller, does not hold up, before anything is written. The reader has checked the
// point and its steps themselves.
bool RollbackJournal::finishable(const std::vector<ArchiveStep>& steps) {
    if (changes_.empty() || changes_.back().kind != Kind::TurningPoint) return false;
    const auto point = std::prev(changes_.end());
    // Its data waits in the removal's own uninstaller, under the retired name of this folder.
    const Path source = point->path.lexically_normal();
    const bool retired = std::any_of(changes_.begin(), point, [&](const Change& c) {
        return c.kind == Kind::Retired && c.source.lexically_normal() == source;
    });
    if (!retired || source != retired_file_in(parent_of(file_)).lexically_normal()) {
        throw std::runtime_error("a turning point whose data is not in the removal's retired uninstaller");
    }
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        if (changes_[i].kind == Kind::Archive) archives_[changes_[i].path.string()] = KeptArchive{changes_[i].position, 0, i};
    }
    std::error_code ec;
    const files::FileStatus status = files::link_status(source, ec);
    const std::uint64_t size = files::is_regular_file(status) ? files::file_size(source, ec) : 0;
    if (!files::is_regular_file(status) || ec) throw std::runtime_error("the retired uninstaller " + source.string() + " is missing");
    for (const ArchiveStep& step : steps) {
        if (step.length > size || step.offset > size - step.length) {
            throw std::runtime_error("the retired uninstaller " + source.string() + " is shorter than the turning point's data");
        }
    }
    return true;
}

RollbackJournal::Recovery RollbackJournal::recover_unfinished_run(const Path& folder,
                                                                  const std::vector<Path>& allowed_roots,
                                                                  const std::function<void(std::string_view)>& before_change) {
    Recovery result;
    result.journal = file_in(files::absolute(folder));
    const int fd = file_system().open(result.journal, O_RDWR, 0);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            remove_journal_leftovers(files::absolute(folder));
            return result;
        }
        result.outcome = Recovery::Outcome::Damaged;
        result.detail = error_text();
        return result;
    }
    if (file_system().lock(fd) != 0) {
        file_system().close(fd);
        result.outcome = Recovery::Outcome::Busy;
        return result;
    }

    std::unique_ptr<RollbackJournal> journal;
    bool finishing = false;
    JournalReading reading;
    try {
        files::FileStatus info;
        if (!open_file_status(fd, info)) throw std::runtime_error(error_text());
        // The whole journal is judged before anything is undone; a mapping spares reading the
        // files it keeps into memory. The lock keeps other runs from changing it meanwhile.
        std::optional<MappedFile> mapping(std::in_place, fd, info.size, "the journal");
        const std::string_view bytes = mapping->bytes();
        bool changed_nothing = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
        if (!changed_nothing) {
            reading = read_journal(bytes, allowed_roots, user_secret());
            if (reading.problem && reading.problem->kind == JournalProblemKind::NotOurs) {
                file_system().close(fd);
                result.outcome = Recovery::Outcome::NotOurs;
                result.detail = reading.problem->message();
                return result;
            }
            if (reading.problem) throw std::runtime_error(reading.problem->message());
            // Nothing that a mark vouches for: the run changed nothing on the journal's strength.
            changed_nothing = reading.contents.records.empty();
        }
        if (changed_nothing) {
            // Made by a run that a power cut stopped before it was first flushed, and so before
            // the run changed anything. Unmapped and closed before its folder may go: Windows
            // keeps the name of a deleted file while it is mapped or open.
            mapping.reset();
            if (!remove_file(result.journal) && errno != ENOENT) throw std::runtime_error(error_text());
            file_system().close(fd);
            try {
                sync_path(parent_of(result.journal));
            } catch (const std::exception&) {
                // Only durability is lost: a journal that comes back is again taken for nothing.
            }
            remove_journal_leftovers(files::absolute(folder));
            return result;
        }
        result.run = reading.contents.run;
        journal.reset(new RollbackJournal(fd, result.journal, reading.contents.made_folder));
        for (const JournalRecord& record : reading.contents.records) {
            static_assert(static_cast<int>(Kind::TurningPoint) == static_cast<int>(JournalRecordKind::TurningPoint));
            Change c(static_cast<Kind>(record.kind), record.path);
            c.existed = record.existed;
            c.perms = record.perms;
            c.position = record.position;
            c.source = record.source;
            c.blob = {record.offset, record.length};
            if (c.kind == Kind::Archive || c.kind == Kind::TurningPoint) c.bytes = std::string(bytes.substr(record.offset, record.length));
            journal->changes_.push_back(std::move(c));
        }
        finishing = journal->finishable(reading.contents.steps);
    } catch (const std::exception& e) {
        if (!journal) file_system().close(fd);
        result.outcome = Recovery::Outcome::Damaged;
        result.detail = e.what();
        return result;
    }

    if (finishing) {
        try {
            journal->finish(reading.contents.steps, before_change);
        } catch (const std::exception& e) {
            result.outcome = Recovery::Outcome::Failed;
            result.detail = e.what();
            return result;
        }
        remove_journal_leftovers(files::absolute(folder));
        result.outcome = Recovery::Outcome::Finished;
        return result;
    }
    const std::vector<std::string> problems = journal->undo_all(true);
    if (!problems.empty()) {
        result.outcome = Recovery::Outcome::Failed;
        for (const std::string& p : problems) result.detail += (result.detail.empty() ? "" : "; ") + p;
        return result;
    }
    remove_journal_leftovers(files::absolute(folder));
    result.outcome = Recovery::Outcome::RolledBack;
    return result;
}

}  // namespace vetrolet
