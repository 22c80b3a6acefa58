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

#ifdef _WIN32
#include "platform/windows_api.h"
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#endif

namespace vetrolet {

namespace {

constexpr std::string_view STEAM_GAME_FOLDER = "Grand Theft Auto San Andreas";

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

#ifdef _WIN32

constexpr std::string_view LAUNCHER_STEAM = "Steam";
constexpr std::string_view LAUNCHER_RETAIL = "retail";
// Below each Program Files folder, in this order.
constexpr std::string_view RETAIL_FOLDERS[] = {
    "Rockstar Games/GTA San Andreas",
    "Grand Theft Auto - San Andreas",
};

// A string value of the registry as a path; empty when the key or the value is missing or is no
// string. `view` picks the 32-bit or 64-bit view of HKEY_LOCAL_MACHINE\SOFTWARE.
Path registry_path(HKEY root, const wchar_t* key_name, const wchar_t* value_name, REGSAM view) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, key_name, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return {};
    std::wstring text;
    LSTATUS status = ERROR_MORE_DATA;
    // The value may grow between asking its size and reading it.
    for (int tries = 0; tries < 4 && status == ERROR_MORE_DATA; ++tries) {
        DWORD bytes = 0;
        status = ::RegGetValueW(key, nullptr, value_name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
        if (status != ERROR_SUCCESS) break;
        text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = ::RegGetValueW(key, nullptr, value_name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
    }
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS) return {};
    text.resize(std::min(text.find(L'\0'), text.size()));
    return text.empty() ? Path() : Path::from_native(text);
}

// A known folder of the system; empty when the shell does not know it.
Path known_folder(const KNOWNFOLDERID& id) {
    wchar_t* text = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, static_cast<DWORD>(KF_FLAG_DEFAULT), nullptr, &text);
    const Path found = SUCCEEDED(result) && text != nullptr ? Path::from_native(text) : Path();
    ::CoTaskMemFree(text);
    return found;
}

class Search {
public:
    std::vector<FoundGame> run() {
        steam_root(registry_path(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", 0));
        steam_root(registry_path(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Valve\\Steam", L"InstallPath", KEY_WOW64_32KEY));
        const Path program_folders[] = {known_folder(FOLDERID_ProgramFilesX64), known_folder(FOLDERID_ProgramFilesX86)};
        for (std::string_view folder : RETAIL_FOLDERS) {
            for (const Path& programs : program_folders) {
                if (!programs.empty()) consider(below(programs, folder), LAUNCHER_RETAIL);
            }
        }
        return std::move(found_);
    }

private:
    void steam_root(const Path& root) {
        std::error_code ec;
        if (root.empty() || !root.is_absolute() || !files::is_folder(root, ec)) return;
        steam_library(root);
        for (const Path& library : listed_steam_libraries(root)) steam_library(library);
    }

    void steam_library(const Path& library) {
        if (!libraries_.insert(identity(library)).second) return;
        consider(below(library, "steamapps/common/" + std::string(STEAM_GAME_FOLDER)), LAUNCHER_STEAM);
    }

    void consider(const Path& folder, std::string_view launcher) {
        if (folder.empty() || !is_game_folder(folder)) return;
        const Path real = identity(folder);
        if (!seen_.insert(real).second) return;
        found_.push_back({real, real.string(), std::string(launcher)});
    }

    std::set<Path> libraries_;
    std::set<Path> seen_;
    std::vector<FoundGame> found_;
};

}  // namespace

std::vector<FoundGame> find_games() { return Search().run(); }

std::string game_field_text(const Path& folder) { return identity(folder).string(); }

#else

constexpr std::string_view PROTON_PREFIX = "steamapps/compatdata/12120/pfx";
constexpr std::string_view RETAIL_FOLDERS[] = {
    "Program Files/Rockstar Games/GTA San Andreas",
    "Program Files (x86)/Rockstar Games/GTA San Andreas",
    "Program Files/Grand Theft Auto - San Andreas",
};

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

#endif

}  // namespace vetrolet
