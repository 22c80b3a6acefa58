#pragma once

// What every fuzzing target shares: taking an input apart, stating a property, and a scratch
// file of this process on a memory file system.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace vetrolet::fuzz {

// A property that must hold for every input; a failure ends the process, so that the fuzzing
// engine keeps the input and the replay test fails.
#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

// Takes an input apart from its front: single bytes and short texts (a length byte, then that
// many bytes, fewer where the input ends); rest() is whatever is left.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t byte() {
        if (bytes_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    std::string text(std::size_t max) {
        const std::size_t length = std::min<std::size_t>(byte() % (max + 1), bytes_.size());
        std::string out(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return out;
    }
    std::string_view rest() {
        const std::string_view out = bytes_;
        bytes_ = {};
        return out;
    }

private:
    std::string_view bytes_;
};

// A folder of this process under /dev/shm (else the temporary folder), made on first use and
// removed at exit, so that the file-based targets touch no disk.
inline const std::filesystem::path& scratch_folder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::filesystem::path f = base / ("vetrolet-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch_folder(), ignored);
        });
        return f;
    }();
    return folder;
}

// Writes `bytes` to `path`, replacing it.
inline void put_file(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    FUZZ_CHECK(std::fclose(f) == 0);
}

}  // namespace vetrolet::fuzz
