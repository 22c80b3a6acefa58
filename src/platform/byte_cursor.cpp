/*
 * Out-of-line parts of the byte cursors: the error message, the two throw helpers kept out of the
 * inline checks, and the write cursor's overwrite-then-append.
 */
#include "platform/byte_cursor.h"

#include <algorithm>
#include <utility>

namespace vetrolet {

ByteCursorError::ByteCursorError(std::uint64_t offset, std::string field, std::uint64_t needed, std::uint64_t left)
    : std::runtime_error(field + " at byte " + std::to_string(offset) + " runs past the end of the bytes (" + std::to_string(needed) +
                         " bytes needed, " + std::to_string(left) + " left)"),
      offset_(offset),
      field_(std::move(field)),
      needed_(needed),
      left_(left) {}

void throw_read_past_end(std::uint64_t offset, std::uint64_t size, std::uint64_t count, const char* what) {
    // left is zero when offset already lies past the end, so it never wraps.
    throw ByteCursorError(offset, what, count, offset < size ? size - offset : 0);
}

void throw_seek_past_end(std::uint64_t offset, std::uint64_t size) {
    // A seek to byte 12 of 10 bytes reports 2 bytes needed and 0 left.
    throw ByteCursorError(size, "a seek to byte " + std::to_string(offset), offset - size, 0);
}

void ByteWriteCursor::bytes(std::string_view b) {
    const std::size_t at = static_cast<std::size_t>(pos_);
    // Bytes under the cursor are replaced and the rest appended: 10 bytes, position 8, writing 4
    // replaces 2, appends 2 and leaves 12.
    const std::size_t over = std::min(b.size(), out_->size() - at);
    out_->replace(at, over, b);
    pos_ += b.size();
}

}  // namespace vetrolet
