#pragma once

#include "game/img_archive.h"
#include "platform/file_system.h"
#include "platform/keyed_check.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vetrolet {

// What a journal was kept for.
enum class JournalRun : std::uint8_t { Install = 1, Removal = 2 };

// Keeps what an install or a removal is about to change, so that a failure part-way, or the
// process dying part-way, can put everything back as it was.
//
// The journal is a file in the game folder's Vetrolet folder. Each change is announced in it, and
// the announcement is on disk (flushed) before the change is made, so that whatever happens to
// the process, the next start finds what to undo (recover_unfinished_run). A run that ends well
// flushes every file it changed and then deletes its journal; a failed one undoes its changes
// and deletes it too, unless it failed past its turning point (below): then the journal stays
// and the next start finishes the run. While a run works, it holds a lock on its journal:
// another program finds the folder busy instead of undoing a live run.
//
// Whole files are kept as they were, or as absent. A model archive is too large for that; what
// its operations can overwrite is kept instead: they change the header and directory in place,
// write an entry's new data over its old sectors when it fits there, and put everything else
// after the file's end. So the journal keeps the archive's length, its directory area with room
// for the records the run may add, and, before each entry write, the sectors that the entry
// holds; putting those back and cutting the file to its old length restores it byte for byte.
// Sectors that already stand in a file that the run makes and flushes (an install's uninstaller
// keeps every entry it replaces) are not copied again: the journal notes where they are.
//
// A removal whose own uninstaller waits in the journal's folder goes the other way once its
// other changes are made: those are flushed, and a last record, the turning point, lists the
// archive steps that remain, with their data in the retired uninstaller. From then on the run is
// finished rather than undone: recovery puts back each listed archive's directory area and
// length, and makes the steps again through a new ImgSession. Where a session puts data depends
// only on the directory and the file's length, so the steps write the same sectors again, and a
// write over an entry's own sectors that a crash left half done is made whole; making them again
// after another crash does no harm. So those sectors need no copy in the journal.
//
// The file (integers little-endian; paths are absolute, their bytes UTF-8 on every system, which
// on Linux are the system's own bytes):
//   0   16  tag "Vetrolet journal"
//   16  1   version: 3 (1 and 2 carried no key and are refused as not this user's)
//   17  1   JournalRun
//   18  1   1 when the journal made the Vetrolet folder, which then goes with it
//   19  ... records, each: u64 length L, u64 its complement (~L), L bytes of payload, u64 check
//           value of the payload (JournalCheckValue).
// A payload: u8 kind (0 file, 1 folder, 2 archive, 3 archive sectors, 4 retired file, 5 turning
// point, 6 commit mark), u8 whether the file existed (a folder that did is one the run deletes,
// one that did not one it makes), u32 its permissions, u64 position (archive: its old length;
// sectors: where they go), u32 count and bytes of the path (turning point: the retired
// uninstaller that holds the steps' data), u32 count and bytes of a source file's path (empty:
// the bytes follow here; a retired file: the name it waits under), u64 offset in that source, u64
// length of the kept bytes, then the kept bytes when they are held here. The bytes
// of a turning point: u32 number of steps, each: u8 what (0 write, 1 remove, 2 write to a home,
// 3 reserve a home, 4 move home), u32 count and bytes of the archive's path, u32 count and bytes
// of the entry's name, u64 offset of the data in the retired uninstaller and u64 its length (0
// and 0 for kinds 1, 3 and 4), then for kinds 2 to 4 the home: u32 first sector, u32 number of
// sectors (not 0). The turning point is the last record of its journal.
// A commit mark's payload is the kind and 32 bytes: HMAC-SHA-256, keyed with this user's secret
// (user_secret), of the mark before it (its 32 bytes; none for the first) followed by every byte
// of the file since that mark (since the start, for the first). Each flush writes one mark after
// the records it takes to disk, and a change is made only once the flush that carries its record
// has returned. So what follows the last mark that holds was never acted on, whatever a power cut
// left there (nothing, a part, torn pages, zeros, pages of a later flush): it is left out. A mark
// that holds after one that does not shows damage to bytes that had reached the disk; a journal
// whose first mark needs another key was not made by this user's runs. Either is refused, with
// nothing changed. A journal without a mark that holds belongs to a run that changed nothing.
// Recovery judges the whole file with read_journal (journal_reader.h) before it changes anything.
class RollbackJournal {
public:
    // Starts a journal in `folder`, making the folder when it is missing. Throws
    // std::runtime_error, with nothing left behind, when it cannot.
    RollbackJournal(const Path& folder, JournalRun run);
    ~RollbackJournal();
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // The journal's file in a Vetrolet folder.
    static Path file_in(const Path& folder);

