#include "game/img_archive.h"

#include "game/game_error.h"
#include "platform/ascii.h"
#include "platform/byte_cursor.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace vetrolet {

namespace {

constexpr std::uint64_t HEADER_SIZE = IMG_HEADER_SIZE;
constexpr std::uint64_t COUNT_OFFSET = IMG_COUNT_OFFSET;
constexpr std::uint64_t RECORD_SIZE = IMG_RECORD_SIZE;
constexpr std::uint64_t SECTOR = IMG_SECTOR;
constexpr std::uint64_t MAX_U32 = UINT32_MAX;
// Moved blocks are copied through a buffer of at most this size, whatever their length.
constexpr std::size_t COPY_CHUNK = std::size_t{1} << 20;
// Small enough to stay in the processor's cache between the read and the copy out of it.
constexpr std::size_t READ_CHUNK = std::size_t{256} << 10;

std::uint64_t sectors_of(std::uint64_t length) { return length / SECTOR + (length % SECTOR != 0 ? 1 : 0); }

// The text before the first zero byte: both a caller's name field and a record's may carry
// zero padding, and a record's name may fill all 24 bytes without any zero.
std::string_view up_to_zero(std::string_view field) { return field.substr(0, field.find('\0')); }

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = ascii_lower(c);
    return lowered;
}

// Whether a record's name field holds `lowered` (a name without zero bytes, in lower case),
// ignoring case. Read byte by byte up to the field's width, so a field without its zero is safe.
bool field_holds(const char* field, std::string_view lowered) {
    if (lowered.size() > IMG_NAME_FIELD) return false;
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        if (ascii_lower(field[i]) != lowered[i]) return false;
    }
    return lowered.size() == IMG_NAME_FIELD || field[lowered.size()] == '\0';
}

std::string errno_text() { return std::generic_category().message(errno); }

// The archive opened through the file backend: every read and write goes straight to the file,
// so a failure is seen by the call that caused it and never surfaces later in a flush.
class ArchiveFile {
public:
    ArchiveFile(const Path& path, const char* mode) : path_(path) {
        const bool update = std::string_view(mode).find('+') != std::string_view::npos;
        fd_ = file_system().open(path, update ? O_RDWR : O_RDONLY, 0);
        if (fd_ < 0) throw GameFileError(GameErrorKind::CannotOpen, path_, "cannot open the archive: " + errno_text());
        files::FileStatus st;
        if (!open_file_status(fd_, st) || !files::is_regular_file(st)) {
            file_system().close(fd_);
            throw GameFileError(GameErrorKind::CannotOpen, path_, "the archive is not a file");
        }
    }
    ~ArchiveFile() {
        if (fd_ >= 0) file_system().close(fd_);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    const Path& path() const { return path_; }

    std::uint64_t size() {
        files::FileStatus st;
        if (!open_file_status(fd_, st)) fail(GameErrorKind::ReadFailed, "cannot find the file's length");
        return st.size;
    }

    void read_at(std::uint64_t pos, char* out, std::size_t n) {
        while (n > 0) {
            const long long got = file_system().read_at(fd_, out, n, pos);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) fail(GameErrorKind::ReadFailed, "reading stopped short at byte " + std::to_string(pos));
            out += got;
            pos += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
    }

    void write_at(std::uint64_t pos, std::string_view bytes) {
        next_ = pos;
        write(bytes);
    }

    // Continues where the last write ended.
    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            const long long put = file_system().write_at(fd_, bytes.data(), bytes.size(), next_);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) fail(GameErrorKind::WriteFailed, "writing failed: " + errno_text());
            bytes.remove_prefix(static_cast<std::size_t>(put));
            next_ += static_cast<std::uint64_t>(put);
        }
    }

    void write_zeros(std::uint64_t n) {
        static const std::string zeros(SECTOR, '\0');
        while (n > 0) {
            const std::uint64_t step = std::min<std::uint64_t>(n, zeros.size());
            write(std::string_view(zeros.data(), step));
            n -= step;
        }
    }

    // Lets the disk start on what was written while the caller goes on, so that the flush that
    // follows waits for less. Only a head start: sync() alone makes it durable.
    void start_writeback() { start_writeback_all(fd_); }

    // Everything written so far is on disk before anything written after it: the order that
    // keeps the directory valid through a crash or a power cut.
    void sync() {
        if (file_system().sync(fd_) != 0) fail(GameErrorKind::WriteFailed, "flushing the archive failed: " + errno_text());
    }

    void truncate(std::uint64_t length) {
        if (file_system().truncate(fd_, length) != 0) fail(GameErrorKind::WriteFailed, "cutting the archive's unused end failed: " + errno_text());
    }

    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (file_system().close(fd) != 0) fail(GameErrorKind::WriteFailed, "closing the archive failed: " + errno_text());
    }

    [[noreturn]] void fail(GameErrorKind kind, const std::string& detail) const { throw GameFileError(kind, path_, detail); }

