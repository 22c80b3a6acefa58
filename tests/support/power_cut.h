#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vetrolet::test {

// One file-system call a program made, as the test file backend records it.
struct FileOp {
    enum class Kind { Open, Write, Truncate, SyncFile, Close, Rename, Unlink, MakeFolder, RemoveFolder, SyncFolder };
    Kind kind = Kind::Write;
    // Absolute. Open: the name opened; Rename: the old name; Unlink/MakeFolder/RemoveFolder/SyncFolder: the name.
    std::filesystem::path path;
    std::filesystem::path to;    // Rename: the new name (an existing file there is replaced, as rename(2) does)
    std::uint64_t handle = 0;    // Open/Write/Truncate/SyncFile/Close: which open file (unique per Open)
    std::uint64_t offset = 0;    // Write: where the bytes go; Truncate: the new length
    std::string data;            // Write: the bytes
    bool create = false;         // Open: O_CREAT (a missing file is made, empty)
    bool truncate = false;       // Open: O_TRUNC
};

// The disk as a map: path -> content, std::nullopt for a folder. Only paths under the roots; the roots themselves are not listed.
using DiskState = std::map<std::filesystem::path, std::optional<std::string>>;

// Reads the real folders under each root. Links are not followed and only regular files and folders are listed.
DiskState read_disk(const std::vector<std::filesystem::path>& roots);
// Empties each root (the root folder itself stays, or is made) and writes the state. Throws for a path outside every root.
void write_disk(const std::vector<std::filesystem::path>& roots, const DiskState& state);

// Follows a program's file operations and tells which disk states a power cut may leave, in the spirit of SQLite's
// crash-test file layer. The model is ext4's worst case under what POSIX promises:
// - A file's content is durable as of its last SyncFile. Writes and truncates after it survive as a prefix in issue
//   order; the last kept write may be torn, reaching the disk as a random subset of its 4 KiB pages (file offsets
//   aligned to 4096); and a file grown by lost writes may keep its grown length with zeros where data did not arrive.
// - A name change (Open creating a file, Rename, Unlink, MakeFolder, RemoveFolder) is durable once its folder is
//   flushed after it; a Rename needs both folders flushed. Of the changes not yet durable, a cut keeps a prefix in issue
//   order. Folders are followed by identity, so a folder flushed under a new name still counts.
// - A file without a durable name is gone; a folder whose making is lost takes everything under it along.
// Files keep their identity across renames: writes through a handle reach the file opened, whatever its name now.
// An operation the real call would refuse (a missing name, a missing parent folder, a folder not empty) changes nothing.
class PowerCutModel {
public:
    // What is on disk under the roots now counts as durable.
    explicit PowerCutModel(const std::vector<std::filesystem::path>& roots);

    // Operations on paths outside every root are ignored; a rename out of the roots counts as removing the name, and a
    // rename into them throws std::invalid_argument, since the model cannot know the content.
    void apply(const FileOp& op);
    // Every operation kept: what a killed process leaves.
    DiskState now() const;
    // States a power cut right now may leave: nothing unflushed kept, everything kept, and up to `samples` more drawn
    // from `random` (name-change prefixes, write prefixes, torn pages, zero-filled lengths), sorted, duplicates removed.
    std::vector<DiskState> cut_states(std::mt19937_64& random, std::size_t samples) const;

private:
    struct Node {
        bool folder = false;
        std::uint64_t id = 0;  // the file's or the folder's identity
    };
    using Names = std::map<std::filesystem::path, Node>;

    struct NameChange {
        enum class Kind { Link, MakeFolder, Remove, Rename };
        Kind kind = Kind::Link;
        std::filesystem::path path;
        std::filesystem::path to;
        Node node;                                 // Link, MakeFolder: what the name is given
        std::vector<std::uint64_t> folders;        // the folders whose flush makes it durable
        std::vector<std::uint64_t> flushed;        // of those, the ones flushed since
        bool durable() const { return flushed.size() == folders.size(); }
    };

    struct ContentChange {
        bool truncate = false;
        std::uint64_t offset = 0;  // truncate: the new length
        std::string data;
    };

    struct File {
        std::string durable;
        std::vector<ContentChange> pending;
        std::string current;
    };

    // How one file comes out of a cut: the first `kept` pending changes, the last of them maybe torn, maybe zero-filled.
    struct FileCut {
        std::size_t kept = 0;
        std::vector<bool> pages;  // empty: the last kept change arrived whole
        bool zero_filled = false;
    };

    static void change_names(Names& names, const NameChange& change);
    static void change_content(std::string& content, const ContentChange& change);
    bool inside(const std::filesystem::path& path) const;
    std::optional<std::uint64_t> parent_folder(const std::filesystem::path& path) const;
    void record(NameChange change);
    std::string content_after(const File& file, const FileCut& cut) const;
    DiskState cut(std::size_t kept_names, const std::map<std::uint64_t, FileCut>& files) const;

    std::vector<std::filesystem::path> roots_;
    Names durable_names_;              // the names with every durable change applied before the first one that is not
    std::vector<NameChange> changes_;  // the name changes after those, in issue order
    Names names_;                      // the names with every change applied
    std::map<std::uint64_t, File> files_;
    std::map<std::uint64_t, std::uint64_t> handles_;  // handle -> file id
    std::uint64_t next_id_ = 1;
};

}  // namespace vetrolet::test
