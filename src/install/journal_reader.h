#pragma once

// Reading a rollback journal apart from acting on it: the bytes are judged whole, and turned into
// records, before recovery changes anything. The format is described at RollbackJournal.

#include "install/rollback_journal.h"

#include "platform/path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

// The kinds of record, numbered as the journal stores them.
enum class JournalRecordKind : std::uint8_t { File = 0, Folder = 1, Archive = 2, ArchiveRange = 3, Retired = 4, TurningPoint = 5 };
// The kind of a commit mark, which closes what one flush took to disk.
inline constexpr std::uint8_t JOURNAL_COMMIT_KIND = 6;

// One decoded record.
struct JournalRecord {
    JournalRecordKind kind = JournalRecordKind::File;
    std::uint64_t at = 0;  // where the record begins in the journal
    bool existed = false;
    unsigned perms = 0;          // the permission bits, 07777
    std::uint64_t position = 0;  // ArchiveRange: where the bytes go; Archive: the old length
    Path path;
    Path source;  // empty: the kept bytes stand in the journal; Retired: its waiting name
    // Where the kept bytes stand: in `source`, or, with no source, in the journal itself (then
    // always inside the bytes that were read).
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Why bytes cannot be read as a journal.
enum class JournalProblemKind {
    TooShort,                 // shorter than the header, and not zeros throughout
    BadTag,
    UnknownVersion,
    BadRun,                   // names no install or removal
    FieldPastRecord,          // a field runs past the end of its record
    PathCountTooLarge,        // a counted path longer than what is left of its record
    UnknownRecordKind,
    SourceDoesNotFitKind,     // a source file on a record that cannot have one
    LengthDoesNotAddUp,       // the record's length is not its fields plus its kept bytes
    PathOutside,              // a path that is not below the allowed roots
    RecordAfterTurningPoint,
    TurningPointInInstall,
    StepCountTooLarge,        // more steps than the turning point's bytes can hold
    StepOfUnknownKind,
    StepNameNotNotable,       // an entry name that no archive record can hold
    RemovalStepWithData,
    StepHomeEmpty,
    NotOurs,                  // made with another user's key, or by a version that had none
    DamagedWhereFlushed,      // a stretch that a later mark shows was flushed does not hold
    BytesAfterSteps,
    StepArchiveNotKept,       // a step on an archive that no Archive record kept
};

struct JournalProblem {
    JournalProblemKind kind = JournalProblemKind::TooShort;
    std::uint64_t offset = 0;  // the byte of the journal where it was found
    // One line, as recovery reports it.
    std::string message() const;
};

struct JournalContents {
    JournalRun run = JournalRun::Install;
    bool made_folder = false;
    std::vector<JournalRecord> records;
    // Only a removal's journal may end in a turning point; these are its steps.
    bool turning_point = false;
    std::vector<RollbackJournal::ArchiveStep> steps;
};

struct JournalReading {
    JournalContents contents;              // empty when there is a problem
    std::optional<JournalProblem> problem;
};

// Reads a journal's bytes, without touching any file. Only records that a commit mark made with
// `key` (this user's secret) vouches for count: whatever follows the last such mark had not been
// flushed, so no change was made on its strength, and it is left out whatever it holds. A
// journal whose first mark needs another key was not made by this user's runs (NotOurs). Every
// path in a counted record must lie below one of `allowed_roots` (a folder the run makes may also
// be one of a root's parents, one it deletes a root itself). Bytes that are zeros throughout are
// no journal either (TooShort or BadTag): the caller tells that case apart first.
JournalReading read_journal(std::string_view bytes, const std::vector<Path>& allowed_roots, std::string_view key);

// The check value that closes a record: 64-bit words of its payload mixed in turn, the length last.
class JournalCheckValue {
public:
    void add(const char* p, std::size_t n);
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
    std::uint64_t value() const;

private:
    void take(char c);
    void mix(std::uint64_t word);

    std::uint64_t h_ = 0x6A09E667F3BCC908ull;
    std::uint64_t pending_ = 0;
    unsigned pending_count_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace vetrolet
