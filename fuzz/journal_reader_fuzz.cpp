// The rollback journal's reader on arbitrary bytes, in memory. The input is a journal; it is read
// as it is, and again with each record's check value and each commit mark's keyed value (with
// the key of the seed journals) made right, so that the fuzzing engine reaches the fields behind
// the checks as easily as the checks. Each is read with the roots {"/game"} and {"/"}.
//
// Properties, for every reading: a problem leaves no records and lies inside the input. Records
// that were read begin after the header, in order, each inside the input; the bytes a record
// keeps in the journal lie inside it, right after its fields; paths are absolute, never leave by
// "..", and lie below a root (a folder the run made may be a root's parent, one it deleted a
// root itself), so that recovery acting on them never reaches outside the roots; a turning point
// is the last record, of a removal, of version 3, and only it has steps, each of which an
// archive record kept. The input cut before any record read, with or without zeros after it,
// reads as a beginning of those records: a power cut never makes a journal damaged.

#include "fuzz_support.h"
#include "install/journal_reader.h"
#include "platform/keyed_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vetrolet;
namespace fs = std::filesystem;

constexpr std::size_t kHeader = 19;
constexpr std::size_t kFrame = 24;
constexpr std::size_t kSmallestFields = 1 + 1 + 4 + 8 + 4 + 4 + 8 + 8;
// The key of the seed journals (the tests' own).
const std::string kKey(32, 'k');

