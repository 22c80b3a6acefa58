#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vetrolet {

// Keeps what an install or a removal is about to change, so that a failure part-way can put the
// game folder back as it was. The saved bytes go to a nameless file in the private temporary
// folder, which disappears with the journal whatever happens.
//
// Whole files are kept as they were, or as absent. A model archive is too large for that; what
// its operations can overwrite is kept instead: they change the header and directory in place,
// write an entry's new data over its old sectors when it fits there, and put everything else
// after the file's end. So the journal keeps the archive's length, its directory area with room
// for the records the install may add, and, before each entry write, the sectors that the entry
// holds; putting those back and cutting the file to its old length restores it byte for byte.
//
// Sectors that already stand in another file that outlives the journal's use (an install's
// uninstaller keeps every entry it replaces) are not copied again: the journal notes where they are.
class RollbackJournal {
public:
    RollbackJournal();
    ~RollbackJournal();
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // Before a file is first written, edited or deleted: its content and permissions, or that it
    // did not exist. Later calls for the same file keep nothing more.
    void keep_file(const std::filesystem::path& file);
    // Before `folder` is made with its parents: the ones that are missing.
    void keep_new_folders(const std::filesystem::path& folder);
    // Before an archive is first changed, with the number of records that may be added to it.
    // Throws std::runtime_error when the archive is not one.
    void keep_archive(const std::filesystem::path& archive, std::uint64_t added_records);
    // The whole sectors of an entry as they stand, saved in `file` at `offset`.
    struct SavedCopy {
        std::filesystem::path file;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    // Before an entry of a kept archive is written, with a copy of its sectors when there is one.
    void keep_archive_entry(const std::filesystem::path& archive, std::string_view entry_name,
                            const SavedCopy* saved = nullptr);

    // Puts everything back, the latest change first. Returns what could not be put back.
    std::vector<std::string> roll_back();

private:
    struct Blob {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };
    enum class Kind { File, Folder, Archive, ArchiveRange };
    struct Change {
        Change(Kind k, std::filesystem::path p) : kind(k), path(std::move(p)) {}
        Kind kind;
        std::filesystem::path path;
        bool existed = false;
        std::filesystem::perms perms{};
        std::uint64_t position = 0;  // ArchiveRange: where the bytes go; Archive: the old length
        Blob blob;                   // in the journal, or at blob.offset of `source`
        std::filesystem::path source;
        std::string bytes;           // Archive: the header and directory area
    };
    struct KeptArchive {
        std::uint64_t length = 0;
        std::uint32_t count = 0;
        std::size_t change = 0;  // the Archive change that holds its directory
    };

    Blob save_range(const std::filesystem::path& from, std::uint64_t offset, std::uint64_t length);
    void copy_out(const Blob& blob, std::FILE* out, const std::string& what) const;
    void undo(const Change& change) const;

    int store_ = -1;
    std::filesystem::path store_path_;
    std::uint64_t store_size_ = 0;
    std::vector<Change> changes_;
    std::set<std::string> kept_files_;
    std::map<std::string, KeptArchive> archives_;
    std::set<std::tuple<std::string, std::uint64_t, std::uint64_t>> kept_ranges_;
};

}  // namespace vetrolet
