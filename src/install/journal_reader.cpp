#include "install/journal_reader.h"

#include "package/byte_reader.h"
#include "package/package_error.h"
#include "platform/keyed_check.h"

#include <algorithm>
#include <cstring>

namespace vetrolet {

namespace {

constexpr std::string_view TAG = "Vetrolet journal";
constexpr std::uint8_t VERSION = 3;
constexpr std::uint64_t HEADER_SIZE = TAG.size() + 3;
constexpr std::uint64_t FRAME = 8 + 8 + 8;     // length, its complement, check value
constexpr std::uint64_t SMALLEST_STEP = 1 + 4 + 4 + 8 + 8;
constexpr std::uint64_t MARK_PAYLOAD = 1 + 32;
constexpr std::uint64_t MARK_SIZE = FRAME + MARK_PAYLOAD;

// Whether `inner` lies below `outer` (both lexically normal); `or_same` lets them be equal.
bool below(const Path& inner, const Path& outer, bool or_same) {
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

bool allowed_path(const Path& given, Reach reach, const std::vector<Path>& roots) {
    if (!given.is_absolute()) return false;
    const Path path = given.lexically_normal();
    for (const Path& part : path) {
        if (part == "..") return false;
    }
    for (const Path& root : roots) {
        const Path normal = root.lexically_normal();
        if (below(path, normal, reach == Reach::OrRoot) || (reach == Reach::OrRootsParent && below(normal, path, true))) return true;
    }
    return false;
}

// A failure inside one record's or the steps' bytes, at an offset of the journal.
struct Fault {
    JournalProblemKind kind;
    std::uint64_t offset;
};

// A u32 count and that many bytes; the count is checked against what is left first.
std::string counted(ByteReader& in, std::uint64_t base, const char* what) {
    const std::uint64_t count_at = in.tell();
    const std::uint32_t count = in.u32(what);
    if (count > in.remaining()) throw Fault{JournalProblemKind::PathCountTooLarge, base + count_at};
    return in.bytes(count, what);
}

// The fields of the record whose payload is `payload`, standing at `base` of the journal.
JournalRecord read_fields(std::string_view payload, std::uint64_t base, const std::vector<Path>& roots) {
    ByteReader in(payload);
    JournalRecord r;
    try {
        const std::uint8_t kind = in.u8("the record's kind");
        if (kind > static_cast<std::uint8_t>(JournalRecordKind::TurningPoint)) throw Fault{JournalProblemKind::UnknownRecordKind, base};
        r.kind = static_cast<JournalRecordKind>(kind);
        r.existed = in.u8("whether it existed") != 0;
        r.perms = in.u32("its permissions") & 07777u;
        r.position = in.u64("its position");
        const std::uint64_t path_at = in.tell();
        r.path = Path(counted(in, base, "its path"));
        const std::uint64_t source_at = in.tell();
        r.source = Path(counted(in, base, "its source"));
        r.offset = in.u64("its offset");
        r.length = in.u64("its length");
        const std::uint64_t fields = in.tell();
        if (!r.source.empty() && r.kind != JournalRecordKind::ArchiveRange && r.kind != JournalRecordKind::Retired) {
            throw Fault{JournalProblemKind::SourceDoesNotFitKind, base + source_at};
        }
        if ((r.source.empty() ? r.length : 0) != payload.size() - fields) throw Fault{JournalProblemKind::LengthDoesNotAddUp, base + fields - 8};
        if (r.source.empty()) r.offset = base + fields;
        const Reach reach = r.kind != JournalRecordKind::Folder ? Reach::Below : r.existed ? Reach::OrRoot : Reach::OrRootsParent;
        if (!allowed_path(r.path, reach, roots)) throw Fault{JournalProblemKind::PathOutside, base + path_at};
        if (!r.source.empty() && !allowed_path(r.source, Reach::Below, roots)) throw Fault{JournalProblemKind::PathOutside, base + source_at};
    } catch (const PackageError& e) {
        throw Fault{JournalProblemKind::FieldPastRecord, base + e.offset()};
    }
    return r;
}

// The steps of a turning point whose bytes stand at `base` of the journal.
std::vector<RollbackJournal::ArchiveStep> read_steps(std::string_view bytes, std::uint64_t base) {
    ByteReader in(bytes);
    std::vector<RollbackJournal::ArchiveStep> steps;
    try {
        const std::uint32_t count = in.u32("the number of steps");
        if (count > in.remaining() / SMALLEST_STEP) throw Fault{JournalProblemKind::StepCountTooLarge, base};
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t at = in.tell();
            RollbackJournal::ArchiveStep step;
            const std::uint8_t what = in.u8("a step's kind");
            if (what > 4) throw Fault{JournalProblemKind::StepOfUnknownKind, base + at};
            step.remove = what == 1;
            step.reserve = what == 3;
            step.move = what == 4;
            step.archive = Path(counted(in, base, "a step's archive"));
            step.entry = counted(in, base, "a step's entry");
            step.offset = in.u64("a step's offset");
            step.length = in.u64("a step's length");
            if (what >= 2) {
                ImgExtent home;
                home.offset = in.u32("a step's home");
                home.size = in.u32("a step's home");
                if (home.size == 0) throw Fault{JournalProblemKind::StepHomeEmpty, base + at};
                step.home = home;
            }
            if (!RollbackJournal::notable(step)) throw Fault{JournalProblemKind::StepNameNotNotable, base + at};
            if ((step.remove || step.reserve || step.move) && (step.offset != 0 || step.length != 0)) throw Fault{JournalProblemKind::RemovalStepWithData, base + at};
            steps.push_back(std::move(step));
        }
    } catch (const PackageError& e) {
        throw Fault{JournalProblemKind::FieldPastRecord, base + e.offset()};
    }
    if (in.remaining() != 0) throw Fault{JournalProblemKind::BytesAfterSteps, base + in.tell()};
    return steps;
}

// A commit mark at `at`, whole: its frame, kind and check value hold. Its keyed value, or empty.
std::optional<std::string_view> mark_at(std::string_view bytes, std::uint64_t at) {
    // The length's low byte first: the tail's scan looks at every byte.
    if (at + MARK_SIZE > bytes.size() || static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at)]) != MARK_PAYLOAD) return std::nullopt;
    ByteReader in(bytes.substr(static_cast<std::size_t>(at), MARK_SIZE));
    if (in.u64("a mark's length") != MARK_PAYLOAD || in.u64("its complement") != ~MARK_PAYLOAD) return std::nullopt;
    const std::string_view payload = bytes.substr(static_cast<std::size_t>(at) + 16, MARK_PAYLOAD);
    if (static_cast<std::uint8_t>(payload[0]) != JOURNAL_COMMIT_KIND) return std::nullopt;
    JournalCheckValue check;
    check.add(payload);
    in.seek(16 + MARK_PAYLOAD);
    if (in.u64("its check value") != check.value()) return std::nullopt;
    return payload.substr(1);
}

