// vetrolet-pack install, remove and recover: what the install and delete buttons do, from the
// terminal, and undoing what an install or removal that was killed left behind.

#include "commands.h"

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

// The game folder as the engine takes it: the Windows-1251 text that the user would type, made
// absolute so that a relative one is not read as a drive letter. Empty, after the one-line
// reason, when it cannot be.
std::optional<std::string> engine_folder(const std::string& game, int& status) {
    if (game.empty()) {
        status = fail("Enter the path to the installed game!");
        return std::nullopt;
    }
    const std::string native = fs::absolute(game).string();
    std::optional<std::string> folder = utf8_to_cp1251(native);
    if (!folder) status = fail("the game folder " + native + " has a name that Windows-1251 cannot write");
    return folder;
}

struct Arguments {
    std::string file;
    std::optional<std::string> game;
    std::optional<std::string> vehicle;
};

// FILE --game DIR [--vehicle NAME]; the reason in `error` when they are not that.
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
    if (a.file.empty()) error = std::string(command) + " needs a file";
    else if (!a.game) error = std::string(command) + " needs --game DIR";
    if (!error.empty()) return std::nullopt;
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

    int status = 0;
    const std::optional<std::string> folder = engine_folder(*a->game, status);
    if (!folder) return status;
    const std::string native = fs::absolute(*a->game).string();
    if (check_game_folder(*folder) != GameFolderCheck::Ok) {
        return fail(native + ": Selected folder does not contain the game GTA San Andreas! "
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
    if (args.size() != 2 || args[0] != "--game") return usage_error("recover takes --game DIR");
    int status = 0;
    const std::optional<std::string> folder = engine_folder(args[1], status);
    if (!folder) return status;
    const std::optional<InstallProblem> outcome = recover_game_folder(*folder);
    if (!outcome) {
        std::cout << "nothing to recover in " << fs::absolute(args[1]).string() << '\n';
        return 0;
    }
    if (outcome->kind == InstallProblemKind::UnfinishedInstallUndone || outcome->kind == InstallProblemKind::UnfinishedRemovalUndone) {
        std::cout << describe(*outcome) << '\n';
        return 0;
    }
    return fail(describe(*outcome));
}
