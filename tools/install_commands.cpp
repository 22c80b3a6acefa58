// vetrolet-pack install, remove and recover: what the install and delete buttons do, from the
// terminal, and undoing what an install or removal that was killed left behind.

#include "commands.h"
#include "installer_program.h"

#include "game/vehicles.h"
#include "install/apply_package.h"
#include "install/game_paths.h"
#include "package/mod_package.h"
#include "package/package_error.h"
#include "platform/cp1251.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vetrolet;

class StderrReporter : public InstallReporter {
public:
    void failed(const InstallProblem& problem) override { fail(describe(problem)); }
    void warning(const InstallProblem& problem) override { std::cerr << "vetrolet-pack: warning: " << describe(problem) << '\n'; }
    void recovered(const InstallProblem& problem) override { std::cerr << "vetrolet-pack: " << describe(problem) << '\n'; }
};

struct Arguments {
    std::string file;
    std::optional<std::string> game;
    std::optional<std::string> vehicle;
};

// FILE [--game DIR] [--vehicle NAME]; the reason in `error` when they are not that.
std::optional<Arguments> parse(const std::vector<std::string>& args, const char* command, bool takes_vehicle, std::string& error) {
    Arguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--game" || (takes_vehicle && arg == "--vehicle")) && i + 1 < args.size()) {
            (arg == "--game" ? a.game : a.vehicle) = args[++i];
        } else if (arg.rfind("--", 0) == 0 || !a.file.empty()) {
            error = std::string(command) + " does not take \"" + arg + "\"";
            return std::nullopt;
        } else {
            a.file = arg;
        }
    }
    if (a.file.empty()) {
        error = std::string(command) + " needs a file";
        return std::nullopt;
    }
    return a;
}

int run(const std::vector<std::string>& args, PackageMode mode) {
    const bool install = mode == PackageMode::Install;
    const char* command = install ? "install" : "remove";
    std::string error;
    const std::optional<Arguments> a = parse(args, command, install, error);
    if (!a) return usage_error(error);

    PackageHeader header;
    try {
        header = read_package_header(a->file);
    } catch (const std::exception& e) {
        return fail(a->file + " holds no usable package: " + e.what());
    }
    if (header.package_mode != static_cast<std::uint8_t>(mode)) {
        return fail(a->file + (install ? " is an uninstaller; use vetrolet-pack remove" : " is an installer; use vetrolet-pack install"));
    }

    if (a->game && a->game->empty()) return fail("Enter the path to the installed game!");
    // An uninstaller removes from the game folder it lies in, not from the game found first; one
    // that lies in no game's Vetrolet folder goes to the first game, which refuses it.
    std::optional<std::string> given = a->game;
    std::optional<fs::path> own_game;
    if (!install && !given) {
        own_game = uninstaller_game_folder(a->file);
        if (own_game) given = own_game->string();
    }
    std::string shown;
    const std::optional<std::string> folder = game_folder_text(given, shown, error);
    if (!folder) return fail(error);
    if (own_game) std::cout << "game folder: " << shown << '\n';
    if (check_game_folder(*folder) != GameFolderCheck::Ok) {
        return fail(shown + ": Selected folder does not contain the game GTA San Andreas! "
                            "Make sure that the installation path is correct.");
    }

    std::string vehicle = header.vehicle_name;
    if (a->vehicle) {
        const std::optional<std::string> name = utf8_to_cp1251(*a->vehicle);
        if (!name || vehicle_index(*name) < 0) return fail(std::string("\"").append(*a->vehicle).append("\" is not a vehicle of the game"));
        vehicle = *name;
    }

    ApplyRequest request;
    request.package_file = a->file;
    if (const std::optional<fs::path> program = tool::installer_program()) {
        request.executable_part = *program;
    } else if (install) {
        return fail("cannot find the installer program vetrolet-installer, which begins every uninstaller");
    }
    request.program_name = fs::path(a->file).filename().string();
    request.game_folder = *folder;
    request.chosen_vehicle = vehicle;
    StderrReporter reporter;
    const ApplyResult result = apply_package(request, reporter);
    if (!result.ok) return 1;

    const std::string mod = cp1251_to_utf8(header.mod_name);
    if (install) {
        std::cout << "installed " << mod << " over " << cp1251_to_utf8(vehicle);
        if (!result.uninstaller.empty()) std::cout << "; uninstaller: " << result.uninstaller.string();
        std::cout << '\n';
    } else {
        std::cout << "removed " << mod << " from " << cp1251_to_utf8(vehicle) << '\n';
    }
    return 0;
}

}  // namespace

int run_install(const std::vector<std::string>& args) { return run(args, PackageMode::Install); }

int run_remove(const std::vector<std::string>& args) { return run(args, PackageMode::Remove); }

int run_recover(const std::vector<std::string>& args) {
    std::optional<std::string> game;
    if (args.size() == 2 && args[0] == "--game") {
        game = args[1];
    } else if (!args.empty()) {
        return usage_error("recover takes [--game DIR]");
    }
    if (game && game->empty()) return fail("Enter the path to the installed game!");
    std::string shown;
    std::string error;
    const std::optional<std::string> folder = game_folder_text(game, shown, error);
    if (!folder) return fail(error);
    const std::optional<InstallProblem> outcome = recover_game_folder(*folder);
    if (!outcome) {
        std::cout << "nothing to recover in " << shown << '\n';
        return 0;
    }
    if (outcome->kind == InstallProblemKind::UnfinishedInstallUndone || outcome->kind == InstallProblemKind::UnfinishedRemovalUndone ||
        outcome->kind == InstallProblemKind::UnfinishedRemovalFinished) {
        std::cout << describe(*outcome) << '\n';
        return 0;
    }
    return fail(describe(*outcome));
}
