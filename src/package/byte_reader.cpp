#include "package/byte_reader.h"

#include "package/package_error.h"
#include "platform/byte_cursor.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vetrolet {

ByteReader::ByteReader(const std::filesystem::path& file) {
    file_ = std::fopen(file.c_str(), "rb");
    if (file_ == nullptr) {
        throw PackageError(PackageErrorKind::CannotOpen, 0,
                           "cannot open " + file.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file_);
        throw PackageError(PackageErrorKind::CannotOpen, 0, file.string() + " is not a regular file");
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

ByteReader::ByteReader(std::string_view memory) : memory_(memory), size_(memory.size()) {}

ByteReader::~ByteReader() {
    if (file_ != nullptr) std::fclose(file_);
}

void ByteReader::require(std::uint64_t count, const char* what) const {
    try {
        check_read_fits(pos_, size_, count, what);
    } catch (const ByteCursorError& e) {
        throw PackageError(PackageErrorKind::Truncated, e.offset(),
                           "the package ends inside " + e.field() + ": " + std::to_string(e.needed()) + " bytes needed, " +
                               std::to_string(e.left()) + " left");
    }
}

void ByteReader::read_file(char* out, std::uint64_t count, const char* what) {
    if (count == 0) return;
    if (std::fseek(file_, static_cast<long>(pos_), SEEK_SET) != 0 || std::fread(out, 1, count, file_) != count) {
        throw PackageError(PackageErrorKind::CannotOpen, pos_, std::string("cannot read ") + what);
    }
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
    if (file_ == nullptr) {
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
    if (file_ == nullptr) {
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
    pos_ = saved;
    return out;
}

void ByteReader::skip(std::uint64_t count, const char* what) {
    require(count, what);
    pos_ += count;
}

std::uint8_t ByteReader::u8(const char* what) { return ByteReadCursor(next(1, what)).u8(what); }
std::uint16_t ByteReader::u16(const char* what) { return ByteReadCursor(next(2, what)).u16(what); }
std::uint32_t ByteReader::u32(const char* what) { return ByteReadCursor(next(4, what)).u32(what); }

std::uint64_t ByteReader::u64(const char* what) {
    const std::uint64_t low = u32(what);
    return low | std::uint64_t{u32(what)} << 32;
}

}  // namespace vetrolet
