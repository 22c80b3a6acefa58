/*
 * Parses an appended mod package with a ByteReader in the fixed order of the format: a header,
 * then seven record lists whose lengths come from the header's counters, then two toolbar blobs.
 * Small fields are kept; large data is only skipped and recorded as a Payload, which read_payload
 * reads later by opening the file again. The helpers check each field as it is read and throw
 * PackageError with the offset where that field starts.
 */
#include "package/mod_package.h"

#include "package/byte_reader.h"
#include "package/package_error.h"

#include <algorithm>

namespace vetrolet {

// With no zero the whole stored text is returned, so a counted text without its terminator is kept
// whole.
std::string_view text_of(std::string_view stored) {
    const std::size_t zero = stored.find('\0');
    return zero == std::string_view::npos ? stored : stored.substr(0, zero);
}

std::optional<std::string> package_path_problem(std::string_view stored) {
    std::string_view path = stored;
    while (!path.empty() && path.back() == '\0') path.remove_suffix(1);
    const auto refuse = [&](const char* why) { return "\"" + std::string(path) + "\" " + why; };
    if (path.find('\0') != std::string_view::npos) return refuse("holds a zero byte");
    if (!path.empty() && (path.front() == '\\' || path.front() == '/')) return refuse("is absolute");
    if (path.find(':') != std::string_view::npos) return refuse("names a drive or a stream");
    std::size_t start = 0;
    // Visits each component between slashes or backslashes, the empty one after a trailing
    // separator included: for "a/../b" it sees a, .., b and refuses at the second. With <= the
    // last component, which ends at size(), is checked too; start then becomes size()+1 and the
    // loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
        if (path.substr(start, end - start) == "..") return refuse("leaves the game folder");
        start = end + 1;
    }
    return std::nullopt;
}

std::string_view whole_text_of(std::string_view stored) {
    // Only one terminating zero is removed; zeros before it stay part of the text.
    return !stored.empty() && stored.back() == '\0' ? stored.substr(0, stored.size() - 1) : stored;
}

