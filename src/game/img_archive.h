#pragma once

// The game's model archive (models\gta3.img), IMG version 2. All integers are unsigned 32-bit
// little-endian:
//
//   0   4       version tag "VER2" (never read or written here)
//   4   4       entry count N
//   8   32 x N  directory records:  0 offset  first sector of the entry's data
//                                   4 size    the entry's length in whole sectors
//                                   8 name    24-byte field, zero-terminated, zero-filled
//   ...         data area: each entry's data starts on a sector boundary
//
// A sector is IMG_SECTOR bytes. The archive does not know an entry's exact length. Data written
// (appended, or in place over an entry's own sectors) is followed by zero bytes up to the end of
// its last sector, so an entry reads the same wherever it was written.
// Records need not follow the order of their data, and the data area may hold sectors that no
// record refers to.
//
// Where written data goes. A sector is free when no record claims it and none claimed it when the
// session began (so the directory on disk stays whole until the commit); runs lie past the
// directory and before the file's end. An entry's new data that is larger than its sectors stays
// where it is when the free sectors right after them make room; otherwise data goes to the lowest
// free run below the entry's own sectors that holds it, else into its own sectors when it fits
// them, else to the lowest free run anywhere, else to the end of the file. So an original put
// back returns to the sectors it left (they are such a run), and a grown entry keeps its place.
// A write may name the entry's home, the sectors its data stood in before a change moved it: the
// data goes back there first when they hold it and are free. Sectors reserved for an entry's
// data to come back to are not free for any other entry's, so that mods installed one over
// another never take each other's places.
// A new entry goes to the lowest free run that holds it, else to the end, and its record stands
// after the records whose data lies before it (so in a directory in the order of its data, an
// entry put back takes its old index). img_trim cuts sectors at the end that no record claims,
// and a directory that loses records holds zeros in the slots they leave, so that an install and
// its removal give the archive back as it was. The directory must end at or before the lowest
// entry's first byte, so adding a record may first move the lowest data blocks to the end.
//
// Before any change the whole directory is checked: a non-empty record that claims sector 0
// (the header's) or runs past the file's last sector makes the archive damaged, and nothing is
// written. Records that share sectors, or whose data starts under the directory's later
// sectors, are tolerated and keep their data: new data never goes into a sector that another
// record claims, nor under the directory.
//
// Names match ignoring the case of ASCII letters; when several records match, the last one in
// directory order is used. A name given to these functions ends at its first zero byte, so a
// caller's 24-byte field may be passed as it is. Each call opens the archive, works and closes
// it again. Writes are ordered, and flushed to disk in that order, so that a failure or a crash
// between any two leaves a valid directory: new data and moved blocks are on disk before a
// record points at them, moved records before the directory grows over their old place, and a
// new record before the count takes it in. Data written over an entry's own sectors is the one
// change that a crash can leave half done; a caller that must undo it keeps those sectors first,
// or one that can make the whole session again keeps the directory and the file's length.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

namespace vetrolet {

inline constexpr std::size_t IMG_SECTOR = 2048;
// Where the entry count stands, where the records start, and the size of one record.
inline constexpr std::size_t IMG_COUNT_OFFSET = 4;
inline constexpr std::size_t IMG_HEADER_SIZE = 8;
inline constexpr std::size_t IMG_RECORD_SIZE = 32;
// The width of a record's name field; a stored name holds at most one byte less.
inline constexpr std::size_t IMG_NAME_FIELD = 24;

// Where an entry's data lies: its record's first sector and length in sectors.
struct ImgExtent {
    bool operator==(const ImgExtent&) const = default;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Sectors of the file that a write would write over: the entry's own (`own`), or a free run,
// which may also take in the entry's own sectors.
struct ImgOverwrite {
    ImgExtent sectors;
    bool own = false;
};

// The number of records. Throws GameFileError when the archive cannot be opened or its
// directory runs past the end of the file.
std::uint32_t img_entry_count(const Path& archive);

// The entry's whole sectors, zero fill included; empty optional when no record matches.
// Throws GameFileError when the archive cannot be opened or its directory is damaged.
std::optional<std::string> img_read_entry(const Path& archive, std::string_view entry_name);

// Checks the whole directory as every change does first. Throws GameFileError (BadArchive names
// the entry and what is wrong with it).
void img_check_archive(const Path& archive);

// Replaces the named entry's data, or adds the entry. Throws GameFileError.
void img_write_entry(const Path& archive, std::string_view entry_name, std::string_view data);
// Cuts the sectors at the end of the file that no record claims, never below the directory, and
// flushes; false when there were none. Meant for after a run, when nothing needs those sectors
// to undo it. Throws GameFileError.
bool img_trim(const Path& archive);

// Takes the named record out of the directory; false when no record matched (nothing changed).
// Throws GameFileError.
bool img_remove_entry(const Path& archive, std::string_view entry_name);

// One archive opened for a series of changes, as one install or removal makes them: the directory
// is read and checked whole once (a damaged one throws GameFileError at once, nothing written),
// data goes into the file as each change is made, and the directory is written once, by
// commit(), in the order given above. Until then the file's directory is the old one; a session
// dropped without commit() leaves it, with the new data in sectors that no record refers to,
// except data written over an entry's own sectors.

class ImgSession {
public:
    explicit ImgSession(const Path& archive);
    ~ImgSession();
    ImgSession(const ImgSession&) = delete;
    ImgSession& operator=(const ImgSession&) = delete;

    // As img_read_entry, with this session's changes.
    std::optional<std::string> read(std::string_view entry_name);
    // The sectors of the file that writing `length` bytes under the name would write over; empty
    // when the data would go to new sectors at the end.
    std::optional<ImgOverwrite> overwrites(std::string_view entry_name, std::uint64_t length,
                                           const std::optional<ImgExtent>& home = std::nullopt) const;
    // As img_write_entry and img_remove_entry, with the entry's home when it has one; the
    // directory changes only in memory.
    void write(std::string_view entry_name, std::string_view data, const std::optional<ImgExtent>& home = std::nullopt);
    // Moves the named entry's data to its home when the home holds it and is free (as a write
    // with that home would); false when it stays where it is.
    bool move_home(std::string_view entry_name, ImgExtent home);
    // Keeps `sectors` free of every other entry's data for the rest of the session.
    void reserve(std::string_view entry_name, ImgExtent sectors);
    // The number of records, and the names of the non-empty records whose data a directory of
    // `records` records would reach into: the blocks that adding records up to it moves.
    std::uint32_t count() const;
    std::vector<std::string> names_under(std::uint64_t records) const;
    // Where the named entry's data lies now; empty when no record matches.
    std::optional<ImgExtent> extent_of(std::string_view entry_name) const;
    bool remove(std::string_view entry_name);
    // Flushes the data, writes the directory and closes the archive; the session ends.
    void commit();

    struct State;

private:
    State& open_state() const;
    static void write_entry(State& st, std::string_view entry_name, std::string_view data, const std::optional<ImgExtent>& home);
    std::unique_ptr<State> state_;
};

}  // namespace vetrolet
