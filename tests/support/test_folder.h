#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vetrolet::test {

// A fresh folder for one test, removed afterwards. It also points HOME, the XDG folders,
// TMPDIR and WINEPREFIX inside itself, so that no test touches the real home.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path operator/(std::string_view relative) const { return root_ / relative; }

private:
    std::filesystem::path root_;
};

std::string read_file(const std::filesystem::path& path);
// Writes the bytes, creating missing parent folders.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vetrolet::test