private:
    Path path_;
    int fd_ = -1;
    std::uint64_t next_ = 0;
};

struct Record {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// The directory as read in one piece, checked against the file's length. A session changes it in
// memory and writes it back once.
class Directory {
public:
    explicit Directory(ArchiveFile& file) {
        file_size_ = file.size();
        if (file_size_ < HEADER_SIZE) file.fail(GameErrorKind::BadArchive, "the file is too short to be an archive");
        char count[4];
        file.read_at(COUNT_OFFSET, count, sizeof count);
        count_ = ByteReadCursor(std::string_view(count, sizeof count)).u32("the entry count");
        const std::uint64_t end = HEADER_SIZE + RECORD_SIZE * count_;
        if (end > file_size_) {
            file.fail(GameErrorKind::BadArchive, "the directory of " + std::to_string(count_) + " entries runs past the end of the file");
        }
        records_.resize(static_cast<std::size_t>(RECORD_SIZE * count_));
        file.read_at(HEADER_SIZE, records_.data(), records_.size());
    }

    std::uint32_t count() const { return count_; }
    std::uint64_t file_size() const { return file_size_; }
    // The file's length in whole sectors, a started one counted: the sector where appended data goes.
    std::uint64_t file_sectors() const { return sectors_of(file_size_); }

    Record record(std::size_t i) const {
        ByteReadCursor in(records_);
        in.seek(RECORD_SIZE * i);
        const std::uint32_t offset = in.u32("a record's first sector");
        return {offset, in.u32("a record's sectors")};
    }
    // Record i and every one after it.
    std::string_view records_from(std::size_t i) const { return std::string_view(records_).substr(RECORD_SIZE * i); }
    std::string_view name(std::size_t i) const { return up_to_zero(records_from(i).substr(8, IMG_NAME_FIELD)); }

    std::optional<std::size_t> find_last(std::string_view wanted) const {
        const std::string lowered = ascii_lowered(wanted);
        if (lowered.empty() || lowered.size() > IMG_NAME_FIELD) return std::nullopt;
        // The first letter in both cases, tested before anything else: most records fail there.
        const char first = lowered[0];
        const char first_upper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : first;
        for (std::size_t i = count_; i-- > 0;) {
            const char* field = records_.data() + RECORD_SIZE * i + 8;
            if (field[0] != first && field[0] != first_upper) continue;
            if (field_holds(field, lowered)) return i;
        }
        return std::nullopt;
    }

    // An entry may reach into the file's last, partly written sector; the missing bytes read as
    // zero. Anything further is damage. An empty entry claims no sector, wherever it points.
    void check_inside(ArchiveFile& file, std::size_t i) const {
        const Record r = record(i);
        if (r.size != 0 && std::uint64_t{r.offset} + r.size > file_sectors()) {
            file.fail(GameErrorKind::BadArchive, "entry " + std::to_string(i) + " (" + std::string(name(i)) + ") at sector " +
                                                     std::to_string(r.offset) + " with " + std::to_string(r.size) +
                                                     " sectors runs past the end of the file");
        }
    }

