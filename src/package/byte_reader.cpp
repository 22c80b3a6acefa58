#include "package/byte_reader.h"

#include "package/package_error.h"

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
    if (count > size_ - pos_) {
        throw PackageError(PackageErrorKind::Truncated, pos_,
                           std::string("the package ends inside ") + what + " (" + std::to_string(count) +
                               " bytes needed, " + std::to_string(size_ - pos_) + " left)");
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
    if (file_ == nullptr) {
        std::string out(memory_.substr(pos_, count));
        pos_ += count;
        return out;
    }
    std::string out(count, '\0');
    if (count > 0) {
        if (std::fseek(file_, static_cast<long>(pos_), SEEK_SET) != 0 ||
            std::fread(out.data(), 1, count, file_) != count) {
            throw PackageError(PackageErrorKind::CannotOpen, pos_, std::string("cannot read ") + what);
        }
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

std::uint8_t ByteReader::u8(const char* what) {
    return static_cast<std::uint8_t>(bytes(1, what)[0]);
}

std::uint16_t ByteReader::u16(const char* what) {
    const std::string b = bytes(2, what);
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8);
}

std::uint32_t ByteReader::u32(const char* what) {
    const std::string b = bytes(4, what);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace vetrolet
