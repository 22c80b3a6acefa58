#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vetrolet::test {

// Builds package bytes by hand, independently of the project's own writer, so that tests can
// check the reader and the writers against bytes laid out straight from the format.
class RawBytes {
public:
    RawBytes& u8(unsigned v) { s_.push_back(static_cast<char>(v & 0xFF)); return *this; }
    RawBytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    RawBytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    RawBytes& raw(std::string_view b) { s_.append(b); return *this; }
    // `text` then zero bytes to `width`.
    RawBytes& fixed(std::string_view text, std::size_t width) {
        s_.append(text);
        s_.append(width - text.size(), '\0');
        return *this;
    }
    // A u16 count and the bytes, as given (include "\0" in `bytes` to count a zero).
    RawBytes& counted(std::string_view bytes) { return u16(static_cast<unsigned>(bytes.size())).raw(bytes); }

    // A header with the given description text (stored with its zero) and counters.
    RawBytes& header(std::string_view mod_name, std::string_view description, std::string_view vehicle,
                     unsigned mode, unsigned screenshots, unsigned entries, unsigned entry_removals, unsigned files,
                     unsigned file_removals, unsigned edit_files, unsigned data_lines) {
        fixed(mod_name, 255);
        u16(static_cast<unsigned>(description.size() + 1)).raw(description).u8(0);
        fixed(vehicle, 24);
        fixed("author", 100).fixed("mail@example.com", 100).fixed("http://site.example", 255);
        fixed("converter", 100).fixed("uploader", 100);
        u8(mode).u16(screenshots).u16(entries).u16(entry_removals).u16(files).u16(file_removals).u16(edit_files)
            .u16(data_lines);
        return *this;
    }

    const std::string& str() const { return s_; }
    std::size_t size() const { return s_.size(); }

private:
    std::string s_;
};

}  // namespace vetrolet::test
