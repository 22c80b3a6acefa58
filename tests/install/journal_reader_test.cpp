/*
 * Spells out journals byte by byte in the reader's format, then checks read_journal against a
 * corpus of damaged and crash-cut journals, against every field of each record kind, and against
 * what RollbackJournal itself writes. A Journal gathers framed records and, on commit(), appends a
 * keyed mark that chains on the previous mark and vouches for every byte since it, so records
 * count only once a later mark holds. Damaged cases expect one problem kind at one byte offset and
 * no records; crash cases expect exactly the records that a whole mark vouches for. Every journal
 * here is read against the single root GAME with KEY, except the round trip, which uses this
 * user's secret.
 */
#include "install/journal_reader.h"
#include "install/rollback_journal.h"
#include "platform/keyed_check.h"
#include "mod_fixture.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using K = JournalProblemKind;

// The game folder that the journals below name, absolute on each system, and its root.
#ifdef _WIN32
#define GAME "C:/game"
#define ROOT "C:/"
#else
#define GAME "/game"
#define ROOT "/"
#endif

// Journals spelled out from the documented format, so that each case below damages one thing.
std::string u32(std::uint32_t v) {
    std::string out;
    // Little-endian: u32(0x01020304) gives the bytes 04 03 02 01, and every multi-byte field below
    // is built this way.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}
// The low half comes first, so u64(x) is eight little-endian bytes.
std::string u64(std::uint64_t v) { return u32(static_cast<std::uint32_t>(v)) + u32(static_cast<std::uint32_t>(v >> 32)); }
// A four-byte length, then the bytes: counted("ab") is 02 00 00 00 'a' 'b'.
std::string counted(std::string_view text) { return u32(static_cast<std::uint32_t>(text.size())) + std::string(text); }

// One record's fields; the builders below return the object itself, so a record reads as one
// chained expression.
struct Fields {
    JournalRecordKind kind = JournalRecordKind::File;
    std::string path;
    std::string source;
    std::string kept;  // held in the journal when there is no source
    std::uint64_t offset = 0;
    std::optional<std::uint64_t> length;  // the kept bytes' length unless given
    std::uint8_t existed = 1;
    std::uint64_t position = 0;

    Fields(std::string p, JournalRecordKind k = JournalRecordKind::File) : kind(k), path(std::move(p)) {}
    Fields& keep(std::string bytes) { return kept = std::move(bytes), *this; }
    // Sets both offset and length, so from(file) with no count writes a length of 0 whatever is
    // kept.
    Fields& from(std::string file, std::uint64_t at = 0, std::uint64_t n = 0) { return source = std::move(file), offset = at, length = n, *this; }
    Fields& len(std::uint64_t n) { return length = n, *this; }
    Fields& made() { return existed = 0, *this; }
    Fields& pos(std::uint64_t p) { return position = p, *this; }
};

// Fields come first in a payload: 1 kind, 1 existed, 4 permissions, 8 position, then the path.
constexpr std::uint64_t PATH_FIELD = 14;

// Kind, existed, permissions 0644 (420 decimal), position, counted path, counted source, offset,
// length, then the kept bytes; a len() that differs from the kept size makes the length field lie,
// which the length-does-not-add-up case relies on.
std::string payload(const Fields& f) {
    return std::string(1, static_cast<char>(f.kind)) + static_cast<char>(f.existed) + u32(0644) + u64(f.position) + counted(f.path) +
           counted(f.source) + u64(f.offset) + u64(f.length.value_or(f.kept.size())) + f.kept;
}

struct Step {
    std::uint8_t what = 0;
    std::string archive;
    std::string entry;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> home;  // kinds 2 to 4

    // The defaults, offset 100 and length 50 for admiral.dff in gta3.img, are the values
    // ReadsEveryFieldOfEachKind expects of the first step.
    Step(std::uint8_t w = 0, std::string a = GAME "/models/gta3.img", std::string e = "admiral.dff", std::uint64_t o = 100, std::uint64_t n = 50)
        : what(w), archive(std::move(a)), entry(std::move(e)), offset(o), length(n) {}
};

// A count, which a test may set larger than the list to make the reader run out of steps, then
// each step in turn.
std::string steps(const std::vector<Step>& list, std::optional<std::uint32_t> count = {}) {
    std::string out = u32(count.value_or(static_cast<std::uint32_t>(list.size())));
    for (const Step& s : list) {
        // Kind byte, counted archive, counted entry, offset, length; the home's two u32 follow
        // only when given.
        out += static_cast<char>(s.what) + counted(s.archive) + counted(s.entry) + u64(s.offset) + u64(s.length);
        if (s.home) out += u32(s.home->first) + u32(s.home->second);
    }
    return out;
}

// The key of the journals below; a journal made with another is not this user's.
const std::string KEY(32, 'k');
const std::string OTHER_KEY(32, 'o');

struct Journal {
    std::string bytes;
    std::vector<std::uint64_t> at;     // where each record begins
    std::vector<std::uint64_t> marks;  // where each commit mark begins
    std::string key = KEY;
    std::string last_mark;
    std::uint64_t stretch = 0;

    // The header is 19 bytes: the 16-byte tag, the version at byte 16, the run at byte 17 and a 1;
    // the version and run cases below damage bytes 16 and 17.
    explicit Journal(JournalRun run = JournalRun::Removal, char version = 3) {
        bytes = std::string("Vetrolet journal") + version + static_cast<char>(run) + '\1';
    }
    // A frame is the body's length, its bitwise complement, the body and an eight-byte check
    // value; right_check false flips the value's lowest bit, so a frame costs 24 bytes more than
    // its body.
    std::string frame(const std::string& body, bool right_check) const {
        JournalCheckValue check;
        check.add(body);
        return u64(body.size()) + u64(~std::uint64_t{body.size()}) + body + u64(check.value() ^ (right_check ? 0 : 1));
    }
    Journal& raw_record(const std::string& body, bool right_check = true) {
        at.push_back(bytes.size());
        bytes += frame(body, right_check);
        return *this;
    }
    Journal& record(const Fields& f, bool right_check = true) { return raw_record(payload(f), right_check); }
    // What one flush takes to disk ends with a mark that vouches for it.
    Journal& commit() {
        // The first commit covers from offset 0, so the header too is vouched for; each later one
        // covers only what follows the previous mark.
        KeyedCheck check(key);
        // Chaining on the previous mark means a changed byte in an earlier flush breaks every mark
        // after it, not only its own.
        check.add(last_mark);
        check.add(std::string_view(bytes).substr(stretch));
        const CheckValue value = check.finish();
        last_mark.assign(reinterpret_cast<const char*>(value.data()), value.size());
        marks.push_back(bytes.size());
        bytes += frame(std::string(1, static_cast<char>(JOURNAL_COMMIT_KIND)) + last_mark, true);
        // Moved past the mark, so the next commit starts where this one stopped.
        stretch = bytes.size();
        return *this;
    }
    // Where record `i`'s payload, and so its kind, begins.
    std::uint64_t payload_at(std::size_t i) const { return at.at(i) + 16; }
};

const std::string ARCHIVE = GAME "/models/gta3.img";
const std::string UNINSTALLER = GAME "/Vetrolet/mod.exe";
const std::string RETIRED = GAME "/Vetrolet/.retired";

// A removal past its turning point, with a record of each kind: two flushes, the second of
// them the turning point alone.
Journal full_removal(const std::string& point_steps = steps({{}, {1, ARCHIVE, "old.dff", 0, 0}}), JournalRun run = JournalRun::Removal) {
    // Records 0 to 4 and the first mark make the first flush; the turning point and its mark make
    // the second, so cutting the second flush leaves 5 records.
    Journal j(run);
    j.record(Fields(GAME "/data/handling.cfg").keep("old lines"))
        .record(Fields(GAME "/Vetrolet/new", JournalRecordKind::Folder).made())
        .record(Fields(ARCHIVE, JournalRecordKind::Archive).keep(std::string("VER2\2\0\0\0", 8)).pos(8192))
        .record(Fields(ARCHIVE, JournalRecordKind::ArchiveRange).from(UNINSTALLER, 2048, 2048).pos(4096))
        .record(Fields(UNINSTALLER, JournalRecordKind::Retired).from(RETIRED))
        .commit()
        .record(Fields(RETIRED, JournalRecordKind::TurningPoint).keep(point_steps))
        .commit();
    return j;
}

// A changed copy; at() throws rather than writing past the end.
std::string with_byte(std::string bytes, std::size_t at, char value) {
    bytes.at(at) = value;
    return bytes;
}

// One corpus entry: either an expected problem with its offset, or the number of records that must
// read.
struct Case {
    const char* name;
    std::string bytes;
    std::optional<JournalProblem> problem;  // none: it reads as `records` records
    std::size_t records = 0;
};

std::vector<Case> corpus() {
    const Journal full = full_removal();
    // Index 5, the turning point, the last record of the full removal.
    const std::size_t point = full.at.size() - 1;
    std::vector<Case> cases;
    const auto damaged = [&](const char* name, std::string bytes, K kind, std::uint64_t offset) {
        cases.push_back({name, std::move(bytes), JournalProblem{kind, offset}});
    };
    const auto valid = [&](const char* name, std::string bytes, std::size_t records) { cases.push_back({name, std::move(bytes), {}, records}); };

    valid("valid-removal-past-its-turning-point", full.bytes, 6);
    valid("valid-header-alone", Journal(JournalRun::Install).bytes, 0);
    // What follows the last mark that holds was never acted on, whatever a power cut left of it.
    valid("valid-last-flush-cut-short", full.bytes.substr(0, full.bytes.size() - 20), 5);
    // Keeps the eight length bytes and two of the complement: the record cannot even be framed,
    // yet it follows the last mark, so 5 records read.
    valid("valid-last-record-only-its-length", full.bytes.substr(0, full.at[point] + 10), 5);
    valid("valid-zeros-after-the-last-mark", full.bytes + std::string(4096, '\0'), 6);
    valid("valid-zeros-where-the-last-flush-was", full.bytes.substr(0, full.at[point]) + std::string(100, '\0'), 5);
    // A record after the last mark was never vouched for, so the count stays 6.
    valid("valid-last-flush-without-its-mark", Journal(full).record(Fields(GAME "/x")).bytes, 6);
    valid("valid-record-check-value-wrong-after-the-last-mark", Journal(full).raw_record(payload(Fields(GAME "/x")), false).bytes, 6);
    // The turning point's first page never reached the disk; the second, with the mark, did.
    valid("valid-last-record-torn-before-its-mark",
          full.bytes.substr(0, full.at[point]) + std::string(full.marks.back() - full.at[point], '\0') + full.bytes.substr(full.marks.back()), 5);
    // Twelve bytes from the end lies in the mark's body, before its eight-byte check value, so the
    // last mark no longer holds and the turning point drops out.
    valid("valid-last-mark-torn", with_byte(full.bytes, full.bytes.size() - 12, '\0'), 5);
    {
        Journal last(JournalRun::Removal);
        // The record naming /etc/passwd follows the last mark, so it is not checked at all and
        // only /game/a reads.
        last.record(Fields(GAME "/a")).commit().record(Fields("/etc/passwd"));
        valid("valid-last-flush-naming-a-file-outside", last.bytes, 1);
        Journal unknown(JournalRun::Removal);
        unknown.record(Fields(GAME "/a")).commit().record(Fields(GAME "/x", static_cast<JournalRecordKind>(9)));
        valid("valid-last-flush-of-an-unknown-kind", unknown.bytes, 1);
    }
    {
        Journal other(JournalRun::Install);
        other.key = OTHER_KEY;
        other.record(Fields(GAME "/data/carcols.dat").keep("colours")).commit();
        // The marks do not hold under KEY, and the problem is placed at the first mark, not at the
        // record it covers.
        damaged("damaged-made-with-another-key", other.bytes, K::NotOurs, other.marks[0]);
        // A power cut before the first mark was whole: nothing was acted on.
        valid("valid-first-mark-torn", other.bytes.substr(0, other.bytes.size() - 3), 0);
    }

    damaged("damaged-too-short", "Vetrolet", K::TooShort, 0);
    damaged("damaged-tag", with_byte(full.bytes, 0, 'X'), K::BadTag, 0);
    // Version 2 is refused as not ours, while version 4 is refused as unknown; both are reported
    // at byte 16.
    damaged("damaged-version-2", with_byte(full.bytes, 16, 2), K::NotOurs, 16);
    damaged("damaged-version-4", with_byte(full.bytes, 16, 4), K::UnknownVersion, 16);
    damaged("damaged-run-3", with_byte(full.bytes, 17, 3), K::BadRun, 17);
    // Bytes of the first flush changed after the second flush vouched for what followed.
    damaged("damaged-where-already-flushed", with_byte(full.bytes, full.payload_at(1) + 20, 'Z'), K::DamagedWhereFlushed, 0);
    {
        Journal j(JournalRun::Install);
        j.raw_record(payload(Fields(GAME "/a")).substr(0, 6)).record(Fields(GAME "/b")).commit();
        // Six payload bytes hold kind, existed and permissions; the position field would run past
        // the record, so the problem sits right after them.
        damaged("damaged-field-past-the-record", j.bytes, K::FieldPastRecord, j.payload_at(0) + 6);
    }
    {
        Journal j(JournalRun::Install);
        // A path count of 1000 that the record's remaining bytes cannot hold, reported at the
        // count itself.
        j.raw_record(payload(Fields(GAME "/a")).substr(0, PATH_FIELD) + u32(1000) + GAME "/a").record(Fields(GAME "/b")).commit();
        damaged("damaged-path-count-too-large", j.bytes, K::PathCountTooLarge, j.payload_at(0) + PATH_FIELD);
    }
    {
        Journal j(JournalRun::Install);
        j.record(Fields(GAME "/a", static_cast<JournalRecordKind>(7))).record(Fields(GAME "/b")).commit();
        damaged("damaged-record-of-kind-7", j.bytes, K::UnknownRecordKind, j.payload_at(0));
    }
    {
        Journal j(JournalRun::Install);
        j.record(Fields(GAME "/a").from(GAME "/b")).record(Fields(GAME "/b")).commit();
        // The offset points at the source's count: past the fixed fields, the path's count and the
        // path.
        damaged("damaged-source-on-a-file", j.bytes, K::SourceDoesNotFitKind, j.payload_at(0) + PATH_FIELD + 4 + std::string_view(GAME "/a").size());
    }
    {
        Journal j(JournalRun::Install);
        j.record(Fields(GAME "/a").keep("abc").len(10)).record(Fields(GAME "/b")).commit();
        // The length field follows the path, an empty source's four-byte count and the eight-byte
        // offset; 10 against 3 kept bytes does not add up.
        damaged("damaged-length-does-not-add-up", j.bytes, K::LengthDoesNotAddUp, j.payload_at(0) + PATH_FIELD + 4 + std::string_view(GAME "/a").size() + 4 + 8);
    }
    for (const auto& [name, path] : {std::pair{"damaged-path-outside", "/etc/passwd"}, {"damaged-path-leaving-by-dot-dot", GAME "/../etc/passwd"},
                                     {"damaged-path-relative", "game/a"}}) {
        Journal j(JournalRun::Install);
        j.record(Fields(path)).record(Fields(GAME "/b")).commit();
        damaged(name, j.bytes, K::PathOutside, j.payload_at(0) + PATH_FIELD);
    }
    {
        Journal j(JournalRun::Install);
        j.record(Fields(ARCHIVE, JournalRecordKind::ArchiveRange).from("/tmp/copy", 0, 2048)).record(Fields(GAME "/b")).commit();
        // The offset points at the source's count, after the archive path.
        damaged("damaged-source-outside", j.bytes, K::PathOutside, j.payload_at(0) + PATH_FIELD + 4 + ARCHIVE.size());
    }
    {
        Journal j = full_removal();
        j.record(Fields(GAME "/b")).commit();
        // A whole flush after the turning point, reported at that extra record.
        damaged("damaged-record-after-the-turning-point", j.bytes, K::RecordAfterTurningPoint, j.at.back());
    }
    damaged("damaged-turning-point-of-an-install", full_removal(steps({}), JournalRun::Install).bytes, K::TurningPointInInstall,
            full_removal(steps({}), JournalRun::Install).at[point]);

    // The turning point's steps; each problem is found at the step, or at the steps' start.
    const auto point_damaged = [&](const char* name, const std::string& point_steps, K kind, std::uint64_t from_steps) {
        const Journal j = full_removal(point_steps);
        // The turning point's kept bytes, its steps, end just before its eight-byte check value,
        // which ends right where the last mark begins.
        const std::uint64_t steps_at = j.marks.back() - 8 - point_steps.size();
        damaged(name, j.bytes, kind, steps_at + from_steps);
    };
    // One default step's bytes without the count; on Linux 1 + (4 + 21) + (4 + 11) + 16 = 57.
    const std::uint64_t one_step = steps({{}}).size() - 4;
    // Three steps announced, one written: the count itself is reported, at offset 0 of the steps.
    point_damaged("damaged-step-count-too-large", steps({{}}, 3), K::StepCountTooLarge, 0);
    point_damaged("damaged-step-of-kind-5", steps({{}, Step(5)}), K::StepOfUnknownKind, 4 + one_step);
    Step homeless(2);
    homeless.home = {{1, 0}};
    // A home of one sector's start but no sectors.
    point_damaged("damaged-step-home-of-no-sectors", steps({homeless}), K::StepHomeEmpty, 4);
    Step moving(4, ARCHIVE, "admiral.dff", 0, 7);
    moving.home = {{1, 2}};
    point_damaged("damaged-move-step-with-data", steps({moving}), K::RemovalStepWithData, 4);
    // Twenty-four characters is one too many for a name, and an empty name is refused the same
    // way.
    point_damaged("damaged-step-name-too-long", steps({Step(0, ARCHIVE, std::string(24, 'a'))}), K::StepNameNotNotable, 4);
    point_damaged("damaged-step-name-empty", steps({Step(0, ARCHIVE, "")}), K::StepNameNotNotable, 4);
    point_damaged("damaged-removal-step-with-data", steps({Step(1, ARCHIVE, "admiral.dff", 0, 5)}), K::RemovalStepWithData, 4);
    point_damaged("damaged-bytes-after-the-steps", steps({{}}) + "x", K::BytesAfterSteps, 4 + one_step);
    // Its length's high half is cut short.
    point_damaged("damaged-step-past-the-record", steps({{}}).substr(0, 4 + one_step - 3), K::FieldPastRecord, one_step);
    // Count 1, kind byte 0, then an archive count of 5000 over 30 bytes: the problem is at offset
    // 5.
    point_damaged("damaged-step-archive-path-count", u32(1) + '\0' + u32(5000) + std::string(30, '/'), K::PathCountTooLarge, 5);
    // No archive record of the journal keeps other.img, so the step is refused at the steps'
    // start.
    point_damaged("damaged-step-archive-not-kept", steps({Step(0, GAME "/models/other.img")}), K::StepArchiveNotKept, 0);
    point_damaged("damaged-step-archive-outside", steps({Step(0, "/tmp/gta3.img")}), K::PathOutside, 0);
    return cases;
}

// Adds the kind's number to the message so a failing expectation shows both.
std::string describe(const std::optional<JournalProblem>& p) {
    return p ? p->message() + " (kind " + std::to_string(static_cast<int>(p->kind)) + ")" : "no problem";
}

// Each damaged journal gives its own problem at its own byte; each journal that a crash or a
// power cut left in a state it can leave reads as the records that were written whole.
TEST(JournalReader, EachDamagedJournalGivesItsProblemAndEachCrashedOneReads) {
    // When set, each case's bytes are also written to that folder under its name, for the fuzzer
    // to start from.
    const char* seeds = std::getenv("VETROLET_JOURNAL_SEEDS");  // refreshes the fuzzing seeds
    for (const Case& c : corpus()) {
        SCOPED_TRACE(c.name);
        if (seeds != nullptr) test::write_file(fs::path(seeds) / c.name, c.bytes);
        const JournalReading reading = read_journal(c.bytes, {Path(GAME)}, KEY);
        if (c.problem) {
            ASSERT_TRUE(reading.problem) << c.name;
            EXPECT_EQ(reading.problem->kind, c.problem->kind) << describe(reading.problem);
            EXPECT_EQ(reading.problem->offset, c.problem->offset) << describe(reading.problem);
            // A damaged journal gives no records at all, not the ones before the damage.
            EXPECT_TRUE(reading.contents.records.empty());
        } else {
            ASSERT_FALSE(reading.problem) << describe(reading.problem);
            EXPECT_EQ(reading.contents.records.size(), c.records);
        }
    }
}

TEST(JournalReader, ReadsEveryFieldOfEachKind) {
    const Journal j = full_removal();
    const JournalReading reading = read_journal(j.bytes, {Path(GAME)}, KEY);
    ASSERT_FALSE(reading.problem) << describe(reading.problem);
    const JournalContents& c = reading.contents;
    EXPECT_EQ(c.run, JournalRun::Removal);
    EXPECT_TRUE(c.made_folder);
    ASSERT_EQ(c.records.size(), 6u);
    const JournalRecord& file = c.records[0];
    EXPECT_EQ(file.kind, JournalRecordKind::File);
    EXPECT_TRUE(file.existed);
    // 0644 is the permissions payload() writes for every record.
    EXPECT_EQ(file.perms, 0644u);
    EXPECT_EQ(file.path, GAME "/data/handling.cfg");
    EXPECT_EQ(file.at, j.at[0]);
    EXPECT_EQ(j.bytes.substr(file.offset, file.length), "old lines");
    EXPECT_FALSE(c.records[1].existed);
    EXPECT_EQ(c.records[2].position, 8192u);
    EXPECT_EQ(j.bytes.substr(c.records[2].offset, c.records[2].length), std::string("VER2\2\0\0\0", 8));
    const JournalRecord& range = c.records[3];
    EXPECT_EQ(range.source, UNINSTALLER);
    EXPECT_EQ(range.offset, 2048u);
    EXPECT_EQ(range.length, 2048u);
    EXPECT_EQ(range.position, 4096u);
    EXPECT_EQ(c.records[4].source, RETIRED);
    EXPECT_TRUE(c.turning_point);
    ASSERT_EQ(c.steps.size(), 2u);
    EXPECT_EQ(c.steps[0].archive, ARCHIVE);
    EXPECT_EQ(c.steps[0].entry, "admiral.dff");
    EXPECT_FALSE(c.steps[0].remove);
    EXPECT_EQ(c.steps[0].offset, 100u);
    EXPECT_EQ(c.steps[0].length, 50u);
    EXPECT_TRUE(c.steps[1].remove);
    EXPECT_EQ(c.steps[1].entry, "old.dff");
    // Folders a run makes may be a root's missing parents; one it deletes may be a root itself.
    Journal folders(JournalRun::Install);
    // Made folders may be the root's parents, here the filesystem root; a folder record of GAME
    // itself, which existed, names the root.
    folders.record(Fields(ROOT, JournalRecordKind::Folder).made())
        .record(Fields(GAME, JournalRecordKind::Folder))
        .record(Fields(GAME "/a"))
        .commit();
    EXPECT_FALSE(read_journal(folders.bytes, {Path(GAME)}, KEY).problem) << describe(read_journal(folders.bytes, {Path(GAME)}, KEY).problem);
    // Under /game/sub the same records name folders above the root and are refused.
    EXPECT_EQ(read_journal(folders.bytes, {Path(GAME "/sub")}, KEY).problem->kind, K::PathOutside);
}

// What the journal writes, the reader reads back: every kind of record, with the kept bytes
// where the records say they stand.
TEST(JournalReader, ReadsWhatTheJournalWrote) {
    const test::TestFolder dir;
    const fs::path game = dir / "game";
    const fs::path folder = game / "Vetrolet";
    const std::string handling = "handling lines";
    test::write_file(game / "data/handling.cfg", handling);
    const std::vector<test::ImgEntry> entries = {{"admiral.dff", std::string(3000, 'A')}, {"old.dff", std::string(10, 'O')}};
    const std::string archive_bytes = test::img_archive(entries);
    const fs::path archive = game / "models/gta3.img";
    test::write_file(archive, archive_bytes);
    const fs::path uninstaller = folder / "mod.exe";
    test::write_file(uninstaller, std::string(8192, 'U'));
    const fs::path retired = RollbackJournal::retired_file_in(folder);

    std::string written;
    {
        RollbackJournal journal(folder, JournalRun::Removal);
        journal.keep_file(game / "data/handling.cfg");
        journal.keep_file(game / "data/new.dat");
        journal.keep_new_folders(game / "new/deeper");
        // Kept bytes are the archive's first 8 + 32 * 3 bytes, and its position is the archive's
        // whole size, as checked below.
        journal.keep_archive(archive, 2, 1);
        // Sectors of 2048 bytes, from sector 1 for 2: the record's position is 2048 and it keeps
        // 4096 bytes.
        journal.keep_archive_sectors(archive, {1, 2});
        const RollbackJournal::SavedCopy copy{uninstaller, 4096, 2048};
        // With a saved copy the range keeps no bytes; it names the uninstaller, offset 4096,
        // length 2048, as its source.
        journal.keep_archive_sectors(archive, {3, 1}, &copy);
        journal.keep_retired(uninstaller, retired);
        // The retirement is recorded before the rename, so a journal never lacks a record of a
        // move already made.
        fs::rename(uninstaller, retired);
        RollbackJournal::ArchiveStep reserve{archive, "alpha.dff", false, 0, 0, ImgExtent{5, 2}};
        reserve.reserve = true;
        RollbackJournal::ArchiveStep move{archive, "alpha.txd", false, 0, 0, ImgExtent{7, 1}};
        move.move = true;
        journal.turning_point({{archive, "admiral.dff", false, 0, 100, ImgExtent{1, 2}}, {archive, "old.dff", true, 0, 0, std::nullopt}, reserve, move},
                              retired);
        written = test::read_file(RollbackJournal::file_in(folder));
        if (const char* seeds = std::getenv("VETROLET_JOURNAL_SEEDS")) test::write_file(fs::path(seeds) / "valid-written-removal", written);
    }
    // RollbackJournal signs with this user's secret, so the reader needs that key, not KEY.
    const JournalReading reading = read_journal(written, {game}, user_secret());
    ASSERT_FALSE(reading.problem) << describe(reading.problem);
    const std::vector<JournalRecord>& r = reading.contents.records;
    EXPECT_EQ(reading.contents.run, JournalRun::Removal);
    EXPECT_FALSE(reading.contents.made_folder);
    using RK = JournalRecordKind;
    std::vector<RK> kinds;
    for (const JournalRecord& record : r) kinds.push_back(record.kind);
    EXPECT_EQ(kinds, (std::vector<RK>{RK::File, RK::File, RK::Folder, RK::Folder, RK::Archive, RK::ArchiveRange, RK::ArchiveRange,
                                      RK::Retired, RK::TurningPoint}));
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(written.substr(r[0].offset, r[0].length), handling);
    EXPECT_TRUE(r[0].existed);
    EXPECT_FALSE(r[1].existed);
    EXPECT_EQ(r[2].path, Path(game / "new"));
    EXPECT_EQ(r[3].path, Path(game / "new/deeper"));
    EXPECT_EQ(r[4].position, archive_bytes.size());
    // 8 + 32 * 3 is 104 bytes, the start of the archive as written by test::img_archive.
    EXPECT_EQ(written.substr(r[4].offset, r[4].length), archive_bytes.substr(0, 8 + 32 * 3));
    EXPECT_EQ(r[5].position, 2048u);
    EXPECT_EQ(written.substr(r[5].offset, r[5].length), archive_bytes.substr(2048, 4096));
    EXPECT_EQ(r[6].source, Path(uninstaller));
    EXPECT_EQ(r[6].offset, 4096u);
    EXPECT_EQ(r[6].length, 2048u);
    EXPECT_EQ(r[7].source, Path(retired));
    EXPECT_EQ(r[8].path, Path(retired));
    const std::vector<RollbackJournal::ArchiveStep>& steps = reading.contents.steps;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].archive, Path(archive));
    EXPECT_EQ(steps[0].length, 100u);
    EXPECT_EQ(steps[0].home, (ImgExtent{1, 2}));
    EXPECT_TRUE(steps[1].remove);
    EXPECT_FALSE(steps[1].home);
    EXPECT_TRUE(steps[2].reserve && !steps[2].move && steps[2].home == (ImgExtent{5, 2}));
    EXPECT_TRUE(steps[3].move && !steps[3].reserve && steps[3].home == (ImgExtent{7, 1}));
    // The same journal under another root names files outside it.
    EXPECT_EQ(read_journal(written, {dir / "elsewhere"}, user_secret()).problem->kind, K::PathOutside);
}

}  // namespace
}  // namespace vetrolet
