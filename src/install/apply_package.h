#pragma once

// Applies a program file's package to a game folder: an installer's package installs the mod and
// writes an uninstaller that undoes it, an uninstaller's package restores what the install
// replaced. The package is read and checked whole, and every file that will be changed is
// checked, before anything is written; a failure after the first write puts everything back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vetrolet {

// How the engine tells its user what went wrong; the windows show message boxes, the command-line
// tool writes to standard error. Texts are UTF-8.
class InstallReporter {
public:
    virtual ~InstallReporter() = default;
    // A game file that the package changes is missing or cannot be opened for update. `message`
    // is the program's fixed text "Ошибка! Нет доступа к файлу <file> !!!". Nothing was changed.
    virtual void no_access(const std::string& message, const std::filesystem::path& file) = 0;
    // The install or removal did not take place, in one line; nothing is left changed unless the
    // line says what could not be put back.
    virtual void failed(const std::string& message) = 0;
    // Something after a successful install or removal did not work out.
    virtual void warning(const std::string& message) = 0;
};

struct ApplyRequest {
    // The file whose package is applied: an installer or an uninstaller, ours or one made for
    // another program.
    std::filesystem::path package_file;
    // Our own program: its first PACKAGE_OFFSET bytes begin the uninstaller, whatever program part
    // the package file has, so that the uninstaller runs here. Needed when an uninstaller is
    // written; without it such an install fails before it changes anything.
    std::filesystem::path executable_part;
    // Its file name as the user knows it; it names the uninstaller and its menu entry.
    std::string program_name;
    // The game folder as typed, Windows-1251.
    std::string game_folder;
    // Display name of the vehicle to replace, Windows-1251: a catalogue vehicle or the package's
    // own vehicle_name. An uninstaller only takes its own.
    std::string chosen_vehicle;
    // For tests: called before every change to the game folder, the uninstaller or its menu
    // entry; an exception from it is handled like a failed write.
    std::function<void(std::string_view what)> before_change;
};

struct ApplyResult {
    bool ok = false;
    // File positions of the two toolbar blobs' size fields; set whenever the package was read.
    std::array<std::uint64_t, 2> toolbar_offsets{};
    // The uninstaller written by an install, empty when none was needed.
    std::filesystem::path uninstaller;
};

ApplyResult apply_package(const ApplyRequest& request, InstallReporter& reporter);

// The fixed message of a file that cannot be opened for update.
std::string no_access_message(const std::filesystem::path& file);

}  // namespace vetrolet