    // Every record, before anything is written: a non-empty record may not claim the sector of
    // the header, nor reach past the file's last sector. A record whose data starts under the
    // directory's later sectors is tolerated (that is how a grown directory finds the lowest
    // block), as are records that share sectors.
    void check_whole(ArchiveFile& file) const {
        for (std::size_t i = 0; i < count_; ++i) {
            const Record r = record(i);
            if (r.size == 0) continue;
            if (r.offset == 0) {
                file.fail(GameErrorKind::BadArchive, "entry " + std::to_string(i) + " (" + std::string(name(i)) + ") with " +
                                                         std::to_string(r.size) +
                                                         " sectors at sector 0 overlaps the archive's header and directory");
            }
            check_inside(file, i);
        }
    }

    // Whether any record but `k` claims a sector in [first, first + count).
    bool shared(std::size_t k, std::uint64_t first, std::uint64_t count) const {
        for (std::size_t i = 0; i < count_; ++i) {
            const Record r = record(i);
            if (i != k && r.size != 0 && r.offset < first + count && first < std::uint64_t{r.offset} + r.size) return true;
        }
        return false;
    }

    // Changes in memory.
    void set(std::size_t i, std::uint64_t offset, std::uint64_t size) {
        ByteWriteCursor out(records_);
        out.seek(RECORD_SIZE * i);
        out.u32(static_cast<std::uint32_t>(offset));
        out.u32(static_cast<std::uint32_t>(size));
    }
    void insert(std::size_t i, std::string_view record) {
        records_.insert(RECORD_SIZE * i, record);
        ++count_;
    }
    void erase(std::size_t i) {
        records_.erase(RECORD_SIZE * i, RECORD_SIZE);
        --count_;
    }
    // The file grew to `size` bytes through this session's writes.
    void grew_to(std::uint64_t size) { file_size_ = std::max(file_size_, size); }

private:
    std::uint32_t count_ = 0;
    std::uint64_t file_size_ = 0;
    std::string records_;
};

std::uint64_t record_position(std::size_t i) { return HEADER_SIZE + RECORD_SIZE * i; }

// Reads `length` bytes at `pos`; bytes past the end of the file read as zero.
void read_padded(ArchiveFile& file, std::uint64_t file_size, std::uint64_t pos, char* out, std::size_t length) {
    const std::uint64_t available = pos < file_size ? std::min<std::uint64_t>(length, file_size - pos) : 0;
    file.read_at(pos, out, static_cast<std::size_t>(available));
    std::fill(out + available, out + length, '\0');
}

// Data followed by the zero fill of its last sector.
void write_sectors(ArchiveFile& file, std::uint64_t sector, std::string_view data) {
    file.write_at(sector * SECTOR, data);
    file.write_zeros(sectors_of(data.size()) * SECTOR - data.size());
}

void check_sector_range(ArchiveFile& file, std::uint64_t first, std::uint64_t count) {
    if (first + count > MAX_U32) file.fail(GameErrorKind::WriteFailed, "the archive would grow past 8 TB");
}

std::string checked_new_name(const Path& archive, std::string_view entry_name) {
    const std::string_view name = up_to_zero(entry_name);
    if (name.empty() || name.size() >= IMG_NAME_FIELD) {
        throw GameFileError(GameErrorKind::WriteFailed, archive,
                            "the entry name \"" + std::string(name) + "\" does not fit an archive record (1-23 characters)");
    }
    return std::string(name);
}

// Blocks that start inside the directory-to-be are copied, in order of their offsets, to the
// sectors from `end` on; the records are not changed. Records that share an offset share the
// copy, and every block under the directory moves, not just the lowest, so an archive whose
// directory already overlaps a block, or whose lowest entry is empty, keeps its data.
struct MovedBlocks {
    std::vector<std::pair<std::size_t, std::uint32_t>> records;  // record index, its copy's sector
    std::uint64_t end = 0;                                       // the sector after the last copy
};

MovedBlocks copy_blocks_below(ArchiveFile& file, const Directory& dir, std::uint64_t directory_end, std::uint64_t end) {
    std::vector<std::size_t> low;
    for (std::size_t i = 0; i < dir.count(); ++i) {
        if (std::uint64_t{dir.record(i).offset} * SECTOR < directory_end) low.push_back(i);
    }
    if (low.empty()) return {{}, end};
    std::stable_sort(low.begin(), low.end(), [&](std::size_t a, std::size_t b) { return dir.record(a).offset < dir.record(b).offset; });
    for (const std::size_t i : low) dir.check_inside(file, i);

    struct Move {
        std::uint32_t from = 0;
        std::uint32_t sectors = 0;
        std::uint64_t to = 0;
    };
    std::vector<Move> moves;
    for (const std::size_t i : low) {
        const Record r = dir.record(i);
        if (moves.empty() || moves.back().from != r.offset) moves.push_back({r.offset, 0, 0});
        moves.back().sectors = std::max(moves.back().sectors, r.size);
    }
    for (Move& m : moves) {
        m.to = end;
        end += m.sectors;
    }
    check_sector_range(file, end, 0);

    std::uint64_t largest = 0;
    for (const Move& m : moves) largest = std::max<std::uint64_t>(largest, m.sectors);
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(COPY_CHUNK, largest * SECTOR)));
    for (const Move& m : moves) {
        const std::uint64_t length = std::uint64_t{m.sectors} * SECTOR;
        for (std::uint64_t done = 0; done < length;) {
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
            read_padded(file, dir.file_size(), std::uint64_t{m.from} * SECTOR + done, buffer.data(), step);
            file.write_at(m.to * SECTOR + done, std::string_view(buffer.data(), step));
            done += step;
        }
    }
    MovedBlocks moved{{}, end};
    std::size_t next = 0;
    for (const std::size_t i : low) {
        while (moves[next].from != dir.record(i).offset) ++next;
        moved.records.emplace_back(i, static_cast<std::uint32_t>(moves[next].to));
    }
    return moved;
}

