#pragma once

#include "platform/file_system.h"

// Writes the uninstaller while an install goes on: our own program part followed
// by a package of mode 2 whose sections hold what the install replaced or deleted, and a menu
// entry that starts it (the system's program shortcut, platform/program_shortcut.h). Undoing a
// failed install is the rollback journal's work: it keeps every file and folder named in
// UninstallerNames before start() is called.
//
// The sections must stand in the package's order, but the install learns their records out of
// that order: an entry that did not exist before belongs to the removals, which follow all saved
// entries, and a file that the install creates belongs to the file removals, which follow all
// saved files. (What the installer's own removal records take out is saved as entries and files
// are, before their sections close.) Such records wait in two list files, "Vetrolet_tempfile" in the private temporary
// folder and "tmp" in the uninstaller's folder, and are appended when their section closes. The
// header is written first with placeholder counters, which are patched once the true counts are
// known:
//   entry_count          the installer's, until the entries close
//   entry_removal_count  0, until the entries close
//   file_count           0, until the files close
//   file_removal_count   the installer's file_count, until the files close
//   edit_file_count      the installer's, plus the edit records of the data lines when they close
//   data_line_count      the installer's, until the data lines close

#include "package/mod_package.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

// The installer's file name less a trailing ".exe" in any letter case, else the whole name.
std::string installer_base_name(std::string_view file_name);

// Where an uninstaller and its menu entry go.
struct UninstallerNames {
    Path folder;                // <game folder>/Vetrolet
    Path file;                  // folder / (title + ".exe")
    Path created_files_list;    // folder / "tmp"
    Path removed_entries_list;  // <private temp>/Vetrolet_tempfile
    Path menu_folder;           // <Programs>/Vetrolet
    Path menu_entry;            // menu_folder / (menu_title + kShortcutExtension)
    // "Uninstall <base> <vehicle>", UTF-8: the uninstaller's file name less ".exe". Unique in its
    // own game folder.
    std::string title;
    // The menu entry's name, UTF-8, shown by launchers: `title` when no other uninstaller's entry
    // has that name; else `title` + " (<game folder's name>)", or " (<game folder's name> N)"
    // with N from 2, which tells installs of one mod into several game folders apart.
    std::string menu_title;
};

// <game folder>/Vetrolet, absolute: where uninstallers and the journal of a running install or
// removal live. `game_folder` is the Windows-1251 text as typed.
Path vetrolet_folder(std::string_view game_folder);

// `game_folder` and `vehicle` are Windows-1251 texts, `program_name` the installer's file name as
// the file system has it. The menu entry is the first of the names described at `menu_title`
// that is free or already an entry starting this very uninstaller (one that its earlier install
// left); an entry of this uninstaller under a later name is taken before a free earlier one.
// Throws std::runtime_error when a name cannot be formed (a vehicle name that is no file name, an
// unusable temporary folder, every menu entry name taken).
UninstallerNames uninstaller_names(std::string_view game_folder, std::string_view program_name, std::string_view vehicle);
// The same names but `removed_entries_list`, which is left empty: finding the private temporary
// folder makes it, and a preview of an install writes nothing.
UninstallerNames uninstaller_file_names(std::string_view game_folder, std::string_view program_name, std::string_view vehicle);

// The menu entry an uninstaller has when no other uninstaller's entry stood in its way, found by
// the uninstaller's own file name: for uninstallers whose entry no record names.
Path uninstaller_menu_entry(std::string_view uninstaller_file_name);

class UninstallerWriter {
public:
    explicit UninstallerWriter(UninstallerNames names);
    ~UninstallerWriter();
    UninstallerWriter(const UninstallerWriter&) = delete;
    UninstallerWriter& operator=(const UninstallerWriter&) = delete;

    const UninstallerNames& names() const { return names_; }

    // Creates the folder and the file, writes the first PACKAGE_OFFSET bytes of `program` (our
    // own program, which need not be the installer's), the header for `vehicle` and the
    // screenshots of `installer`'s package, and the menu entry.
    void start(const Path& program, const Path& installer, const ModPackage& package,
               std::string_view vehicle);

    // Returns where the data stands in the uninstaller, which is flushed so that the data can be
    // read back from the file.
    std::uint64_t entry_backup(std::string_view archive_path, std::string_view entry_name, std::string_view data);
    void entry_removal(std::string_view archive_path, std::string_view entry_name);
    void close_entries(unsigned saved, unsigned added);

    // Saves the file's present content, copied from `file`.
    void file_backup(std::string_view path, const Path& file);
    void file_removal(std::string_view path);
    void close_files(unsigned saved, unsigned created);

    // Inverse edit records, already encoded.
    void edit_record(std::string_view record);
    // A data line that the install inserted: an edit record that deletes it again.
    void added_line(std::string_view data_file, std::string_view line);
    // Lines of one vehicle that the install all replaced by `new_line`: an edit record with one
    // Exact Replace of `new_line` by each old line, in file order. The uninstaller applies it
    // before its data lines, and each edit takes the first copy of `new_line` still left, so every
    // line gets its own text back in its own place; the kept data line then finds the first line
    // as it already is, or, kept empty for a first line too long for it, leaves it so. Throws
    // std::runtime_error when a text is too long for an edit.
    void restored_lines(std::string_view data_file, std::string_view new_line, const std::vector<std::string>& old_lines);
    void kept_line(std::uint8_t kind, std::string_view line);
    void close_data_lines(unsigned kept, unsigned added);

    // Copies a toolbar blob of the installer, size field and data.
    void toolbar_blob(const Path& installer, const ToolbarBlob& blob);

    // Closes the file and makes it executable.
    void finish();

private:
    void write(std::string_view bytes);
    void append_to_list(const Path& list, std::string_view bytes);
    void append_list(const Path& list);
    void patch_u16(std::uint64_t header_offset, unsigned value, const char* counter);
    void make_folder(const Path& folder);

    UninstallerNames names_;
    std::unique_ptr<OutputFile> out_;
    std::uint64_t description_count_ = 0;
    unsigned installer_edit_files_ = 0;
    unsigned restored_line_records_ = 0;
};

}  // namespace vetrolet
