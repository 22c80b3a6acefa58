// The package reader on arbitrary bytes, in memory. Whatever it takes must lie inside the input,
// and must survive being written by the project's own encoders and read again unchanged.

#include "fuzz_support.h"
#include "package/mod_package.h"
#include "package/package_error.h"
#include "package/package_writer.h"

namespace {

using namespace vetrolet;

// Returns the payload's bytes after checking that they lie inside `bytes`. Comparing the size with
// what is left after the offset cannot overflow, as offset plus size could: with 10 bytes, offset
// 8 and size 3, 3 > 2 fails the check.
std::string_view data_of(std::string_view bytes, const Payload& p) {
    FUZZ_CHECK(p.offset <= bytes.size() && p.size <= bytes.size() - p.offset);
    return bytes.substr(p.offset, p.size);
}

// Writes the parsed package back with the project's encoders, one section after another in a fixed
// order, each payload taken from the input it was read from.
std::string encode(const ModPackage& p, std::string_view bytes) {
    std::string out = encode_header(p.header);
    for (const auto& s : p.screenshots) out += encode_screenshot(s.extension, data_of(bytes, s.data));
    for (const auto& e : p.entries) {
        out += encode_entry_head(e.archive_path, e.entry_name, e.data.size);
        out += data_of(bytes, e.data);
    }
    for (const auto& e : p.entry_removals) out += encode_entry_removal(e.archive_path, e.entry_name);
    for (const auto& f : p.files) out += encode_file(f.path, data_of(bytes, f.data), f.remove_on_uninstall);
    for (const auto& f : p.file_removals) out += encode_file_removal(f.path);
    for (const auto& f : p.edit_files) out += encode_edit_file(f.path, f.edits);
    for (const auto& d : p.data_lines) out += encode_data_line(d.kind, d.text);
    for (const auto& b : p.toolbar_blobs) out += encode_toolbar_blob(data_of(bytes, b.data));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ModPackage package;
    try {
        package = read_package_bytes(bytes, 0);
    } catch (const PackageError&) {
        return 0;
    }
    // What the reader took must stay inside the data, and the kept header bytes must be the
    // input's own first bytes.
    FUZZ_CHECK(package.end_offset <= size);
    FUZZ_CHECK(package.header_bytes == bytes.substr(0, package.header_bytes.size()));
    const std::string encoded = encode(package, bytes);
    // Not guarded: a package built from what the reader took must read again, so a PackageError
    // here ends the run. Encoding that second read with its own bytes must then give the first
    // encoding back unchanged.
    const ModPackage again = read_package_bytes(encoded, 0);
    FUZZ_CHECK(again.end_offset == encoded.size());
    FUZZ_CHECK(encode(again, encoded) == encoded);
    return 0;
}
