// The manifest reader on arbitrary text, with payload files "a" (a few bytes), "b/c" and "e"
// (empty) beside it. Properties: it fails only with its own error (one line), and every
// package it builds is one that the package reader takes whole.

#include "fuzz_support.h"
#include "manifest.h"
#include "package/package_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vetrolet;
    static const std::filesystem::path base = [] {
        const std::filesystem::path folder = fuzz::scratch_folder() / "manifest";
        std::filesystem::create_directories(folder / "b");
        fuzz::put_file(folder / "a", "payload");
        fuzz::put_file(folder / "b/c", std::string(300, 'c'));
        fuzz::put_file(folder / "e", "");
        return folder;
    }();
    std::string package;
    try {
        tool::encode_manifest(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", base,
                              [&](std::string_view bytes) { package += bytes; });
    } catch (const tool::ManifestError& e) {
        FUZZ_CHECK(std::string_view(e.what()).starts_with("fuzz.json: "));
        return 0;
    }
    try {
        FUZZ_CHECK(read_package_bytes(package, 0).end_offset == package.size());
    } catch (const PackageError& e) {
        std::fprintf(stderr, "the reader refuses a built package: %s\n", e.what());
        FUZZ_CHECK(!"the reader takes every package the manifest builds");
    }
    return 0;
}
