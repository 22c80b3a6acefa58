#include "platform/game_finder.h"

#include "platform/cp1251.h"
#include "platform/game_path.h"
#include "platform/steam_libraries.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace vetrolet {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view STEAM_GAME_FOLDER = "Grand Theft Auto San Andreas";
constexpr std::string_view PROTON_PREFIX = "steamapps/compatdata/12120/pfx";
constexpr std::string_view RETAIL_FOLDERS[] = {
    "Program Files/Rockstar Games/GTA San Andreas",
    "Program Files (x86)/Rockstar Games/GTA San Andreas",
    "Program Files/Grand Theft Auto - San Andreas",
};

// `relative` below `folder`, each component matched ignoring letter case; empty when a component
// is not there.
fs::path below(fs::path folder, std::string_view relative) {
    while (!relative.empty()) {
        const std::size_t slash = std::min(relative.find('/'), relative.size());
        folder = child_ignoring_case(folder, relative.substr(0, slash));
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(folder, ec))) return {};
        relative.remove_prefix(std::min(slash + 1, relative.size()));
    }
    return folder;
}

bool is_game_folder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(below(folder, "models/gta3.img"), ec);
}

// The same folder by whatever way it was reached, or the path itself when it cannot be resolved.
fs::path identity(const fs::path& folder) {
    std::error_code ec;
    fs::path real = fs::canonical(folder, ec);
    return ec ? folder : real;
}

// The sub-folders of `folder` in the order of their names.
std::vector<fs::path> sub_folders(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_directory(type_ec)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The field text of the resolved folder `real`: "C:\..." when the field's drive C (resolved,
// `wine_drive_c`) leads back to this very folder, else the path.
std::string field_text(const fs::path& real, const fs::path& wine_drive_c) {
    const fs::path relative = real.lexically_relative(wine_drive_c);
    if (relative.empty() || *relative.begin() == "..") return real.string();
    std::string windows = "C:";
    for (const fs::path& part : relative) windows += "\\" + part.string();
    const std::optional<std::string> typed = utf8_to_cp1251(windows);
    if (!typed || identity(resolve_game_path(*typed)) != real) return real.string();
    return windows;
}

class Search {
public:
    Search() {
        const char* home = std::getenv("HOME");
        home_ = home != nullptr ? fs::path(home) : fs::path();
        wine_drive_c_ = identity(wine_prefix() / "drive_c");
    }

    std::vector<FoundGame> run() {
        if (!home_.empty()) {
            steam_root(home_ / ".steam/steam", "Steam");
            steam_root(home_ / ".local/share/Steam", "Steam");
            steam_root(home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam", "Flatpak Steam");
        }
        if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') wine(prefix, "Wine");
        if (!home_.empty()) {
            wine(home_ / ".wine", "Wine");
            for (const fs::path& p : sub_folders(home_ / "Games")) wine(p, "Lutris");
            for (const fs::path& p : sub_folders(home_ / ".local/share/bottles/bottles")) wine(p, "Bottles");
            for (const fs::path& p : sub_folders(home_ / ".var/app/com.usebottles.bottles/data/bottles/bottles")) wine(p, "Bottles, Flatpak");
            for (const fs::path& p : sub_folders(home_ / "Games")) consider(p, "games folder");
        }
        return std::move(found_);
    }

private:
    void steam_root(const fs::path& root, const std::string& launcher) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return;
        steam_library(root, launcher);
        for (const fs::path& library : listed_steam_libraries(root)) steam_library(library, launcher);
    }

    void steam_library(const fs::path& library, const std::string& launcher) {
        if (!libraries_.insert(identity(library)).second) return;
        consider(below(library, "steamapps/common/" + std::string(STEAM_GAME_FOLDER)), launcher);
        wine(below(library, PROTON_PREFIX), launcher + ", Proton prefix");
    }

    void wine(const fs::path& prefix, const std::string& launcher) {
        if (prefix.empty() || !prefixes_.insert(identity(prefix)).second) return;
        const fs::path drive_c = prefix / "drive_c";
        std::error_code ec;
        if (!fs::is_directory(drive_c, ec)) return;
        for (std::string_view folder : RETAIL_FOLDERS) consider(below(drive_c, folder), launcher);
    }

    void consider(const fs::path& folder, const std::string& launcher) {
        if (folder.empty() || !is_game_folder(folder)) return;
        const fs::path real = identity(folder);
        if (!seen_.insert(real).second) return;
        found_.push_back({real, field_text(real, wine_drive_c_), launcher});
    }

    fs::path home_;
    fs::path wine_drive_c_;
    std::set<fs::path> libraries_;
    std::set<fs::path> prefixes_;
    std::set<fs::path> seen_;
    std::vector<FoundGame> found_;
};

}  // namespace

std::vector<FoundGame> find_games() { return Search().run(); }

std::string game_field_text(const fs::path& folder) { return field_text(identity(folder), identity(wine_prefix() / "drive_c")); }

}  // namespace vetrolet
