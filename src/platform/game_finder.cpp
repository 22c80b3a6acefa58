#include "platform/game_finder.h"

#include "platform/cp1251.h"
#include "platform/file_info.h"
#include "platform/game_path.h"
#include "platform/steam_libraries.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace vetrolet {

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
Path below(Path folder, std::string_view relative) {
    while (!relative.empty()) {
        const std::size_t slash = std::min(relative.find('/'), relative.size());
        folder = child_ignoring_case(folder, relative.substr(0, slash));
        std::error_code ec;
        if (!files::exists(files::link_status(folder, ec))) return {};
        relative.remove_prefix(std::min(slash + 1, relative.size()));
    }
    return folder;
}

bool is_game_folder(const Path& folder) {
    std::error_code ec;
    return files::is_regular_file(below(folder, "models/gta3.img"), ec);
}

// The same folder by whatever way it was reached, or the path itself when it cannot be resolved.
Path identity(const Path& folder) {
    std::error_code ec;
    Path real = files::canonical(folder, ec);
    return ec ? folder : real;
}

// The sub-folders of `folder` in the order of their names.
std::vector<Path> sub_folders(const Path& folder) {
    std::vector<Path> found;
    std::error_code ec;
    for (const Path& entry : files::list_folder(folder, ec)) {
        std::error_code type_ec;
        if (files::is_folder(entry, type_ec)) found.push_back(entry);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The field text of the resolved folder `real`: "C:\..." when the field's drive C (resolved,
// `wine_drive_c`) leads back to this very folder, else the path.
std::string field_text(const Path& real, const Path& wine_drive_c) {
    const Path relative = real.lexically_relative(wine_drive_c);
    if (relative.empty() || *relative.begin() == "..") return real.string();
    std::string windows = "C:";
    for (const Path& part : relative) windows += "\\" + part.string();
    const std::optional<std::string> typed = utf8_to_cp1251(windows);
    if (!typed || identity(resolve_game_path(*typed)) != real) return real.string();
    return windows;
}

class Search {
public:
    Search() {
        const char* home = std::getenv("HOME");
        home_ = home != nullptr ? Path(home) : Path();
        wine_drive_c_ = identity(wine_prefix() / "drive_c");
    }

    std::vector<FoundGame> run() {
        if (!home_.empty()) {
            steam_root(home_ / ".steam/steam", "Steam");
            steam_root(home_ / ".local/share/Steam", "Steam");
            steam_root(home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam", "Flatpak Steam");
        }
        if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') wine(Path(prefix), "Wine");
        if (!home_.empty()) {
            wine(home_ / ".wine", "Wine");
            for (const Path& p : sub_folders(home_ / "Games")) wine(p, "Lutris");
            for (const Path& p : sub_folders(home_ / ".local/share/bottles/bottles")) wine(p, "Bottles");
            for (const Path& p : sub_folders(home_ / ".var/app/com.usebottles.bottles/data/bottles/bottles")) wine(p, "Bottles, Flatpak");
            for (const Path& p : sub_folders(home_ / "Games")) consider(p, "games folder");
        }
        return std::move(found_);
    }

private:
    void steam_root(const Path& root, const std::string& launcher) {
        std::error_code ec;
        if (!files::is_folder(root, ec)) return;
        steam_library(root, launcher);
        for (const Path& library : listed_steam_libraries(root)) steam_library(library, launcher);
    }

    void steam_library(const Path& library, const std::string& launcher) {
        if (!libraries_.insert(identity(library)).second) return;
        consider(below(library, "steamapps/common/" + std::string(STEAM_GAME_FOLDER)), launcher);
        wine(below(library, PROTON_PREFIX), launcher + ", Proton prefix");
    }

    void wine(const Path& prefix, const std::string& launcher) {
        if (prefix.empty() || !prefixes_.insert(identity(prefix)).second) return;
        const Path drive_c = prefix / "drive_c";
        std::error_code ec;
        if (!files::is_folder(drive_c, ec)) return;
        for (std::string_view folder : RETAIL_FOLDERS) consider(below(drive_c, folder), launcher);
    }

    void consider(const Path& folder, const std::string& launcher) {
        if (folder.empty() || !is_game_folder(folder)) return;
        const Path real = identity(folder);
        if (!seen_.insert(real).second) return;
        found_.push_back({real, field_text(real, wine_drive_c_), launcher});
    }

    Path home_;
    Path wine_drive_c_;
    std::set<Path> libraries_;
    std::set<Path> prefixes_;
    std::set<Path> seen_;
    std::vector<FoundGame> found_;
};

}  // namespace

std::vector<FoundGame> find_games() { return Search().run(); }

std::string game_field_text(const Path& folder) { return field_text(identity(folder), identity(wine_prefix() / "drive_c")); }

}  // namespace vetrolet