// The whole sectors of the last record of the name, or nothing.
std::optional<std::string> read_last(ArchiveFile& file, const Directory& dir, std::string_view entry_name) {
    const std::optional<std::size_t> k = dir.find_last(up_to_zero(entry_name));
    if (!k) return std::nullopt;
    dir.check_inside(file, *k);
    const Record r = dir.record(*k);
    // Read through a small buffer and appended: sizing the string first would clear every byte
    // of it only to overwrite them at once, which costs as much again as the copy itself.
    const std::uint64_t length = std::uint64_t{r.size} * SECTOR;
    std::string data;
    data.reserve(static_cast<std::size_t>(length));
    const auto chunk = std::make_unique_for_overwrite<char[]>(std::min<std::uint64_t>(length, READ_CHUNK));
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(READ_CHUNK, length - done));
        read_padded(file, dir.file_size(), std::uint64_t{r.offset} * SECTOR + done, chunk.get(), step);
        data.append(chunk.get(), step);
        done += step;
    }
    return data;
}

}  // namespace

struct ImgSession::State {
    explicit State(const Path& archive)
        : file(archive, "rb+"), dir(file), original(dir.records_from(0)), original_count(dir.count()), original_size(dir.file_size()) {
        for (std::size_t i = 0; i < original_count; ++i) {
            const Record r = dir.record(i);
            if (r.size != 0) claimed_at_start.push_back({r.offset, std::uint64_t{r.offset} + r.size});
        }
        std::sort(claimed_at_start.begin(), claimed_at_start.end());
    }

