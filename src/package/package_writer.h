#pragma once

// Encodes the records of a mod package (the format is described in mod_package.h). The encoders
// return bytes, so that a caller can write them to the package at once or collect them in a list
// file first, as the uninstaller does. A field that does not fit its format throws
// std::invalid_argument naming the field.

#include "package/mod_package.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

// Little-endian values appended to a byte string, through a ByteWriteCursor at its end.
class ByteWriter {
public:
    void u8(std::uint8_t v) { out_ += static_cast<char>(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void bytes(std::string_view b) { out_ += b; }
    // A fixed-width text: the text, a zero and zero bytes up to `width`.
    void fixed(std::string_view text, std::size_t width, const char* what);
    // A counted string: its u16 count and its bytes, exactly as given.
    void counted(std::string_view stored, const char* what);

    const std::string& data() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Patches a u16 into already written bytes.
void put_u16(std::string& bytes, std::size_t at, std::uint16_t v);

// The header with the counters it holds; 951 + D bytes.
std::string encode_header(const PackageHeader& header);

std::string encode_screenshot(std::string_view extension, std::string_view data);
// Everything of an entry record before its data; the data follows as it is.
std::string encode_entry_head(std::string_view archive_path, std::string_view entry_name, std::uint32_t size);
std::string encode_entry_removal(std::string_view archive_path, std::string_view entry_name);
std::string encode_file(std::string_view path, std::string_view data, std::uint8_t remove_on_uninstall);
std::string encode_file_removal(std::string_view path);
std::string encode_edit_file(std::string_view path, const std::vector<LineEdit>& edits);
std::string encode_line_edit(const LineEdit& edit);
std::string encode_data_line(std::uint8_t kind, std::string_view text);
std::string encode_toolbar_blob(std::string_view data);

// A stored text that counts its terminating zero: the text and a zero.
std::string with_zero(std::string_view text);

}  // namespace vetrolet