namespace {

std::string fixed_text(ByteReader& in, std::size_t width, const char* what) {
    const std::uint64_t at = in.tell();
    // The whole width is read even when the text ends early, so the next field starts where the
    // format puts it.
    std::string field = in.bytes(width, what);
    const std::size_t zero = field.find('\0');
    // A field with no zero would hold all W characters, one more than the format allows.
    if (zero == std::string::npos) {
        throw PackageError(PackageErrorKind::TextTooLong, at,
                           std::string(what) + " fills its " + std::to_string(width) +
                               "-byte field without a terminating zero");
    }
    field.resize(zero);
    return field;
}

void check_path(std::string_view raw, std::uint64_t at, const char* what) {
    if (std::optional<std::string> problem = package_path_problem(raw)) {
        throw PackageError(PackageErrorKind::UnsafePath, at, std::string(what) + " " + *problem);
    }
}

std::string counted_path(ByteReader& in, const char* what) {
    const std::uint64_t at = in.tell();
    const std::uint16_t count = in.u16(what);
    // The count itself is not limited; a count past the file's end fails in bytes(). A refused
    // path is reported at the offset of its count.
    std::string raw = in.bytes(count, what);
    check_path(raw, at, what);
    return raw;
}

// Line-edit and data-line texts count their terminating zero; a count of 0 is the empty text.
std::string counted_text(ByteReader& in, std::size_t max, const char* what) {
    const std::uint64_t at = in.tell();
    const std::uint16_t count = in.u16(what);
    // The limit is checked before any bytes are read, so an over-long text is reported as
    // TextTooLong even when the file would also end inside it.
    if (count > max) {
        throw PackageError(PackageErrorKind::TextTooLong, at,
                           std::string(what) + " is " + std::to_string(count) + " bytes long, over its maximum of " +
                               std::to_string(max));
    }
    std::string raw = in.bytes(count, what);
    if (!raw.empty() && raw.back() != '\0') {
        throw PackageError(PackageErrorKind::TextNotTerminated, at, std::string(what) + " lacks its terminating zero");
    }
    return raw;
}

Payload payload(ByteReader& in, std::uint32_t size, const char* what) {
    // The data starts right after the size field; skip() checks that all `size` bytes lie in the
    // file without reading them.
    Payload p{in.tell(), size};
    in.skip(size, what);
    return p;
}

PackageHeader read_header(ByteReader& in, std::uint64_t offset) {
    // Both an offset past the end and a file that ends exactly at the offset throw TooShort, each
    // with its own message.
    if (in.size() < offset) {
        throw PackageError(PackageErrorKind::TooShort, in.size(),
                           "the file is " + std::to_string(in.size()) + " bytes long and holds no package (it starts at " +
                               std::to_string(offset) + ")");
    }
    if (in.size() == offset) {
        throw PackageError(PackageErrorKind::TooShort, offset, "the file holds no package after its program part");
    }
    in.seek(offset);
    PackageHeader h;
    h.mod_name = fixed_text(in, field::mod_name, "the mod name");
    const std::uint64_t count_at = in.tell();
    const std::uint16_t d = in.u16("the description count");
    // The count includes the terminating zero, so 0 is refused; the upper bound is
    // field::max_description, 256.
    if (d == 0 || d > field::max_description) {
        throw PackageError(PackageErrorKind::BadDescription, count_at,
                           "description count " + std::to_string(d) + " is outside 1 to 256");
    }
    h.description = in.bytes(d, "the description");
    if (h.description.back() != '\0') {
        throw PackageError(PackageErrorKind::BadDescription, count_at, "the description lacks its terminating zero");
    }
    h.vehicle_name = fixed_text(in, field::vehicle_name, "the vehicle name");
    h.author = fixed_text(in, field::author, "the author");
    h.email = fixed_text(in, field::email, "the e-mail address");
    h.site = fixed_text(in, field::site, "the site");
    h.converter = fixed_text(in, field::converter, "the converter");
    h.uploader = fixed_text(in, field::uploader, "the uploader");
    const std::uint64_t mode_at = in.tell();
    h.package_mode = in.u8("the package mode");
    if (h.package_mode != static_cast<std::uint8_t>(PackageMode::Install) &&
        h.package_mode != static_cast<std::uint8_t>(PackageMode::Remove)) {
        throw PackageError(PackageErrorKind::BadMode, mode_at,
                           "package mode " + std::to_string(h.package_mode) + " is neither 1 (installer) nor 2 (uninstaller)");
    }
    // The counters are kept as read; the record loops check what they lead to against the file.
    h.screenshot_count = in.u16("the screenshot count");
    h.entry_count = in.u16("the entry count");
    h.entry_removal_count = in.u16("the entry removal count");
    h.file_count = in.u16("the file count");
    h.file_removal_count = in.u16("the file removal count");
    h.edit_file_count = in.u16("the edit file count");
    h.data_line_count = in.u16("the data line count");
    return h;
}

}  // namespace

PackageHeader read_package_header(const Path& file, std::uint64_t offset) {
    ByteReader in(file);
    return read_header(in, offset);
}

