// Finding the game on a home folder with many files: three Steam libraries of 400 games each
// (the game's folder in other letter case, so that each common folder is listed), 150 Lutris
// and 50 Bottles prefixes with full Program Files folders, a Wine prefix, and 30,000 other files
// in the home folder. Compared with walking the whole home folder once, which the search must
// never do. Usage: game_finder_bench [FOLDER] (default: a folder in the temporary folder).

#include "platform/game_finder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int ROUNDS = 21;

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

void make_prefix(const fs::path& prefix, bool with_game) {
    for (int i = 0; i < 40; ++i) {
        touch(prefix / "drive_c/Program Files" / ("App " + std::to_string(i)) / "app.exe");
        touch(prefix / "drive_c/windows/system32" / ("lib" + std::to_string(i) + ".dll"));
    }
    if (with_game) touch(prefix / "drive_c/Program Files/Rockstar Games/GTA San Andreas/models/gta3.img");
}

void make_home(const fs::path& home) {
    std::string vdf = "\"libraryfolders\"\n{\n";
    for (int lib = 0; lib < 3; ++lib) {
        const fs::path library = lib == 0 ? home / ".local/share/Steam" : home / ("disk" + std::to_string(lib)) / "SteamLibrary";
        vdf += "\t\"" + std::to_string(lib) + "\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() + "\"\n\t}\n";
        for (int g = 0; g < 400; ++g) touch(library / "steamapps/common" / ("Game " + std::to_string(g)) / "game.bin");
        for (int g = 0; g < 100; ++g) make_prefix(library / "steamapps/compatdata" / std::to_string(1000 + g) / "pfx", false);
    }
    vdf += "}\n";
    touch(home / ".local/share/Steam/steamapps/common/GRAND THEFT AUTO SAN ANDREAS/models/gta3.img");
    std::ofstream(home / ".local/share/Steam/steamapps/libraryfolders.vdf") << vdf;
    make_prefix(home / ".wine", true);
    for (int p = 0; p < 150; ++p) make_prefix(home / "Games" / ("game-" + std::to_string(p)), p == 149);
    for (int p = 0; p < 50; ++p) make_prefix(home / ".local/share/bottles/bottles" / ("bottle-" + std::to_string(p)), false);
    for (int f = 0; f < 30000; ++f) touch(home / "Documents" / std::to_string(f / 1000) / (std::to_string(f) + ".txt"));
}

double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vetrolet-game-finder-bench";
    const fs::path home = root / "home";
    if (!fs::exists(home / ".local/share/Steam/steamapps/libraryfolders.vdf")) {
        std::printf("making the home folder in %s ...\n", root.c_str());
        fs::remove_all(root);
        make_home(home);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("WINEPREFIX");

    std::vector<double> search, walk;
    std::size_t found = 0, files = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        auto start = Clock::now();
        found = vetrolet::find_games().size();
        search.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        start = Clock::now();
        files = 0;
        for (auto it = fs::recursive_directory_iterator(home); it != fs::recursive_directory_iterator(); ++it) ++files;
        walk.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("find_games: %zu folders found in %.2f ms (median of %d, warm cache)\n", found, median_ms(search), ROUNDS);
    std::printf("walking the home folder once: %zu entries in %.2f ms\n", files, median_ms(walk));
    return found == 3 ? 0 : 1;
}
