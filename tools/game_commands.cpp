// vetrolet-pack find-game, and the game folder that install, remove and list work on.

#include "commands.h"

#include "platform/cp1251.h"
#include "platform/file_info.h"
#include "platform/game_finder.h"
#include "platform/game_path.h"

#include <nlohmann/json.hpp>

#include <iostream>

using namespace vetrolet;

int run_find_game(const std::vector<std::string>& args) {
    const bool json = !args.empty() && args[0] == "--json";
    if (args.size() > (json ? 1u : 0u)) return usage_error("find-game does not take \"" + args[json ? 1 : 0] + "\"");
    const std::vector<FoundGame> games = find_games();
    if (json) {
        // An empty list is an answer too: scripts read it rather than an error.
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const FoundGame& game : games) {
            out.push_back({{"folder", game.field_text}, {"path", game.folder.string()}, {"launcher", game.launcher}});
        }
        std::cout << out.dump(2) << '\n';
        return 0;
    }
#ifdef _WIN32
    if (games.empty()) return fail("no game folder found in the Steam libraries or in Program Files");
#else
    if (games.empty()) return fail("no game folder found in the Steam libraries, the Wine, Lutris and Bottles prefixes or ~/Games");
#endif
    for (const FoundGame& game : games) std::cout << game.field_text << "\t(" << game.launcher << ")\n";
    return 0;
}

std::optional<std::string> game_folder_text(const std::optional<std::string>& given, std::string& shown, std::string& error, bool name_found) {
    if (given) {
        // As the window's field takes it: a drive path goes through the Wine prefix (on Windows it
        // is the system's own) and a native path stands as it is; a relative path is made absolute
        // here, where it was meant.
        const Path path(*given);
        shown = given->empty() || starts_with_drive(*given) || path.has_root_name() || path.has_root_directory()
                    ? *given
                    : files::absolute(path).string();
    } else {
        const std::vector<FoundGame> games = find_games();
        if (games.empty()) {
            error = "no game folder found; name it with --game DIR";
            return std::nullopt;
        }
        shown = games.front().field_text;
        if (name_found) std::cout << "game folder: " << shown << '\n';
    }
    std::optional<std::string> text = utf8_to_cp1251(shown);
    if (!text) error = "the game folder " + shown + " has a name that Windows-1251 cannot write";
    return text;
}
