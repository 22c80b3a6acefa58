#pragma once

// What is installed in a game folder: the mods in the order they were installed, each with its
// uninstaller, its menu entry, its vehicle and the items whose earlier state its uninstaller
// keeps. A removal learns from it which later mod replaced an item again, and hands that mod the
// state it keeps; `vetrolet-pack list` shows it.
//
// The record is the file "installed" in the game folder's Vetrolet folder, next to the
// uninstallers; an install or removal writes it whole (through a temporary file and a rename)
// inside its journaled run, so a crash leaves it matching the folder. Integers little-endian; a
// text is a u32 count (at most 4096) and that many bytes. File names and paths are UTF-8 on every
// system (on Linux the system's own bytes):
//   0   16  tag "Vetrolet mods\0\0\0"
//   16  1   version: 2 (1 is read too: its entries have no home)
//   17  4   number of mods
//   then each mod:
//       text  the uninstaller's file name, in the Vetrolet folder
//       text  its menu entry, an absolute path (empty: none)
//       text  the vehicle it was installed over (Windows-1251)
//       text  the mod's name (Windows-1251)
//       u16   how many of its package's edit-file records undo the installer's own edits; the
//             ones after them delete or give back the vehicle's data lines
//       u32   number of items, then each item:
//             u8 kind (0 archive entry, 1 file, 2 data line), u8 1 when the install created it
//             (its uninstaller deletes it) and 0 when it replaced it, text where (the archive's
//             or the file's package path, the data file's path), text what (the entry's name,
//             the data line's vehicle; empty for a file); an archive entry then has its home:
//             u32 first sector, u32 number of sectors (0: unknown) where the data its
//             uninstaller keeps stood in the archive
//   4   number of entries away from home (version 2), then each: text the archive's path, text
//       the entry's name, u32 first sector and u32 number of sectors of its home
//   8   FNV-1a 64 check value of every byte before it
// Every count is checked against the bytes that are left before it is used. A record that is
// missing or damaged costs nothing: its uninstallers count as ones no record knows, which are
// taken as installed before every recorded one, in the order their files were written.
//
// An entry away from home is one that a removal gave back its earlier data while another mod
// kept the sectors it came from (a directory grown over them, another entry's data there): each
// later removal moves it home once they are free, and an install that replaces it takes its home
// into its own item. When the last mod goes, so does the record, entries away or not.

#include "game/img_archive.h"
#include "package/mod_package.h"

#include "platform/path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

enum class ItemKind : std::uint8_t { Entry = 0, File = 1, DataLine = 2 };

// Something in the game folder whose earlier state an uninstaller keeps. Paths and entry names
// are kept as normalised here: ASCII letters in lower case, backslashes, no repeated separator.
struct ModItem {
    ItemKind kind = ItemKind::Entry;
    bool created = false;
    std::string where;
    std::string what;
    // An entry's: where the data the uninstaller keeps stood, for the removal to put it back there.
    std::optional<ImgExtent> home;

    // The same text for the same item, whatever the letter case and form of its paths.
    std::string key() const;
    bool operator==(const ModItem&) const = default;
};

// A package path or an entry name as items keep it.
std::string normalised_path(std::string_view stored);
std::string normalised_name(std::string_view stored);

struct InstalledMod {
    std::string uninstaller;  // the file name, as the file system has it, UTF-8
    std::string menu_entry;   // absolute path, UTF-8, or empty
    std::string vehicle;
    std::string mod_name;
    std::uint16_t inverse_edits = 0;
    std::vector<ModItem> items;

    bool operator==(const InstalledMod&) const = default;
};

// An archive entry whose data belongs at `home`, in an item's normalised form.
struct AwayEntry {
    std::string where;
    std::string what;
    ImgExtent home;
    // The key of the entry's item (ModItem::key).
    std::string key() const;
    bool operator==(const AwayEntry&) const = default;
};

struct InstalledMods {
    std::vector<InstalledMod> mods;
    std::vector<AwayEntry> away;
    // Why the file could not be read as a record; the mods are then empty.
    std::string damage;

    static Path file_in(const Path& vetrolet_folder);
    // A missing file is an empty record; a damaged one is empty with `damage` said.
    static InstalledMods read(const Path& vetrolet_folder);
    static InstalledMods decode(std::string_view bytes);
    std::string encode() const;
    // Writes the record, or deletes its file when no mod is left. Throws std::runtime_error.
    void write(const Path& vetrolet_folder) const;

    const InstalledMod* find(std::string_view uninstaller) const;
    void erase(std::string_view uninstaller);
    // Forgets the entry of the item key as away from home, giving its home.
    std::optional<ImgExtent> take_away_entry(const std::string& key);
    // Notes that the entry of `item` may stand away from its home.
    void note_away_entry(const ModItem& item);
};

// The item that each record of an uninstaller's package keeps, section by section, in the
// package's order. `inverse_edits` edit-file records undo an installer's edits of files; the rest
// are of the data lines of the package's vehicle.
struct RecordItems {
    std::vector<ModItem> entries, entry_removals, files, file_removals, edit_files, data_lines;
};
RecordItems record_items(const ModPackage& uninstaller, std::uint16_t inverse_edits);
// Every item of the package once, in the order they first appear.
std::vector<ModItem> items_of(const RecordItems& records);

// For an uninstaller no record knows: its edit-file records but the trailing ones that edit a
// data file undo an installer's edits.
std::uint16_t guess_inverse_edits(const ModPackage& uninstaller);

// The data file kind (0-3) of a normalised path, or -1.
int data_file_kind(std::string_view normalised);

// An uninstaller of a game folder, in the order of installation.
struct ModInFolder {
    Path file;
    bool recorded = false;  // the record knows it
    InstalledMod record;    // for one it does not know: what its package tells
};
// The uninstallers in the Vetrolet folder, oldest first: those the record does not know (any file
// there with an uninstaller's package), by the time their files were written, then the recorded
// ones in the record's order. A recorded uninstaller whose file is gone is left out.
std::vector<ModInFolder> mods_in_folder(const Path& vetrolet_folder, const InstalledMods& record);

}  // namespace vetrolet