namespace {

ModPackage read_whole_package(ByteReader& in, std::uint64_t offset) {
    ModPackage p;
    p.header = read_header(in, offset);
    // Reads the header's raw bytes again, from `offset` to where parsing stopped (951 + D bytes),
    // without moving the cursor.
    p.header_bytes = in.bytes_at(offset, in.tell() - offset, "the header");
    // Each reserve divisor below is the smallest size of that record (screenshot 4+4, entry
    // 2+4+24, file 2+4+1): a screenshot count of 65535 with 100 bytes left reserves room for 12.
    const PackageHeader& h = p.header;

    // Each record needs at least a few bytes, so a count can never reserve more than the file holds.
    p.screenshots.reserve(std::min<std::uint64_t>(h.screenshot_count, in.remaining() / 8));
    for (unsigned i = 0; i < h.screenshot_count; ++i) {
        ScreenshotRecord r;
        r.extension = fixed_text(in, field::extension, "a screenshot extension");
        r.data = payload(in, in.u32("a screenshot size"), "a screenshot");
        p.screenshots.push_back(std::move(r));
    }
    p.entries.reserve(std::min<std::uint64_t>(h.entry_count, in.remaining() / 30));
    for (unsigned i = 0; i < h.entry_count; ++i) {
        EntryRecord r;
        r.archive_path = counted_path(in, "an entry's archive path");
        // An entry's size comes before its name but measures the data after it, so it is held
        // until the name has been read.
        const std::uint32_t size = in.u32("an entry size");
        r.entry_name = fixed_text(in, field::entry_name, "an entry name");
        r.data = payload(in, size, "an entry's data");
        p.entries.push_back(std::move(r));
    }
    p.entry_removals.reserve(std::min<std::uint64_t>(h.entry_removal_count, in.remaining() / 26));
    for (unsigned i = 0; i < h.entry_removal_count; ++i) {
        EntryRemovalRecord r;
        r.archive_path = counted_path(in, "an entry removal's archive path");
        r.entry_name = fixed_text(in, field::entry_name, "an entry removal's name");
        p.entry_removals.push_back(std::move(r));
    }
    p.files.reserve(std::min<std::uint64_t>(h.file_count, in.remaining() / 7));
    for (unsigned i = 0; i < h.file_count; ++i) {
        FileRecord r;
        r.path = counted_path(in, "a file path");
        const std::uint32_t size = in.u32("a file size");
        r.data = payload(in, size, "a file's data");
        // The removal mark follows the data, so it is read only after payload() has skipped past
        // that data.
        r.remove_on_uninstall = in.u8("a file's removal mark");
        p.files.push_back(std::move(r));
    }
    p.file_removals.reserve(std::min<std::uint64_t>(h.file_removal_count, in.remaining() / 2));
    for (unsigned i = 0; i < h.file_removal_count; ++i) {
        p.file_removals.push_back({counted_path(in, "a file removal's path")});
    }
    p.edit_files.reserve(std::min<std::uint64_t>(h.edit_file_count, in.remaining() / 4));
    for (unsigned i = 0; i < h.edit_file_count; ++i) {
        EditFileRecord r;
        r.path = counted_path(in, "an edit file's path");
        const std::uint16_t edits = in.u16("an edit count");
        // Bounded the same way, per file, by the 8 bytes of a line edit's four u16 fields.
        r.edits.reserve(std::min<std::uint64_t>(edits, in.remaining() / 8));
        for (unsigned k = 0; k < edits; ++k) {
            LineEdit e;
            e.match_kind = in.u16("a line edit's match kind");
            e.action = in.u16("a line edit's action");
            e.match_text = counted_text(in, field::max_edit_text, "a line edit's match text");
            e.new_text = counted_text(in, field::max_edit_text, "a line edit's new text");
            r.edits.push_back(std::move(e));
        }
        p.edit_files.push_back(std::move(r));
    }
    p.data_lines.reserve(std::min<std::uint64_t>(h.data_line_count, in.remaining() / 3));
    for (unsigned i = 0; i < h.data_line_count; ++i) {
        DataLineRecord r;
        r.kind = in.u8("a data line's kind");
        r.text = counted_text(in, field::max_data_line, "a data line");
        p.data_lines.push_back(std::move(r));
    }
    // The two toolbar blobs have no counter and are always read; `offset` keeps the position of
    // the size field, while `data` points past it.
    for (ToolbarBlob& blob : p.toolbar_blobs) {
        blob.offset = in.tell();
        const std::uint32_t size = in.u32("a toolbar blob's size");
        blob.data = payload(in, size, "a toolbar blob");
    }
    // Nothing after the second blob is read, so any bytes beyond end_offset are ignored.
    p.end_offset = in.tell();
    return p;
}

}  // namespace

ModPackage read_package(const Path& file, std::uint64_t offset) {
    ByteReader in(file);
    return read_whole_package(in, offset);
}

ModPackage read_package_bytes(std::string_view bytes, std::uint64_t offset) {
    ByteReader in(bytes);
    return read_whole_package(in, offset);
}

// Opens the file anew, so the payload's offset and size are checked against the file's current
// length; a file that has shrunk fails as Truncated.
std::string read_payload(const Path& file, const Payload& payload) {
    ByteReader in(file);
    return in.bytes_at(payload.offset, payload.size, "a record's data");
}

}  // namespace vetrolet
