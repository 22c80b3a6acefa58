#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/path.h"

namespace vetrolet {

// A bounds-checked cursor over a file or over bytes in memory. Every read first checks that it
// ends inside the source, whose length is taken once when it is opened, so a count or size read
// from it can never make it read past the end or allocate more than the source holds. The check
// and the little-endian numbers are those of ByteReadCursor; this adds reading from a file, and
// failures throw PackageError (Truncated) with the offset at which the read would have started.
// A file is read through a buffer, so that the many small fields of a header cost one read.
class ByteReader {
public:
    explicit ByteReader(const Path& file);
    // Reads `memory`, which must outlive the reader.
    explicit ByteReader(std::string_view memory);
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    std::uint64_t size() const { return size_; }
    std::uint64_t tell() const { return pos_; }
    std::uint64_t remaining() const { return size_ - pos_; }
    void seek(std::uint64_t offset);

    std::uint8_t u8(const char* what);
    std::uint16_t u16(const char* what);
    std::uint32_t u32(const char* what);
    // Read as its low and then its high u32, so that a value cut short in its high half fails
    // where that half starts: the offsets the journal reports for damage point there.
    std::uint64_t u64(const char* what);
    std::string bytes(std::uint64_t count, const char* what);
    void skip(std::uint64_t count, const char* what);

    // Reads `count` bytes at `offset` without moving the cursor.
    std::string bytes_at(std::uint64_t offset, std::uint64_t count, const char* what);

private:
    void require(std::uint64_t count, const char* what) const;
    // The next `count` (at most 8) bytes, to be decoded: a view into the memory, or into small_
    // for a file.
    std::string_view next(std::size_t count, const char* what);
    void read_file(char* out, std::uint64_t count, const char* what);
    // Reads `count` bytes at `offset` from the file itself, past the buffer.
    void read_direct(char* out, std::uint64_t count, std::uint64_t offset, const char* what);

    int fd_ = -1;  // -1 when reading memory_
    std::string buffer_;  // the file's bytes from buffer_start_ on
    std::uint64_t buffer_start_ = 0;
    std::string_view memory_;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
    char small_[8] = {};
};

}  // namespace vetrolet