    // Before a file is first written, edited or deleted: its content and permissions, or that it
    // did not exist. Later calls for the same file keep nothing more.
    void keep_file(const Path& file);
    // Before `folder` is made with its parents: the ones that are missing.
    void keep_new_folders(const Path& folder);
    // Before an empty folder is deleted: undoing makes it again, with its permissions.
    void keep_removed_folder(const Path& folder);
    // Before an archive is first changed: its length, and its header and directory area with room
    // for the records that may be added, `count` being its number of records as the archive
    // module read them.
    void keep_archive(const Path& archive, std::uint32_t count, std::uint64_t added_records);
    // The whole sectors of an entry as they stand, saved in `file` at `offset`.
    struct SavedCopy {
        Path file;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    // Before sectors of a kept archive are written over in place (ImgSession::overwrites), with a
    // copy of them when there is one.
    void keep_archive_sectors(const Path& archive, ImgExtent sectors, const SavedCopy* saved = nullptr);

    // Before a file that the run takes away (a removal's own uninstaller) is renamed to `retired`,
    // a name in this journal's folder, where it waits until the journal is gone: undoing renames
    // it back. Deleting it only after the journal lets no crash leave the run's changes undone
    // without the file, nor done with it.
    void keep_retired(const Path& file, const Path& retired);
    // The name under which keep_retired's file waits in a Vetrolet folder; a leftover of a run
    // that died after deleting its journal is deleted by the next recovery.
    static Path retired_file_in(const Path& folder);
    // Makes way for a new retired file when the one waiting cannot be deleted: on Windows a
    // running program's file cannot, only renamed (an uninstaller that is still open retired
    // itself earlier). It moves to a name of its own, retired_file_in's with a dash and six
    // random characters, which the next recovery deletes like the retired name. False with errno
    // set when the name stays taken.
    static bool clear_retired_name(const Path& folder);

    // One archive step of a removal: the entry written with `length` bytes that stand at `offset`
    // of the source file (back to its home when it has one), or taken out of the directory, or,
    // with `reserve`, its home kept free of other entries' data (no data, no change), or, with
    // `move`, the entry's own data moved to its home when that is free.
    struct ArchiveStep {
        Path archive;
        std::string entry;
        bool remove = false;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        std::optional<ImgExtent> home;
        bool reserve = false;
        bool move = false;
    };
    // Whether a turning point can note the step: its name fits an archive record.
    static bool notable(const ArchiveStep& step);
    // Makes the steps in their order, with one ImgSession per archive, and commits the sessions;
    // the journal's commit() flushes the archives. `before_change` is called before each step
    // and each commit. Throws.
    static void make_archive_steps(const std::vector<ArchiveStep>& steps, const Path& source,
                                   const std::function<void(std::string_view)>& before_change);

    // The turning point of a removal, after every change but the archives' and before any of
    // those: flushes what the run changed, then notes the archive steps that remain, with their
    // data in `source`, the file kept by keep_retired. From here on a crash finishes the run, and
    // roll_back() is no longer possible; the caller makes the steps and commits.
    void turning_point(const std::vector<ArchiveStep>& steps, const Path& source);
    bool past_turning_point() const { return finishing_; }

    // Each change is on disk before keep_* returns, unless batch() was called: then the changes
    // kept until flush() go to disk together, which must come before any of them is made.
    void batch();
    void flush();