// Whether `value` is the keyed check value of a stretch: the mark before it, then the bytes.
bool vouches(std::string_view key, std::string_view value, std::string_view previous_mark, std::string_view stretch) {
    KeyedCheck check(key);
    check.add(previous_mark);
    check.add(stretch);
    return same_check(check.finish(), value);
}

// Past the last stretch that a mark vouches for, a power cut may have left anything that was not
// yet flushed: it was never acted on. A later mark that does vouch for its stretch shows that
// the bytes before it had been flushed, and are damaged.
void check_tail(std::string_view bytes, std::string_view key, std::uint64_t from, std::string_view previous_mark) {
    std::uint64_t stretch = from;
    for (std::uint64_t at = from; at + MARK_SIZE <= bytes.size(); ++at) {
        const std::optional<std::string_view> value = mark_at(bytes, at);
        if (!value) continue;
        if (vouches(key, *value, previous_mark, bytes.substr(static_cast<std::size_t>(stretch), static_cast<std::size_t>(at - stretch)))) {
            throw Fault{JournalProblemKind::DamagedWhereFlushed, from};
        }
        previous_mark = *value;
        stretch = at + MARK_SIZE;
        at += MARK_SIZE - 1;
    }
}

JournalContents read_all(std::string_view bytes, const std::vector<Path>& roots, std::string_view key) {
    if (bytes.size() < HEADER_SIZE) throw Fault{JournalProblemKind::TooShort, 0};
    ByteReader in(bytes);
    if (in.bytes(TAG.size(), "the tag") != TAG) throw Fault{JournalProblemKind::BadTag, 0};
    const std::uint8_t version = in.u8("the version");
    // The versions before carry no key: nothing tells that this user's runs made them.
    if (version == 1 || version == 2) throw Fault{JournalProblemKind::NotOurs, TAG.size()};
    if (version != VERSION) throw Fault{JournalProblemKind::UnknownVersion, TAG.size()};
    const std::uint8_t run = in.u8("the run");
    if (run != static_cast<std::uint8_t>(JournalRun::Install) && run != static_cast<std::uint8_t>(JournalRun::Removal)) {
        throw Fault{JournalProblemKind::BadRun, TAG.size() + 1};
    }
    JournalContents contents;
    contents.run = static_cast<JournalRun>(run);
    contents.made_folder = in.u8("whether it made the folder") == 1;

    // Records count once a mark vouches for them; a record that cannot be read counts as damage
    // only then.
    struct Pending {
        JournalRecord record;
        std::optional<Fault> fault;
    };
    std::vector<Pending> pending;
    std::uint64_t stretch = 0;            // where the stretch since the last mark begins
    std::string_view previous_mark;       // the last mark's value, which begins the next stretch
    std::uint64_t vouched = 0;            // stretches vouched for
    while (in.remaining() > 0) {
        const std::uint64_t at = in.tell();
        if (in.remaining() < FRAME) break;
        const std::uint64_t length = in.u64("a record's length");
        if (in.u64("its complement") != ~length || length > in.remaining() - 8 || length == 0) break;
        const std::uint64_t end = at + FRAME + length;
        const std::string_view payload = bytes.substr(at + 16, length);
        JournalCheckValue check;
        check.add(payload);
        in.seek(end - 8);
        if (in.u64("its check value") != check.value()) break;

        if (const std::optional<std::string_view> value = mark_at(bytes, at)) {
            const std::string_view stretch_bytes = bytes.substr(static_cast<std::size_t>(stretch), static_cast<std::size_t>(at - stretch));
            if (!vouches(key, *value, previous_mark, stretch_bytes)) {
                // A journal whole up to its first mark, whose value needs another key: not made by
                // this user's runs.
                if (vouched == 0) throw Fault{JournalProblemKind::NotOurs, at};
                break;
            }
            for (Pending& p : pending) {
                if (p.fault) throw *p.fault;
                if (contents.turning_point) throw Fault{JournalProblemKind::RecordAfterTurningPoint, p.record.at};
                contents.turning_point = p.record.kind == JournalRecordKind::TurningPoint;
                contents.records.push_back(std::move(p.record));
            }
            pending.clear();
            previous_mark = *value;
            stretch = end;
            ++vouched;
            continue;
        }
        Pending p;
        try {
            p.record = read_fields(payload, at + 16, roots);
            p.record.at = at;
        } catch (const Fault& f) {
            p.fault = f;
        } catch (const PackageError& e) {
            p.fault = Fault{JournalProblemKind::FieldPastRecord, e.offset()};
        }
        pending.push_back(std::move(p));
    }
    check_tail(bytes, key, stretch, previous_mark);

    if (contents.turning_point) {
        const JournalRecord& point = contents.records.back();
        if (contents.run != JournalRun::Removal) throw Fault{JournalProblemKind::TurningPointInInstall, point.at};
        contents.steps = read_steps(bytes.substr(point.offset, point.length), point.offset);
        for (const RollbackJournal::ArchiveStep& step : contents.steps) {
            if (!allowed_path(step.archive, Reach::Below, roots)) throw Fault{JournalProblemKind::PathOutside, point.offset};
            const bool kept = std::any_of(contents.records.begin(), contents.records.end(), [&](const JournalRecord& r) {
                return r.kind == JournalRecordKind::Archive && r.path.string() == step.archive.string();
            });
            if (!kept) throw Fault{JournalProblemKind::StepArchiveNotKept, point.offset};
        }
    }
    return contents;
}

}  // namespace

