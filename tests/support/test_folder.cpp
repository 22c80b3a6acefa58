#include "support/test_folder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace vetrolet::test {

namespace fs = std::filesystem;

TestFolder::TestFolder() {
    static std::atomic<int> counter{0};
    // Taken once: each folder points TMPDIR inside itself and is gone after its test.
    static const fs::path base = fs::temp_directory_path();
    root_ = base / ("vetrolet-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    const std::pair<const char*, const char*> env[] = {
        {"HOME", "home"},           {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},          {"WINEPREFIX", "home/.wine"},
    };
    for (const auto& [name, sub] : env) {
        fs::create_directories(root_ / sub);
        ::setenv(name, (root_ / sub).c_str(), 1);
    }
    fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

TestFolder::~TestFolder() {
    std::error_code ec;
    // Give back write permission first: tests make read-only files and folders.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace vetrolet::test