    // Every record's sectors [first, end) with its index, by first sector; made again after a
    // change, so that placing a run of writes sorts the directory once a write.
    struct Claim {
        std::uint64_t first, end;
        std::size_t record;
    };
    const std::vector<Claim>& claims() const {
        if (!claims_valid) {
            claims_now.clear();
            for (std::size_t i = 0; i < dir.count(); ++i) {
                const Record r = dir.record(i);
                if (r.size != 0) claims_now.push_back({r.offset, std::uint64_t{r.offset} + r.size, i});
            }
            std::sort(claims_now.begin(), claims_now.end(), [](const Claim& a, const Claim& b) { return a.first < b.first; });
            claims_valid = true;
        }
        return claims_now;
    }
    void changed() { claims_valid = false; }
    // Sectors [first, end) that wait for the data of the named entry (lower case) to come back.
    struct Reserved {
        std::string name;
        std::uint64_t first, end;
    };
    ArchiveFile file;
    Directory dir;
    std::string original;  // the records as read
    std::uint32_t original_count;
    std::uint64_t original_size;
    // The sectors [first, end) of every record as read: never written before the commit, so that
    // the directory on disk stays whole until then and a session made again from it finds the
    // same data.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> claimed_at_start;  // sorted
    mutable std::vector<Claim> claims_now;
    mutable bool claims_valid = false;
    std::vector<Reserved> reserved;
    bool open = true;
};

ImgSession::ImgSession(const Path& archive) {
    reset_file_attributes(archive);
    state_ = std::make_unique<State>(archive);
    state_->dir.check_whole(state_->file);
}

ImgSession::~ImgSession() = default;

ImgSession::State& ImgSession::open_state() const {
    if (!state_->open) throw std::logic_error("the archive session has ended");
    return *state_;
}

std::uint32_t ImgSession::count() const { return open_state().dir.count(); }

std::vector<std::string> ImgSession::names_under(std::uint64_t records) const {
    const Directory& dir = open_state().dir;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < dir.count(); ++i) {
        const Record r = dir.record(i);
        if (r.size != 0 && std::uint64_t{r.offset} * SECTOR < record_position(records)) names.emplace_back(dir.name(i));
    }
    return names;
}

std::optional<ImgExtent> ImgSession::extent_of(std::string_view entry_name) const {
    const Directory& dir = open_state().dir;
    const std::optional<std::size_t> k = dir.find_last(up_to_zero(entry_name));
    if (!k) return std::nullopt;
    const Record r = dir.record(*k);
    return ImgExtent{r.offset, r.size};
}

std::optional<std::string> ImgSession::read(std::string_view entry_name) {
    State& st = open_state();
    return read_last(st.file, st.dir, entry_name);
}