JournalReading read_journal(std::string_view bytes, const std::vector<Path>& allowed_roots, std::string_view key) {
    JournalReading reading;
    try {
        reading.contents = read_all(bytes, allowed_roots, key);
    } catch (const Fault& f) {
        reading.problem = JournalProblem{f.kind, f.offset};
    } catch (const PackageError& e) {
        reading.problem = JournalProblem{JournalProblemKind::FieldPastRecord, e.offset()};
    }
    return reading;
}

std::string JournalProblem::message() const {
    using K = JournalProblemKind;
    const char* text = "";
    switch (kind) {
    case K::TooShort: return "it is too short to be a journal";
    case K::BadTag:
    case K::UnknownVersion: return "it is no journal of this program";
    case K::BadRun: return "it names no install or removal";
    case K::FieldPastRecord: text = "a record ends inside its fields"; break;
    case K::PathCountTooLarge: text = "a record whose path is longer than the record"; break;
    case K::UnknownRecordKind: text = "a record of an unknown kind"; break;
    case K::SourceDoesNotFitKind: text = "a record whose source does not fit its kind"; break;
    case K::LengthDoesNotAddUp: text = "a record whose length does not add up"; break;
    case K::PathOutside: text = "a record naming a file outside the game folder and the program's own folders"; break;
    case K::RecordAfterTurningPoint: text = "a record after the turning point"; break;
    case K::TurningPointInInstall: text = "a turning point in the journal of an install"; break;
    case K::StepCountTooLarge: text = "a turning point with more steps than its bytes hold"; break;
    case K::StepOfUnknownKind: text = "a turning point with a step of an unknown kind"; break;
    case K::StepNameNotNotable: text = "a turning point with an entry name that no archive record can hold"; break;
    case K::RemovalStepWithData: text = "a turning point whose removal or reservation carries data"; break;
    case K::StepHomeEmpty: text = "a turning point with a step whose home has no sectors"; break;
    case K::NotOurs: return "it was not made by an install or removal of this user";
    case K::DamagedWhereFlushed: text = "bytes that were already on disk are damaged"; break;
    case K::BytesAfterSteps: text = "a turning point with bytes after its steps"; break;
    case K::StepArchiveNotKept: text = "a turning point naming an archive that was not kept"; break;
    }
    return std::string(text) + " at byte " + std::to_string(offset);
}

void JournalCheckValue::add(const char* p, std::size_t n) {
    length_ += n;
    while (n > 0 && pending_count_ != 0) take(*p++), --n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    while (n > 0) take(*p++), --n;
}

std::uint64_t JournalCheckValue::value() const {
    JournalCheckValue end = *this;
    end.mix(end.pending_);
    end.mix(length_);
    return end.h_;
}

void JournalCheckValue::take(char c) {
    pending_ |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * pending_count_);
    if (++pending_count_ == 8) {
        mix(pending_);
        pending_ = 0;
        pending_count_ = 0;
    }
}

void JournalCheckValue::mix(std::uint64_t word) {
    h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
}

}  // namespace vetrolet
