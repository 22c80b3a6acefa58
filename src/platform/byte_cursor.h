#pragma once

// Little-endian values read from and written to bytes in memory: the one way every binary format
// of the engine (mod packages, archive directories, the rollback journal, the list of installed
// mods) turns bytes into numbers and back.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vetrolet {

// A read or a seek that would pass the end of the bytes. `offset` is where the read would have
// started, `field` names what was being read, `needed` is how many bytes it takes and `left` how
// many there were from `offset` on. Callers of a format translate it into their own error.
class ByteCursorError : public std::runtime_error {
public:
    ByteCursorError(std::uint64_t offset, std::string field, std::uint64_t needed, std::uint64_t left);

    std::uint64_t offset() const { return offset_; }
    const std::string& field() const { return field_; }
    std::uint64_t needed() const { return needed_; }
    std::uint64_t left() const { return left_; }

private:
    std::uint64_t offset_;
    std::string field_;
    std::uint64_t needed_;
    std::uint64_t left_;
};

// Throw the ByteCursorError of check_read_fits and of a seek past the end; out of line, so that
// the checks stay small.
[[noreturn]] void throw_read_past_end(std::uint64_t offset, std::uint64_t size, std::uint64_t count, const char* what);
[[noreturn]] void throw_seek_past_end(std::uint64_t offset, std::uint64_t size);

// The check every read of a ByteReadCursor makes, for a reader whose bytes are not all in memory
// (a file): that `count` bytes at `offset` end inside a source of `size` bytes. Throws
// ByteCursorError naming `what` when they do not.
inline void check_read_fits(std::uint64_t offset, std::uint64_t size, std::uint64_t count, const char* what) {
    if (offset > size || count > size - offset) throw_read_past_end(offset, size, count, what);
}

// A bounds-checked cursor over bytes in memory, which must outlive it. Numbers are little-endian
// and unsigned: u8, u16, u32 and u64 take 1, 2, 4 and 8 bytes. Every read first checks that it
// ends inside the bytes and throws ByteCursorError before reading anything when it does not, so
// a count read from the bytes can never make it read past their end; the cursor stays where it
// was. `what` names the field for that error.
class ByteReadCursor {
public:
    explicit ByteReadCursor(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    std::uint64_t tell() const { return pos_; }
    std::uint64_t remaining() const { return bytes_.size() - pos_; }
    // Any offset up to the end, the end included.
    void seek(std::uint64_t offset) {
        if (offset > size()) throw_seek_past_end(offset, size());
        pos_ = offset;
    }

    std::uint8_t u8(const char* what) { return static_cast<std::uint8_t>(little_endian(1, what)); }
    std::uint16_t u16(const char* what) { return static_cast<std::uint16_t>(little_endian(2, what)); }
    std::uint32_t u32(const char* what) { return static_cast<std::uint32_t>(little_endian(4, what)); }
    std::uint64_t u64(const char* what) { return little_endian(8, what); }
    // The next `count` bytes, as a view into the cursor's bytes.
    std::string_view bytes(std::uint64_t count, const char* what) {
        check_read_fits(pos_, bytes_.size(), count, what);
        const std::string_view out = bytes_.substr(static_cast<std::size_t>(pos_), static_cast<std::size_t>(count));
        pos_ += count;
        return out;
    }
    void skip(std::uint64_t count, const char* what) {
        check_read_fits(pos_, bytes_.size(), count, what);
        pos_ += count;
    }

private:
    std::uint64_t little_endian(int width, const char* what) {
        check_read_fits(pos_, bytes_.size(), static_cast<std::uint64_t>(width), what);
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[static_cast<std::size_t>(pos_) + i]);
        pos_ += static_cast<std::uint64_t>(width);
        return v;
    }

    std::string_view bytes_;
    std::uint64_t pos_ = 0;
};

// Writes little-endian values into a string it does not own, starting at its end. A write at the
// end appends; after a seek back, a write overwrites the bytes there and appends whatever runs
// past the end. Seeks and skips stay inside what the string holds, and throw ByteCursorError
// otherwise; writes cannot fail.
class ByteWriteCursor {
public:
    explicit ByteWriteCursor(std::string& out) : out_(&out), pos_(out.size()) {}

    std::uint64_t size() const { return out_->size(); }
    std::uint64_t tell() const { return pos_; }
    // The bytes ahead of the cursor that a write would overwrite.
    std::uint64_t remaining() const { return out_->size() - pos_; }
    // Any offset up to the end, the end included.
    void seek(std::uint64_t offset) {
        if (offset > size()) throw_seek_past_end(offset, size());
        pos_ = offset;
    }
    void skip(std::uint64_t count, const char* what) {
        check_read_fits(pos_, out_->size(), count, what);
        pos_ += count;
    }

    void u8(std::uint8_t v) { little_endian(v, 1); }
    void u16(std::uint16_t v) { little_endian(v, 2); }
    void u32(std::uint32_t v) { little_endian(v, 4); }
    void u64(std::uint64_t v) { little_endian(v, 8); }
    void bytes(std::string_view b);

private:
    void little_endian(std::uint64_t v, int width) {
        char b[8];
        for (int i = 0; i < width; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        bytes(std::string_view(b, static_cast<std::size_t>(width)));
    }

    std::string* out_;
    std::uint64_t pos_;
};

}  // namespace vetrolet