    // Puts everything back, the latest change first, and deletes the journal. Returns what could
    // not be put back; the journal then stays for another try.
    std::vector<std::string> roll_back();
    // Flushes everything the run changed to disk, then deletes the journal. Throws.
    void commit();

    // What recover_unfinished_run found.
    struct Recovery {
        enum class Outcome {
            NothingToDo,
            RolledBack,  // `run` was undone; the folder is as it was before it
            Finished,    // a removal past its turning point was finished; the folder is as after it
            Busy,        // another program is at work with this journal
            Damaged,     // the journal cannot be read as one; nothing was written
            NotOurs,     // the journal was not made by this user's runs; nothing was written
            Failed,      // undoing or finishing failed part-way; the journal stays for another try
        };
        Outcome outcome = Outcome::NothingToDo;
        JournalRun run = JournalRun::Install;
        Path journal;
        std::string detail;
    };
    // Undoes a run that ended without finishing, found by its journal in `folder`, or finishes a
    // removal past its turning point. Every path in the journal must lie below one of
    // `allowed_roots`, or the journal counts as damaged. For tests: `before_change` is called
    // before each change that finishing makes.
    static Recovery recover_unfinished_run(const Path& folder,
                                           const std::vector<Path>& allowed_roots,
                                           const std::function<void(std::string_view)>& before_change = {});

private:
    struct Blob {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    enum class Kind : std::uint8_t { File = 0, Folder = 1, Archive = 2, ArchiveRange = 3, Retired = 4, TurningPoint = 5 };
    struct Change {
        Change(Kind k, Path p) : kind(k), path(std::move(p)) {}
        Kind kind;
        Path path;
        bool existed = false;
        unsigned perms = 0;          // the permission bits, 07777
        std::uint64_t position = 0;  // ArchiveRange: where the bytes go; Archive: the old length
        Blob blob;                   // in the journal, or at blob.offset of `source`
        Path source;                 // Retired: the name it waits under
        std::string bytes;           // Archive: the header and directory area; TurningPoint: the steps
    };
    struct KeptArchive {
        std::uint64_t length = 0;
        std::uint32_t count = 0;
        std::size_t change = 0;  // the Archive change that holds its directory
    };

    RollbackJournal(int fd, Path file, bool made_folder);
    void record(Change change, int from = -1, std::uint64_t from_offset = 0);
    // Writes bytes of the journal at `at`, taking them into the check of the stretch since the
    // last commit mark.
    void put(const char* data, std::size_t n, std::uint64_t at);
    // Closes the stretch written since the last mark with a mark of its keyed check value.
    void mark_commit();
    void copy_out(const Blob& blob, OutputFile& out) const;
    void undo(const Change& change, bool recovering) const;
    std::vector<std::string> undo_all(bool recovering);
    // Which changed files a flush takes: all, all but the archives, or the archives alone.
    enum class Changed { All, Files, Archives };
    void sync_changed(Changed which = Changed::All, const Path& also = {}) const;
    bool finishable(const std::vector<ArchiveStep>& steps);
    void finish(const std::vector<ArchiveStep>& steps, const std::function<void(std::string_view)>& before_change);
    void remove_journal();

    int store_ = -1;
    Path file_;
    bool made_folder_ = false;
    std::uint64_t store_size_ = 0;
    std::vector<Change> changes_;
    std::set<std::string> kept_files_;
    std::map<std::string, KeptArchive> archives_;
    std::set<std::tuple<std::string, std::uint64_t, std::uint64_t>> kept_ranges_;
    std::set<Path> kept_folders_;
    std::set<Path> synced_sources_;  // copies flushed to disk in this batch
    std::set<Path> named_sources_;   // folders of copies, flushed once
    bool batching_ = false;
    bool finishing_ = false;  // past the turning point
    bool unflushed_ = false;
    std::vector<Path> unpublished_;  // the new journal and the folders that name it
    std::string key_;                                 // this user's secret
    std::optional<KeyedCheck> segment_;               // the stretch since the last commit mark
};

}  // namespace vetrolet