std::uint64_t le64(std::string_view bytes, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

void put_le64(std::string& bytes, std::size_t at, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The input with the check value of each record whose length reads right made right, and each
// commit mark's keyed value too.
std::string with_right_checks(std::string bytes) {
    std::string previous_mark;
    std::size_t stretch = 0;
    for (std::size_t at = kHeader; bytes.size() >= at && bytes.size() - at >= kFrame;) {
        const std::uint64_t length = le64(bytes, at);
        if (le64(bytes, at + 8) != ~length || length > bytes.size() - at - kFrame) break;
        const std::size_t payload = at + 16;
        if (length == 33 && static_cast<std::uint8_t>(bytes[payload]) == JOURNAL_COMMIT_KIND) {
            KeyedCheck mark(kKey);
            mark.add(previous_mark);
            mark.add(std::string_view(bytes).substr(stretch, at - stretch));
            const CheckValue value = mark.finish();
            std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(payload + 1));
            previous_mark = bytes.substr(payload + 1, 32);
        }
        JournalCheckValue check;
        check.add(std::string_view(bytes).substr(payload, static_cast<std::size_t>(length)));
        put_le64(bytes, payload + static_cast<std::size_t>(length), check.value());
        at += kFrame + static_cast<std::size_t>(length);
        if (length == 33 && static_cast<std::uint8_t>(bytes[payload]) == JOURNAL_COMMIT_KIND) stretch = at;
    }
    return bytes;
}

// Whether a path lies below a root, or, for a folder record, is a root or one of its parents.
bool inside_roots(const fs::path& path, const std::vector<fs::path>& roots, bool folder) {
    const std::string p = path.lexically_normal().string();
    for (const fs::path& root : roots) {
        const std::string r = root.lexically_normal().string();
        const std::string below = r == "/" ? r : r + "/";
        if (p.compare(0, below.size(), below) == 0 && p.size() > below.size()) return true;
        if (folder && (p == r || r.compare(0, (p == "/" ? p : p + "/").size(), p == "/" ? p : p + "/") == 0)) return true;
    }
    return false;
}

bool stays_inside(const fs::path& path) {
    if (!path.is_absolute()) return false;
    const fs::path normal = path.lexically_normal();
    return std::none_of(normal.begin(), normal.end(), [](const fs::path& part) { return part == ".."; });
}

void check_reading(std::string_view bytes, const std::vector<fs::path>& roots) {
    const JournalReading reading = read_journal(bytes, std::vector<Path>(roots.begin(), roots.end()), kKey);
    const JournalContents& c = reading.contents;
    if (reading.problem) {
        FUZZ_CHECK(c.records.empty() && c.steps.empty() && !c.turning_point);
        FUZZ_CHECK(reading.problem->offset <= bytes.size());
        FUZZ_CHECK(!reading.problem->message().empty());
        return;
    }
    FUZZ_CHECK(bytes.size() >= kHeader && bytes.substr(0, 16) == "Vetrolet journal");
    std::uint64_t next = kHeader;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        const JournalRecord& r = c.records[i];
        FUZZ_CHECK(r.at >= next);
        FUZZ_CHECK(r.at + kFrame + kSmallestFields <= bytes.size());
        FUZZ_CHECK(static_cast<std::uint8_t>(r.kind) <= static_cast<std::uint8_t>(JournalRecordKind::TurningPoint));
        FUZZ_CHECK(stays_inside(r.path));
        FUZZ_CHECK(inside_roots(r.path, roots, r.kind == JournalRecordKind::Folder));
        if (r.source.empty()) {
            // The kept bytes end where the record's check value begins.
            FUZZ_CHECK(r.offset >= r.at + 16 + kSmallestFields);
            FUZZ_CHECK(r.offset <= bytes.size() && r.length <= bytes.size() - r.offset && bytes.size() - r.offset - r.length >= 8);
            next = r.offset + r.length + 8;
        } else {
            FUZZ_CHECK(stays_inside(r.source) && inside_roots(r.source, roots, false));
            FUZZ_CHECK(r.kind == JournalRecordKind::ArchiveRange || r.kind == JournalRecordKind::Retired);
            next = r.at + kFrame + kSmallestFields + r.path.native().size() + r.source.native().size();
        }
        FUZZ_CHECK((r.kind == JournalRecordKind::TurningPoint) == (c.turning_point && i + 1 == c.records.size()));
    }
    if (c.turning_point) {
        FUZZ_CHECK(c.run == JournalRun::Removal && bytes[16] == 3);
    } else {
        FUZZ_CHECK(c.steps.empty());
    }
    for (const RollbackJournal::ArchiveStep& step : c.steps) {
        FUZZ_CHECK(RollbackJournal::notable(step) && stays_inside(step.archive) && inside_roots(step.archive, roots, false));
        if (step.remove) FUZZ_CHECK(step.offset == 0 && step.length == 0);
        FUZZ_CHECK(std::any_of(c.records.begin(), c.records.end(), [&](const JournalRecord& r) {
            return r.kind == JournalRecordKind::Archive && r.path == step.archive;
        }));
    }

    // Cut after the header, before the second record and before the last one.
    std::vector<std::size_t> kept = {0};
    if (c.records.size() >= 2) kept.push_back(1);
    if (c.records.size() >= 3) kept.push_back(c.records.size() - 1);
    for (const std::size_t count : kept) {
        const std::size_t end = count == 0 ? kHeader : static_cast<std::size_t>(c.records[count].at);
        const std::string prefix(bytes.substr(0, end));
        for (const std::string& shorter : {prefix, prefix + std::string(64, '\0')}) {
            const JournalReading again = read_journal(shorter, std::vector<Path>(roots.begin(), roots.end()), kKey);
            FUZZ_CHECK(!again.problem);
            FUZZ_CHECK(again.contents.records.size() <= count);
            for (std::size_t i = 0; i < again.contents.records.size(); ++i) {
                FUZZ_CHECK(again.contents.records[i].at == c.records[i].at && again.contents.records[i].path == c.records[i].path);
            }
        }
    }
}

void check_input(std::string_view bytes) {
    for (const std::vector<fs::path>& roots : {std::vector<fs::path>{"/game"}, std::vector<fs::path>{"/"}}) check_reading(bytes, roots);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_input(bytes);
    const std::string fixed = with_right_checks(std::string(bytes));
    if (fixed != bytes) check_input(fixed);
    return 0;
}
