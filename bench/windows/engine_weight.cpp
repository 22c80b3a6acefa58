// What the engine weighs in the Windows installer: a program that reaches every part of the
// engine the window calls (reading its package, the vehicle table, finding and checking the game,
// the install with its preview and the recovery, the settings, the temporary folder) and nothing
// else. The build strips it and prints its size against the installer's limit; what is left is
// the window's budget. Built again with VETROLET_WEIGH_SKIN, it also draws every picture of the
// skin through the GDI+ painter: what is left then is for the window layer and the window logic.
#include "game/vehicles.h"
#include "install/apply_package.h"
#include "install/game_paths.h"
#include "install/install_preview.h"
#include "package/mod_package.h"
#include "platform/game_finder.h"
#include "platform/path.h"
#include "platform/settings_store.h"
#include "platform/temp_folder.h"

#include "platform/windows_api.h"

#ifdef VETROLET_WEIGH_SKIN
#include "skin/skin.h"
#include "skin/vehicle_pictures.h"
#include "skin/window_backgrounds.h"
#endif

#include <optional>
#include <string>

namespace {

struct QuietReporter : vetrolet::InstallReporter {
    void failed(const vetrolet::InstallProblem& problem) override { last = vetrolet::describe(problem); }
    void warning(const vetrolet::InstallProblem& problem) override { last = vetrolet::describe(problem); }
    std::string last;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
    using namespace vetrolet;
    // Nothing below runs without an argument: the program exists to be linked and weighed.
    if (command_line == nullptr || *command_line == 0) return 0;
    const Path own(wide_to_utf8(command_line));
    ApplyRequest request;
    request.package_file = own;
    request.executable_part = own;
    request.program_name = own.filename().string();
    const ModPackage package = read_package(own);
    request.game_folder = check_game_folder("C:\\Games") == GameFolderCheck::Ok ? "C:\\Games" : "";
    request.chosen_vehicle = vehicle_index(package.header.vehicle_name) >= 0 ? package.header.vehicle_name : "Landstalker";
    SettingsStore settings;
    if (std::optional<SettingsKey> key = settings.open("Settings", true)) key->write_string("Language", "0");
    const std::vector<FoundGame> games = find_games();
    const InstallPreview preview = preview_install(request);
    QuietReporter reporter;
    const ApplyResult result = apply_package(request, reporter);
    recover_game_folder(request.game_folder);
    std::size_t pixels = 0;
#ifdef VETROLET_WEIGH_SKIN
    const skin::WindowBackgrounds backgrounds = skin::draw_window_backgrounds();
    pixels += backgrounds.main.pixels.size() + skin::name_panel().pixels.size();
    for (int button = 0; button <= static_cast<int>(skin::Button::Close); ++button) {
        pixels += skin::button(static_cast<skin::Button>(button), request.chosen_vehicle, button % 2 == 0).pixels.size();
    }
    pixels += skin::change_button(true).pixels.size() + skin::arrow(true, false).pixels.size();
    pixels += skin::flag(skin::Flag::Russia).pixels.size() + skin::check_box({13, 13}, true, false).pixels.size();
    for (int k = 1; k <= 16; ++k) pixels += skin::frame_template(k).pixels.size();
    pixels += skin::preview_background().pixels.size() + skin::preview_border().pixels.size() + skin::preview_edge().pixels.size();
    pixels += skin::window_icon(32).pixels.size();
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) pixels += skin::vehicle_picture(row).pixels.size();
#endif
    return static_cast<int>(games.size() + preview.entries.size() + result.ok + private_temp_folder().string().size() + pixels);
}