namespace {

// Where data of `sectors` that replaces record k goes, when not at the end; the rule is stated at
// ImgSession in the header. A sector is free when no record claims it and none claimed it when
// the session began; every run lies past the directory and inside the file as it was when the
// session began.
// A new entry (k = NEW_RECORD) has no sectors of its own, and the directory counts it too.
constexpr std::size_t NEW_RECORD = SIZE_MAX;

std::optional<std::uint64_t> placement(const ImgSession::State& st, std::size_t k, std::string_view name, std::uint64_t sectors,
                                       const std::optional<ImgExtent>& home) {
    const Directory& dir = st.dir;
    const Record own = k == NEW_RECORD ? Record{} : dir.record(k);
    if (sectors == 0) return k == NEW_RECORD ? std::nullopt : std::optional<std::uint64_t>(own.offset);
    const std::uint64_t own_end = std::uint64_t{own.offset} + own.size;
    // Claimed by others: now by another record, or at the start by any record but for the
    // entry's own sectors, which are its to write over.
    // Both lists are sorted already: merged, not sorted again.
    const std::vector<ImgSession::State::Claim>& now = st.claims();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> others;
    others.reserve(st.claimed_at_start.size() + now.size());
    auto start = st.claimed_at_start.begin();
    for (const ImgSession::State::Claim& c : now) {
        for (; start != st.claimed_at_start.end() && start->first <= c.first; ++start) {
            if (!(own.size != 0 && start->first >= own.offset && start->second <= own_end)) others.push_back(*start);
        }
        if (c.record != k) others.emplace_back(c.first, c.end);
    }
    for (; start != st.claimed_at_start.end(); ++start) {
        if (!(own.size != 0 && start->first >= own.offset && start->second <= own_end)) others.push_back(*start);
    }
    // Sectors waiting for another entry's data count as claimed.
    if (!st.reserved.empty()) {
        const std::string lowered = ascii_lowered(up_to_zero(name));
        for (const ImgSession::State::Reserved& r : st.reserved) {
            if (r.name != lowered) others.emplace_back(r.first, r.end);
        }
        std::sort(others.begin(), others.end());
    }
    // Whole sectors only: a started last sector is the file's end.
    const std::uint64_t limit = std::min(dir.file_size(), st.original_size) / SECTOR;
    const std::uint64_t lowest = std::max<std::uint64_t>(1, sectors_of(record_position(std::uint64_t{dir.count()} + (k == NEW_RECORD ? 1 : 0))));

    // Data that comes back goes to the sectors it left when they hold it and nothing else claims them.
    if (home && home->offset >= lowest && sectors <= home->size && std::uint64_t{home->offset} + sectors <= limit) {
        const std::uint64_t first = home->offset;
        const std::uint64_t end = first + sectors;
        if (std::none_of(others.begin(), others.end(), [&](const auto& o) { return o.first < end && first < o.second; })) return first;
    }

    // The lowest run that meets neither the others nor the own sectors.
    std::optional<std::uint64_t> free_run;
    std::uint64_t at = lowest;
    bool own_passed = own.size == 0;
    for (const auto& [first, end] : others) {
        if (!own_passed && own.offset <= first) {
            own_passed = true;
            if (own.offset >= at + sectors) break;
            at = std::max(at, own_end);
        }
        if (first >= at + sectors) break;
        at = std::max(at, end);
    }
    if (!own_passed && own.offset < at + sectors) at = std::max(at, own_end);
    if (at + sectors <= limit) free_run = at;

    bool in_place = false;
    if (own.size != 0 && own.offset >= lowest) {
        const std::uint64_t end = own.offset + sectors;
        in_place = (end <= own_end || end <= limit) &&
                   std::none_of(others.begin(), others.end(), [&](const auto& o) { return o.first < end && own.offset < o.second; });
    }
    // Growing data keeps its place where the free sectors after it make room; data of the same
    // size or smaller takes a lower hole first: an original put back returns to where it was.
    if (in_place && sectors > own.size) return own.offset;
    if (free_run && *free_run < own.offset) return free_run;
    if (in_place) return own.offset;
    return free_run;
}

}  // namespace

std::optional<ImgOverwrite> ImgSession::overwrites(std::string_view entry_name, std::uint64_t length,
                                                    const std::optional<ImgExtent>& home) const {
    const State& st = open_state();
    const std::optional<std::size_t> k = st.dir.find_last(up_to_zero(entry_name));
    const std::uint64_t sectors = sectors_of(length);
    if (sectors == 0) return std::nullopt;
    const std::optional<std::uint64_t> at = placement(st, k ? *k : NEW_RECORD, entry_name, sectors, home);
    if (!at) return std::nullopt;
    const Record r = k ? st.dir.record(*k) : Record{};
    const bool own = k && *at >= r.offset && *at + sectors <= std::uint64_t{r.offset} + r.size;
    // A shorter entry's zero fill ends with its new last sector.
    return ImgOverwrite{{static_cast<std::uint32_t>(*at), static_cast<std::uint32_t>(sectors)}, own};
}

