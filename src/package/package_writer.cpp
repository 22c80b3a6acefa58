/*
 * Encodes mod package records into byte strings with ByteWriter, which appends little-endian
 * numbers through a fresh ByteWriteCursor at the end of its buffer, zero-padded fixed-width texts
 * and u16-counted strings. Each encode_ function builds its own writer, appends the fields in
 * record order and hands the bytes back with take(). encode_edit_file writes its path and edit
 * count first, then joins one encode_line_edit result per edit. A field that breaks a limit throws
 * std::invalid_argument naming it, and the half-built record is dropped with the local writer.
 * put_u16 overwrites two bytes inside bytes already written.
 */
#include "package/package_writer.h"

#include "platform/byte_cursor.h"

#include <stdexcept>

namespace vetrolet {

// A new cursor starts at the string's end, so each value is appended: u16(0x1234) adds 0x34 then
// 0x12.
void ByteWriter::u16(std::uint16_t v) { ByteWriteCursor(out_).u16(v); }
void ByteWriter::u32(std::uint32_t v) { ByteWriteCursor(out_).u32(v); }
void ByteWriter::u64(std::uint64_t v) { ByteWriteCursor(out_).u64(v); }

void ByteWriter::fixed(std::string_view text, std::size_t width, const char* what) {
    // The text must leave room for at least one zero and hold none of its own, so the first zero
    // in the field ends exactly the given text: with width 32, at most 31 bytes fit.
    if (text.size() >= width || text.find('\0') != std::string_view::npos) {
        throw std::invalid_argument(std::string(what) + " is " + std::to_string(text.size()) +
                                    " bytes long; its field holds at most " + std::to_string(width - 1));
    }
    // For "abc" with width 8: three text bytes, then five zeros, so the field is width bytes
    // whatever the text.
    out_ += text;
    out_.append(width - text.size(), '\0');
}

// The bytes are stored exactly as passed, so a format that counts the terminating zero needs the
// caller to add it first, as with_zero does.
void ByteWriter::counted(std::string_view stored, const char* what) {
    if (stored.size() > 0xFFFF) {
        throw std::invalid_argument(std::string(what) + " is longer than 65535 bytes");
    }
    // The check above keeps the size within 16 bits, so the cast loses nothing.
    u16(static_cast<std::uint16_t>(stored.size()));
    out_ += stored;
}

void put_u16(std::string& bytes, std::size_t at, std::uint16_t v) {
    // at is compared with the size before the subtraction, so the subtraction cannot wrap; with 10
    // bytes, at 8 is accepted and at 9 throws.
    if (at > bytes.size() || bytes.size() - at < 2) throw std::out_of_range("put_u16 past the written bytes");
    ByteWriteCursor out(bytes);
    // The cursor opens at the end of the bytes; seeking back makes the u16 overwrite the two bytes
    // at at instead of appending.
    out.seek(at);
    out.u16(v);
}

// with_zero("ab") gives the three bytes 'a', 'b', 0.
std::string with_zero(std::string_view text) {
    std::string s(text);
    s += '\0';
    return s;
}

std::string encode_header(const PackageHeader& h) {
    const std::size_t d = h.description.size();
    // d == 0 is tested first, so back() is never called on an empty description.
    if (d == 0 || d > field::max_description || h.description.back() != '\0') {
        throw std::invalid_argument("the description must be 1 to 256 bytes ending with its zero (it is " +
                                    std::to_string(d) + " bytes)");
    }
    // Field order: mod name, the counted description, six more fixed texts, then the mode byte and
    // seven u16 counters (15 bytes).
    ByteWriter w;
    w.fixed(h.mod_name, field::mod_name, "the mod name");
    w.counted(h.description, "the description");
    w.fixed(h.vehicle_name, field::vehicle_name, "the vehicle name");
    w.fixed(h.author, field::author, "the author");
    w.fixed(h.email, field::email, "the e-mail address");
    w.fixed(h.site, field::site, "the site");
    w.fixed(h.converter, field::converter, "the converter");
    w.fixed(h.uploader, field::uploader, "the uploader");
    w.u8(h.package_mode);
    w.u16(h.screenshot_count);
    w.u16(h.entry_count);
    w.u16(h.entry_removal_count);
    w.u16(h.file_count);
    w.u16(h.file_removal_count);
    w.u16(h.edit_file_count);
    w.u16(h.data_line_count);
    return w.take();
}

namespace {
// Sizes that do not fit a u32 length field are refused rather than cut.
std::uint32_t size32(std::size_t n, const char* what) {
    if (n > 0xFFFFFFFFu) throw std::invalid_argument(std::string(what) + " is larger than 4 GiB");
    return static_cast<std::uint32_t>(n);
}

// stored counts its terminating zero, so max includes it; an empty text passes both checks, any
// other one must end with a zero.
void check_text(std::string_view stored, std::size_t max, const char* what) {
    if (stored.size() > max) {
        throw std::invalid_argument(std::string(what) + " is " + std::to_string(stored.size()) +
                                    " bytes with its zero; at most " + std::to_string(max) + " are allowed");
    }
    if (!stored.empty() && stored.back() != '\0') {
        throw std::invalid_argument(std::string(what) + " must end with its terminating zero");
    }
}
}  // namespace

// Screenshot record: fixed-width extension, u32 byte count, then the bytes.
std::string encode_screenshot(std::string_view extension, std::string_view data) {
    ByteWriter w;
    w.fixed(extension, field::extension, "a screenshot extension");
    w.u32(size32(data.size(), "a screenshot"));
    w.bytes(data);
    return w.take();
}

// size is written as given and not compared with anything here; the entry's data follows these
// bytes.
std::string encode_entry_head(std::string_view archive_path, std::string_view entry_name, std::uint32_t size) {
    ByteWriter w;
    w.counted(archive_path, "an archive path");
    w.u32(size);
    w.fixed(entry_name, field::entry_name, "an entry name");
    return w.take();
}

std::string encode_entry_removal(std::string_view archive_path, std::string_view entry_name) {
    ByteWriter w;
    w.counted(archive_path, "an archive path");
    w.fixed(entry_name, field::entry_name, "an entry name");
    return w.take();
}

// File record: counted path, u32 size, the data, then one byte for remove_on_uninstall.
std::string encode_file(std::string_view path, std::string_view data, std::uint8_t remove_on_uninstall) {
    ByteWriter w;
    w.counted(path, "a file path");
    w.u32(size32(data.size(), "a file"));
    w.bytes(data);
    w.u8(remove_on_uninstall);
    return w.take();
}

std::string encode_file_removal(std::string_view path) {
    ByteWriter w;
    w.counted(path, "a file path");
    return w.take();
}

// Both texts are checked against field::max_edit_text and the zero rule before any byte is
// written; counted then applies its own 65535-byte bound.
std::string encode_line_edit(const LineEdit& e) {
    check_text(e.match_text, field::max_edit_text, "a match text");
    check_text(e.new_text, field::max_edit_text, "a new text");
    ByteWriter w;
    w.u16(e.match_kind);
    w.u16(e.action);
    w.counted(e.match_text, "a match text");
    w.counted(e.new_text, "a new text");
    return w.take();
}

std::string encode_edit_file(std::string_view path, const std::vector<LineEdit>& edits) {
    // The edit count is stored as a u16, so it is checked before anything is built.
    if (edits.size() > 0xFFFF) throw std::invalid_argument("an edit file holds more than 65535 edits");
    ByteWriter w;
    w.counted(path, "an edit file path");
    w.u16(static_cast<std::uint16_t>(edits.size()));
    // take() moves the path and count out; each edit is then encoded and appended, and a throwing
    // edit leaves nothing returned.
    std::string out = w.take();
    for (const LineEdit& e : edits) out += encode_line_edit(e);
    return out;
}

// Data line record: a kind byte, then the counted text with its zero.
std::string encode_data_line(std::uint8_t kind, std::string_view text) {
    check_text(text, field::max_data_line, "a data line");
    ByteWriter w;
    w.u8(kind);
    w.counted(text, "a data line");
    return w.take();
}

// Toolbar blob: a u32 byte count, then the bytes as they are.
std::string encode_toolbar_blob(std::string_view data) {
    ByteWriter w;
    w.u32(size32(data.size(), "a toolbar blob"));
    w.bytes(data);
    return w.take();
}

}  // namespace vetrolet
