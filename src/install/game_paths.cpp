/*
 * Builds game-folder paths as Windows-style text and checks that a folder holds the game;
 * uninstaller_game_folder climbs from an uninstaller to its folder's parent and reuses that check.
 */
#include "install/game_paths.h"

#include "package/mod_package.h"
#include "platform/ascii.h"
#include "platform/cp1251.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_path.h"

#include <fcntl.h>
#include <stdexcept>
#include <system_error>

namespace vetrolet {

std::string archive_path_text(std::string_view game_folder, std::string_view archive_path) {
    std::string text(game_folder);
    // Only a drive root such as C:\ is that short and ends in a separator; a short native folder
    // such as /g does not.
    if (game_folder.size() > 3 || game_folder.starts_with('/')) text += '\\';
    text += text_of(archive_path);
    return text;
}

std::string game_path_text(std::string_view game_folder, std::string_view path) {
    std::string text(game_folder);
    text += '\\';
    text += text_of(path);
    return text;
}

GameFolderCheck check_game_folder(std::string_view game_folder) {
    if (game_folder.empty()) return GameFolderCheck::Empty;
    const Path archive = resolve_game_path(archive_path_text(game_folder, "models\\gta3.img"));
    std::error_code ec;
    if (!files::is_regular_file(archive, ec)) return GameFolderCheck::NoGame;
    try {
        // Opening read-only and closing at once catches a file that exists but cannot be read.
        const Fd readable(archive, O_RDONLY);
    } catch (const std::runtime_error&) {
        return GameFolderCheck::NoGame;
    }
    return GameFolderCheck::Ok;
}

std::optional<Path> uninstaller_game_folder(const Path& uninstaller) {
    std::error_code ec;
    // Absolute and canonical first, so that parent_path gives real folders; any error gives
    // nothing.
    const Path file = files::weakly_canonical(files::absolute(uninstaller, ec), ec);
    if (ec || !file.has_parent_path()) return std::nullopt;
    const Path folder = file.parent_path();
    if (!equal_ignoring_ascii_case(folder.filename().string(), "Vetrolet") || !folder.has_parent_path()) return std::nullopt;
    const Path game = folder.parent_path();
    // The path goes back to Windows-1251, the text check_game_folder takes; a name with no such
    // encoding gives nothing.
    const std::optional<std::string> text = utf8_to_cp1251(game.string());
    if (!text || check_game_folder(*text) != GameFolderCheck::Ok) return std::nullopt;
    return game;
}

}  // namespace vetrolet
