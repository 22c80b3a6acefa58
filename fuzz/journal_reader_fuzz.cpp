// The rollback journal's reader on arbitrary bytes, in memory. The input is a journal; it is read
// as it is, and again with each record's check value made right, so that the fuzzing engine
// reaches the fields behind the check as easily as the check. Each is read with the roots
// {"/game"} and {"/"}.
//
// Properties, for every reading: a problem leaves no records and lies inside the input. Records
// that were read begin after the header, in order, each inside the input; the bytes a record
// keeps in the journal lie inside it, right after its fields; paths are absolute and never leave
// by ".."; a turning point is the last record, of a removal, of version 2, and only it has steps,
// each of which an archive record kept. The input cut after any record read, with or without
// zeros after it, reads as the records before that point.

#include "fuzz_support.h"
#include "install/journal_reader.h"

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

std::uint64_t le64(std::string_view bytes, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The input with the check value of each record whose length reads right made right.
std::string with_right_checks(std::string bytes) {
    for (std::size_t at = kHeader; bytes.size() >= at && bytes.size() - at >= kFrame;) {
        const std::uint64_t length = le64(bytes, at);
        if (le64(bytes, at + 8) != ~length || length > bytes.size() - at - kFrame) break;
        JournalCheckValue check;
        check.add(std::string_view(bytes).substr(at + 16, static_cast<std::size_t>(length)));
        const std::uint64_t value = check.value();
        for (std::size_t i = 0; i < 8; ++i) bytes[at + 16 + static_cast<std::size_t>(length) + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        at += kFrame + static_cast<std::size_t>(length);
    }
    return bytes;
}

bool stays_inside(const fs::path& path) {
    if (!path.is_absolute()) return false;
    const fs::path normal = path.lexically_normal();
    return std::none_of(normal.begin(), normal.end(), [](const fs::path& part) { return part == ".."; });
}

void check_reading(std::string_view bytes, const std::vector<fs::path>& roots) {
    const JournalReading reading = read_journal(bytes, roots);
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
        if (r.source.empty()) {
            // The kept bytes end where the record's check value begins.
            FUZZ_CHECK(r.offset >= r.at + 16 + kSmallestFields);
            FUZZ_CHECK(r.offset <= bytes.size() && r.length <= bytes.size() - r.offset && bytes.size() - r.offset - r.length >= 8);
            next = r.offset + r.length + 8;
            if (i + 1 < c.records.size()) FUZZ_CHECK(c.records[i + 1].at == next);
        } else {
            FUZZ_CHECK(stays_inside(r.source));
            FUZZ_CHECK(r.kind == JournalRecordKind::ArchiveRange || r.kind == JournalRecordKind::Retired);
            next = r.at + kFrame + kSmallestFields + r.path.native().size() + r.source.native().size();
        }
        FUZZ_CHECK((r.kind == JournalRecordKind::TurningPoint) == (c.turning_point && i + 1 == c.records.size()));
    }
    if (c.turning_point) {
        FUZZ_CHECK(c.run == JournalRun::Removal && bytes[16] == 2);
    } else {
        FUZZ_CHECK(c.steps.empty());
    }
    for (const RollbackJournal::ArchiveStep& step : c.steps) {
        FUZZ_CHECK(RollbackJournal::notable(step) && stays_inside(step.archive));
        if (step.remove) FUZZ_CHECK(step.offset == 0 && step.length == 0);
        FUZZ_CHECK(std::any_of(c.records.begin(), c.records.end(), [&](const JournalRecord& r) {
            return r.kind == JournalRecordKind::Archive && r.path == step.archive;
        }));
    }

    // Cut after the header, after the first record and before the last one.
    std::vector<std::size_t> kept = {0};
    if (c.records.size() >= 2) kept.push_back(1);
    if (c.records.size() >= 3) kept.push_back(c.records.size() - 1);
    for (const std::size_t count : kept) {
        const std::size_t end = count == 0 ? kHeader : static_cast<std::size_t>(c.records[count].at);
        const std::string prefix(bytes.substr(0, end));
        for (const std::string& shorter : {prefix, prefix + std::string(64, '\0')}) {
            const JournalReading again = read_journal(shorter, roots);
            FUZZ_CHECK(!again.problem);
            FUZZ_CHECK(again.contents.records.size() == count);
            for (std::size_t i = 0; i < count; ++i) {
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
