/*
 * Implements the bounds-checked reader: every public read first calls require() against the length
 * taken at open, then takes its bytes from the memory view or, for a file, through read_file.
 * read_file serves a request from the buffer when the request lies wholly inside it, reads large
 * requests directly, and otherwise refills the buffer from the cursor. Numbers are copied into
 * small_ before they are decoded.
 */
#include "package/byte_reader.h"

#include "package/package_error.h"
#include "platform/byte_cursor.h"
#include "platform/file_info.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace vetrolet {

namespace {
// Large enough that a header's fields and records take few reads; a larger read goes around it.
constexpr std::uint64_t BUFFER_SIZE = 64 * 1024;
}  // namespace

ByteReader::ByteReader(const Path& file) {
    fd_ = file_system().open(file, O_RDONLY, 0);
    if (fd_ < 0) {
        throw PackageError(PackageErrorKind::CannotOpen, 0,
                           "cannot open " + file.string() + ": " + std::strerror(errno));
    }
    files::FileStatus st;
    // The size is taken once, from the open descriptor; every later bounds check rests on it, so
    // anything but a regular file is refused.
    if (!open_file_status(fd_, st) || !files::is_regular_file(st)) {
        // A constructor that throws runs no destructor, so the descriptor is closed here.
        file_system().close(fd_);
        throw PackageError(PackageErrorKind::CannotOpen, 0, file.string() + " is not a regular file");
    }
    size_ = st.size;
}

ByteReader::ByteReader(std::string_view memory) : memory_(memory), size_(memory.size()) {}

ByteReader::~ByteReader() {
    if (fd_ >= 0) file_system().close(fd_);
}

void ByteReader::require(std::uint64_t count, const char* what) const {
    try {
        // A ByteCursorError from the fit check is rethrown as a Truncated PackageError with that
        // error's offset, field name and counts.
        check_read_fits(pos_, size_, count, what);
    } catch (const ByteCursorError& e) {
        throw PackageError(PackageErrorKind::Truncated, e.offset(),
                           "the package ends inside " + e.field() + ": " + std::to_string(e.needed()) + " bytes needed, " +
                               std::to_string(e.left()) + " left");
    }
}

void ByteReader::read_direct(char* out, std::uint64_t count, std::uint64_t offset, const char* what) {
    while (count > 0) {
        const long long got = file_system().read_at(fd_, out, static_cast<std::size_t>(count), offset);
        if (got < 0 && errno == EINTR) continue;
        // A zero-byte read means the file holds less than its size said; going on would loop
        // forever.
        if (got <= 0) throw PackageError(PackageErrorKind::CannotOpen, pos_, std::string("cannot read ") + what);
        out += got;
        count -= static_cast<std::uint64_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
}

// `count` fits in the file (require() checked it).
void ByteReader::read_file(char* out, std::uint64_t count, const char* what) {
    if (count == 0) return;
    // The buffer is used only when the whole range lies inside it; a range that runs past its end
    // causes a refill from pos_.
    if (pos_ >= buffer_start_ && pos_ + count <= buffer_start_ + buffer_.size()) {
        std::memcpy(out, buffer_.data() + (pos_ - buffer_start_), static_cast<std::size_t>(count));
        return;
    }
    // A read of at least a buffer's size gains nothing from the buffer, so it goes straight to the
    // file and leaves the buffer as it was.
    if (count >= BUFFER_SIZE) {
        read_direct(out, count, pos_, what);
        return;
    }
    // Fills the buffer as far as the file goes; only the bytes asked for must be there.
    buffer_.resize(static_cast<std::size_t>(std::min(BUFFER_SIZE, size_ - pos_)));
    buffer_start_ = pos_;
    std::size_t filled = 0;
    while (filled < buffer_.size()) {
        const long long got = file_system().read_at(fd_, buffer_.data() + filled, buffer_.size() - filled, pos_ + filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // The buffer keeps only the bytes actually read, so a short read cannot later serve zeros as
    // file data.
    buffer_.resize(filled);
    if (filled < count) throw PackageError(PackageErrorKind::CannotOpen, pos_, std::string("cannot read ") + what);
    std::memcpy(out, buffer_.data(), static_cast<std::size_t>(count));
}

void ByteReader::seek(std::uint64_t offset) {
    if (offset > size_) {
        throw PackageError(PackageErrorKind::Truncated, size_, "seek past the end of the file");
    }
    pos_ = offset;
}

std::string ByteReader::bytes(std::uint64_t count, const char* what) {
    require(count, what);
    std::string out;
    if (fd_ < 0) {
        out = memory_.substr(static_cast<std::size_t>(pos_), static_cast<std::size_t>(count));
    } else {
        out.assign(static_cast<std::size_t>(count), '\0');
        read_file(out.data(), count, what);
    }
    pos_ += count;
    return out;
}

std::string_view ByteReader::next(std::size_t count, const char* what) {
    require(count, what);
    std::string_view out;
    if (fd_ < 0) {
        out = memory_.substr(static_cast<std::size_t>(pos_), count);
    } else {
        read_file(small_, count, what);
        out = std::string_view(small_, count);
    }
    pos_ += count;
    return out;
}

std::string ByteReader::bytes_at(std::uint64_t offset, std::uint64_t count, const char* what) {
    const std::uint64_t saved = pos_;
    seek(offset);
    std::string out = bytes(count, what);
    // Only a read that succeeds puts the cursor back; if bytes() throws, the cursor is left at
    // `offset`.
    pos_ = saved;
    return out;
}

void ByteReader::skip(std::uint64_t count, const char* what) {
    require(count, what);
    pos_ += count;
}

// Each number takes its bytes through next(), so the length check and the buffering happen before
// ByteReadCursor decodes them.
std::uint8_t ByteReader::u8(const char* what) { return ByteReadCursor(next(1, what)).u8(what); }
std::uint16_t ByteReader::u16(const char* what) { return ByteReadCursor(next(2, what)).u16(what); }
std::uint32_t ByteReader::u32(const char* what) { return ByteReadCursor(next(4, what)).u32(what); }

std::uint64_t ByteReader::u64(const char* what) {
    // Two statements make the low half the first one read; in one expression the order of the two
    // u32 calls would be unspecified.
    const std::uint64_t low = u32(what);
    return low | std::uint64_t{u32(what)} << 32;
}

}  // namespace vetrolet