bool ImgSession::move_home(std::string_view entry_name, ImgExtent home) {
    State& st = open_state();
    const std::optional<std::size_t> k = st.dir.find_last(up_to_zero(entry_name));
    if (!k || home.size == 0) return false;
    const Record r = st.dir.record(*k);
    if (r.offset == home.offset) return true;
    if (r.size == 0 || r.size > home.size || placement(st, *k, entry_name, r.size, home) != std::optional<std::uint64_t>(home.offset)) return false;
    const std::optional<std::string> data = read_last(st.file, st.dir, entry_name);
    if (!data) return false;
    write_entry(st, entry_name, *data, home);
    st.changed();
    st.file.start_writeback();
    return true;
}

void ImgSession::reserve(std::string_view entry_name, ImgExtent sectors) {
    State& st = open_state();
    if (sectors.size != 0) st.reserved.push_back({ascii_lowered(up_to_zero(entry_name)), sectors.offset, std::uint64_t{sectors.offset} + sectors.size});
}

void ImgSession::write(std::string_view entry_name, std::string_view data, const std::optional<ImgExtent>& home) {
    State& st = open_state();
    write_entry(st, entry_name, data, home);
    st.changed();
    st.file.start_writeback();
}

void ImgSession::write_entry(State& st, std::string_view entry_name, std::string_view data, const std::optional<ImgExtent>& home) {
    ArchiveFile& file = st.file;
    Directory& dir = st.dir;
    const std::uint64_t sectors = sectors_of(data.size());
    const std::uint64_t end = dir.file_sectors();

    if (const std::optional<std::size_t> k = dir.find_last(up_to_zero(entry_name))) {
        const Record r = dir.record(*k);
        if (const std::optional<std::uint64_t> at = placement(st, *k, entry_name, sectors, home)) {
            // The zero fill leaves no byte of the old data behind in the last sector, so the
            // entry reads as it would anywhere else.
            write_sectors(file, *at, data);
            if (*at != r.offset || sectors != r.size) dir.set(*k, *at, sectors);
        } else {
            // The old sectors stay behind, unreferenced; the record moves to the copy at the end.
            check_sector_range(file, end, sectors);
            write_sectors(file, end, data);
            dir.grew_to((end + sectors) * SECTOR);
            dir.set(*k, end, sectors);
        }
        return;
    }

    const std::string name = checked_new_name(file.path(), entry_name);
    const std::uint64_t directory_end = record_position(std::uint64_t{dir.count()} + 1);
    if (dir.count() == MAX_U32) file.fail(GameErrorKind::WriteFailed, "the archive holds the most entries it can");
    // The grown directory may reach past the file's last sector when no data follows it; new
    // data must then start after the directory, not under its last record.
    const MovedBlocks moved = copy_blocks_below(file, dir, directory_end, std::max(end, sectors_of(directory_end)));
    for (const auto& [i, to] : moved.records) dir.set(i, to, dir.record(i).size);
    // Into the lowest hole that holds it, else after the moved blocks at the end.
    dir.grew_to(moved.end * SECTOR);
    st.changed();
    const std::optional<std::uint64_t> hole = placement(st, NEW_RECORD, entry_name, sectors, home);
    const std::uint64_t next = hole ? *hole : moved.end;
    check_sector_range(file, next, sectors);
    write_sectors(file, next, data);
    dir.grew_to((next + sectors) * SECTOR);

    std::string record;
    ByteWriteCursor out(record);
    out.u32(static_cast<std::uint32_t>(next));
    out.u32(static_cast<std::uint32_t>(sectors));
    out.bytes(name);
    record.resize(RECORD_SIZE, '\0');
    // A record in a hole stands after the records whose data lies before it: in a directory in
    // the order of its data, as the game's is, an entry put back takes its old place again.
    std::size_t at = dir.count();
    if (hole) {
        at = 0;
        for (std::size_t i = 0; i < dir.count(); ++i) {
            if (dir.record(i).offset < next) at = i + 1;
        }
    }
    dir.insert(at, record);
}

