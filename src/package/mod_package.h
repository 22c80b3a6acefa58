#pragma once

// The mod package: what a publisher appends to a copy of the installer program, and what the
// program appends to a copy of itself as the uninstaller.
//
// The package starts at PACKAGE_OFFSET in the file and runs to the end of the second toolbar
// blob; there is no signature, size or checksum. Integers are unsigned little-endian, texts are
// Windows-1251 bytes, records follow each other without padding.
//
//   header      mod_name[255] D:u16 description[D] vehicle_name[24] author[100] email[100]
//               site[255] converter[100] uploader[100] package_mode:u8 screenshot_count:u16
//               entry_count:u16 entry_removal_count:u16 file_count:u16 file_removal_count:u16
//               edit_file_count:u16 data_line_count:u16            (951 + D bytes)
//   screenshot  extension[4] size:u32 data[size]
//   entry       archive_path:counted size:u32 entry_name[24] data[size]
//   removal     archive_path:counted entry_name[24]
//   file        path:counted size:u32 data[size] remove_on_uninstall:u8
//   file rem.   path:counted
//   edit file   path:counted edit_count:u16 { match_kind:u16 action:u16 match_text:counted
//               new_text:counted } x edit_count
//   data line   kind:u8 text:counted
//   toolbar     size:u32 data[size], twice
//
// A fixed-width field [W] holds at most W-1 characters and a zero, then zero bytes. A counted
// string is a u16 count N and N bytes. Paths may or may not count a terminating zero; the texts
// of line edits and data lines, and the description, count theirs (a count of 0 is the empty
// text). Counted strings and the description are kept here exactly as stored, so that they can be
// copied byte for byte; text_of() gives the text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

namespace vetrolet {

inline constexpr std::uint64_t PACKAGE_OFFSET = 0x173600;

enum class PackageMode : std::uint8_t { Install = 1, Remove = 2 };

enum class MatchKind : std::uint16_t { Prefix = 0, Exact = 1, Contains = 2 };
enum class EditAction : std::uint16_t { Replace = 0, Delete = 1, InsertBefore = 2, InsertAfter = 3 };

// Field widths and limits of the format.
namespace field {
inline constexpr std::size_t mod_name = 255;
inline constexpr std::size_t vehicle_name = 24;
inline constexpr std::size_t author = 100;
inline constexpr std::size_t email = 100;
inline constexpr std::size_t site = 255;
inline constexpr std::size_t converter = 100;
inline constexpr std::size_t uploader = 100;
inline constexpr std::size_t extension = 4;
inline constexpr std::size_t entry_name = 24;
inline constexpr std::size_t max_description = 256;
inline constexpr std::size_t max_edit_text = 1000;
inline constexpr std::size_t max_data_line = 255;
}  // namespace field

// Header offsets from the package start, past the description (add D).
namespace header_offset {
inline constexpr std::uint64_t description_count = 255;
inline constexpr std::uint64_t description = 257;
inline constexpr std::uint64_t package_mode = 936;     // + D
inline constexpr std::uint64_t entry_count = 939;      // + D, the six counters follow
inline constexpr std::uint64_t entry_removal_count = 941;
inline constexpr std::uint64_t file_count = 943;
inline constexpr std::uint64_t file_removal_count = 945;
inline constexpr std::uint64_t edit_file_count = 947;
inline constexpr std::uint64_t data_line_count = 949;
inline constexpr std::uint64_t end = 951;
}  // namespace header_offset

// The text of a stored field: its bytes up to the first zero.
std::string_view text_of(std::string_view stored);
// A counted text whole: its bytes less one terminating zero. The texts of an uninstaller are lines
// as the install found them, zero bytes and all, and are read so.
std::string_view whole_text_of(std::string_view stored);

// Why a stored package path (a counted string, with or without its counted zeros) is refused,
// or nothing when it is allowed. A path is relative to the game folder: it must not be absolute,
// name a drive or a stream, climb out with a ".." component or hold a zero before its end.
std::optional<std::string> package_path_problem(std::string_view stored);

// Where a record's data stands in the file; read it with read_payload().
struct Payload {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

struct PackageHeader {
    std::string mod_name;
    std::string description;  // the D stored bytes, terminating zero included
    std::string vehicle_name;
    std::string author;
    std::string email;
    std::string site;
    std::string converter;
    std::string uploader;
    std::uint8_t package_mode = 1;
    std::uint16_t screenshot_count = 0;
    std::uint16_t entry_count = 0;
    std::uint16_t entry_removal_count = 0;
    std::uint16_t file_count = 0;
    std::uint16_t file_removal_count = 0;
    std::uint16_t edit_file_count = 0;
    std::uint16_t data_line_count = 0;
};

struct ScreenshotRecord {
    std::string extension;
    Payload data;
};

struct EntryRecord {
    std::string archive_path;  // counted string as stored
    std::string entry_name;
    Payload data;
};

struct EntryRemovalRecord {
    std::string archive_path;
    std::string entry_name;
};

struct FileRecord {
    std::string path;
    Payload data;
    std::uint8_t remove_on_uninstall = 0;
};

struct FileRemovalRecord {
    std::string path;
};

struct LineEdit {
    std::uint16_t match_kind = 0;  // MatchKind; other values are kept as read
    std::uint16_t action = 0;      // EditAction; likewise
    std::string match_text;        // counted string as stored
    std::string new_text;
};

struct EditFileRecord {
    std::string path;
    std::vector<LineEdit> edits;
};

struct DataLineRecord {
    std::uint8_t kind = 0;
    std::string text;  // counted string as stored
};

struct ToolbarBlob {
    std::uint64_t offset = 0;  // file position of the blob's size field
    Payload data;
};

// A whole package as read from a file: every record with its small fields, and where the large
// data of screenshots, entries, files and toolbar blobs stands in the file.
struct ModPackage {
    PackageHeader header;
    std::string header_bytes;  // the header exactly as stored, 951 + D bytes
    std::vector<ScreenshotRecord> screenshots;
    std::vector<EntryRecord> entries;
    std::vector<EntryRemovalRecord> entry_removals;
    std::vector<FileRecord> files;
    std::vector<FileRemovalRecord> file_removals;
    std::vector<EditFileRecord> edit_files;
    std::vector<DataLineRecord> data_lines;
    std::array<ToolbarBlob, 2> toolbar_blobs;
    std::uint64_t end_offset = 0;  // file position after the second blob
};

// Reads only the header at `offset`; what start-up needs before the window shows.
PackageHeader read_package_header(const Path& file, std::uint64_t offset = PACKAGE_OFFSET);

// Reads and checks the whole package at `offset`. Every count and size is checked against the
// file's length before it is used; nothing is trusted. Throws PackageError.
ModPackage read_package(const Path& file, std::uint64_t offset = PACKAGE_OFFSET);

// The same for a package held in memory: `bytes` stands for the whole file.
ModPackage read_package_bytes(std::string_view bytes, std::uint64_t offset = PACKAGE_OFFSET);

// Reads a record's data from the package file.
std::string read_payload(const Path& file, const Payload& payload);

}  // namespace vetrolet
