#pragma once

// What an install would do to a game folder, found without writing anything anywhere: the
// archive entries it replaces, adds and takes out, the files it writes and deletes, the text
// files it edits, the data lines it replaces or adds, the uninstaller and menu entry it writes,
// the installed mods whose items it replaces again, and the disk space it needs.
//
// The space is an estimate that errs on the high side, so that an install it lets through does
// not run out of room part-way. It counts, in bytes on the game folder's file system:
//   archive      the new sectors of the model archives: the whole sectors of every entry whose
//                data does not fit the sectors it has (as if it went to the file's end, although
//                it may find a hole), of every added entry, and of the data blocks that a
//                directory grown by the added records moves to the end
//   uninstaller  its program part (PACKAGE_OFFSET bytes), the installer's header, screenshots and
//                toolbar blobs, the whole sectors of every entry it saves (replaced, moved or
//                taken out), every file it saves (replaced or deleted), and a generous allowance
//                for its records, edit records and kept data lines, its menu entry and list files
//   journal      the copies the rollback journal keeps whole: every existing file that the
//                install writes, deletes or edits, the data files and the record of installed
//                mods, and each archive's header and directory with room for the added records,
//                plus an allowance for the journal's own records
//   files        the new content of every file written: the package's files, the edited text
//                and data files (their size now plus every text an edit or data line brings),
//                and the record of installed mods, each rounded up to whole 4096-byte blocks
// Old content that a written file replaces is not subtracted, nor are sectors that the archive
// may reuse: until the install ends, the journal and the uninstaller keep copies of them.

#include "install/apply_package.h"
#include "platform/path.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vetrolet {

struct InstallPreview {
    // An archive entry the install writes: over an existing one (`old_size` the whole sectors it
    // has) or as a new one (`replaces` false, `old_size` 0). `new_size` is the data's exact length.
    struct Entry {
        Path archive;
        std::string name;  // as it is written for the chosen vehicle
        bool replaces = false;
        std::uint64_t old_size = 0;
        std::uint64_t new_size = 0;
    };
    // An entry that the install takes out of the archive; `size` its whole sectors.
    struct RemovedEntry {
        Path archive;
        std::string name;
        std::uint64_t size = 0;
    };
    // A file the install writes: new, or over an existing one of `old_size` bytes.
    struct File {
        Path file;
        bool replaces = false;
        std::uint64_t old_size = 0;
        std::uint64_t new_size = 0;
    };
    // A file the install deletes.
    struct RemovedFile {
        Path file;
        std::uint64_t size = 0;
    };
    // A text file the package's line edits work on; `changes` is false when its edits find
    // nothing to change, and the file is then left as it is.
    struct EditedFile {
        Path file;
        bool changes = false;
    };
    // A vehicle line of a data file: replaces the vehicle's line(s) (`replaced_lines` of them) or,
    // when there is none, is added.
    struct DataLine {
        Path data_file;
        std::string vehicle;  // Windows-1251
        std::size_t replaced_lines = 0;
    };
    // An installed mod whose items the install replaces again: its uninstaller's file name, its
    // name and vehicle (Windows-1251), and the shared items as the record names them ("where" and,
    // for an entry or a data line, "what").
    struct OverlappedMod {
        std::string uninstaller;
        std::string mod_name;
        std::string vehicle;
        std::vector<std::string> items;
    };
    struct Space {
        std::uint64_t archive = 0;
        std::uint64_t uninstaller = 0;
        std::uint64_t journal = 0;
        std::uint64_t files = 0;
        std::uint64_t total() const { return archive + uninstaller + journal + files; }
    };

    std::vector<Entry> entries;
    std::vector<RemovedEntry> removed_entries;
    std::vector<File> files;
    std::vector<RemovedFile> removed_files;
    std::vector<EditedFile> edited_files;
    std::vector<DataLine> data_lines;
    // The uninstaller and its menu entry, named as the install names them; empty when the install
    // needs no uninstaller (it replaces nothing that one could put back).
    Path uninstaller;
    Path menu_entry;
    // Set when an uninstaller of that name stands already: the install would refuse
    // (AlreadyInstalled).
    bool already_installed = false;
    std::vector<OverlappedMod> overlapped_mods;
    Space space;
    // The game folder, as the file system names it: where the space is needed.
    Path game_folder;
};

// What applying `request` would do, when its package is an installer's. Reads the package, the
// game folder's archives, files and record of installed mods; writes nothing, and neither undoes
// nor looks into a journal of an unfinished run. `before_change` and `free_space` of the request
// are not used. Throws PackageError for a package that cannot be read, GameFileError for an
// archive that cannot be read or is damaged, and std::runtime_error for an uninstaller's package,
// a vehicle name that cannot name the uninstaller, or a file that cannot be read.
InstallPreview preview_install(const ApplyRequest& request);

// The space part of preview_install alone, the same estimate: what the install's space check asks.
InstallPreview::Space install_space_needed(const ApplyRequest& request);

// A byte count for people: "N bytes" below a kilobyte, else in KB or MB (of 1024), rounded up
// when `round_up` (a need) and down otherwise (what is free), so the figures never flatter.
std::string size_text(std::uint64_t bytes, bool round_up);

}  // namespace vetrolet