bool ImgSession::remove(std::string_view entry_name) {
    State& st = open_state();
    const std::optional<std::size_t> k = st.dir.find_last(up_to_zero(entry_name));
    if (!k) return false;
    st.dir.erase(*k);
    st.changed();
    return true;
}

void ImgSession::commit() {
    State& st = open_state();
    st.open = false;
    ArchiveFile& file = st.file;
    const std::string_view records = st.dir.records_from(0);
    const std::uint32_t count = st.dir.count();
    const std::size_t kept = static_cast<std::size_t>(std::min(count, st.original_count)) * RECORD_SIZE;
    const std::string_view old = std::string_view(st.original).substr(0, kept);
    const auto differs = std::mismatch(old.begin(), old.end(), records.begin());
    if (differs.first != old.end() || count != st.original_count) {
        // The data first; then the records that stood before, moved ones among them; only then
        // the directory grows over the moved blocks' old place; the count takes it in last. The
        // old last record of a shorter directory keeps its bytes, beyond the count.
        file.sync();
        if (differs.first != old.end()) {
            const std::size_t first = static_cast<std::size_t>(differs.first - old.begin());
            std::size_t last = kept;
            while (last > first && old[last - 1] == records[last - 1]) --last;
            file.write_at(HEADER_SIZE + first, records.substr(first, last - first));
            // Nothing of the archive's own follows when the count stays: the caller's flush at
            // the end of its run makes these records durable, and one wait fewer is spent here.
            if (count != st.original_count) file.sync();
        }
        if (count > st.original_count) {
            file.write_at(HEADER_SIZE + kept, records.substr(kept));
            file.sync();
        }
        if (count != st.original_count) {
            std::string count_bytes;
            ByteWriteCursor(count_bytes).u32(count);
            file.write_at(COUNT_OFFSET, count_bytes);
        }
        if (count < st.original_count) {
            // The slots past the shorter directory hold zeros again, as before the records that
            // went were added; only once the count no longer takes them in.
            file.sync();
            file.write_at(record_position(count), std::string(static_cast<std::size_t>(RECORD_SIZE * (st.original_count - count)), '\0'));
        }
    }
    file.close();
}

bool img_trim(const Path& archive) {
    ArchiveFile file(archive, "rb+");
    const Directory dir(file);
    dir.check_whole(file);
    std::uint64_t end = record_position(dir.count());
    for (std::size_t i = 0; i < dir.count(); ++i) {
        const Record r = dir.record(i);
        if (r.size != 0) end = std::max(end, (std::uint64_t{r.offset} + r.size) * SECTOR);
    }
    if (end >= dir.file_size()) return false;
    file.truncate(end);
    file.sync();
    file.close();
    return true;
}

void img_write_entry(const Path& archive, std::string_view entry_name, std::string_view data) {
    ImgSession session(archive);
    session.write(entry_name, data);
    session.commit();
}

bool img_remove_entry(const Path& archive, std::string_view entry_name) {
    ImgSession session(archive);
    if (!session.remove(entry_name)) return false;
    session.commit();
    return true;
}

std::optional<std::string> img_read_entry(const Path& archive, std::string_view entry_name) {
    reset_file_attributes(archive);
    ArchiveFile file(archive, "rb");
    const Directory dir(file);
    return read_last(file, dir, entry_name);
}

std::uint32_t img_entry_count(const Path& archive) {
    ArchiveFile file(archive, "rb");
    return Directory(file).count();
}

void img_check_archive(const Path& archive) {
    // Only reads: a read-only archive keeps its mark until it is changed.
    ArchiveFile file(archive, "rb");
    Directory(file).check_whole(file);
}


}  // namespace vetrolet
