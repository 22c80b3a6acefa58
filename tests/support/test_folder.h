#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <optional>
#include <utility>
#include <vector>
#endif

namespace vetrolet::test {

// A fresh folder for one test, removed afterwards. It also points HOME, the XDG folders,
// TMPDIR and WINEPREFIX inside itself, so that no test touches the real home; on Windows also
// TMP and TEMP, and the shell's folders for menu entries, the desktop, the favourites and the
// application data, as long as it lives.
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
#ifdef _WIN32
    std::vector<std::optional<std::wstring>> saved_shell_folders_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_variables_;
#endif
};

// Where this user's private settings go, the journal's key among them: `folder` takes the place
// of $XDG_CONFIG_HOME on Linux and of the local application data folder on Windows. Returns the
// folder it replaced.
std::filesystem::path use_settings_home(const std::filesystem::path& folder);

std::string read_file(const std::filesystem::path& path);
// Writes the bytes, creating missing parent folders.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vetrolet::test
