// vetrolet-pack install, remove and recover: what the install and delete buttons do, from the
// terminal, what an install would do (install --dry-run), and undoing what an install or removal
// that was killed left behind.

#include "commands.h"
#include "installer_program.h"

#include "game/vehicles.h"
#include "install/apply_package.h"
#include "install/game_paths.h"
#include "install/install_preview.h"
#include "install/rollback_journal.h"
#include "install/uninstaller_writer.h"
#include "package/mod_package.h"
#include "package/package_error.h"
#include "platform/cp1251.h"
#include "platform/file_info.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vetrolet;

// Prints each problem that apply_package reports on standard error, prefixed "vetrolet-pack:".
// failed goes through fail, and the status fail returns is dropped, because run takes its exit
// status from ApplyResult.ok instead.
class StderrReporter : public InstallReporter {
public:
    void failed(const InstallProblem& problem) override { fail(describe(problem)); }
    void warning(const InstallProblem& problem) override { std::cerr << "vetrolet-pack: warning: " << describe(problem) << '\n'; }
    void recovered(const InstallProblem& problem) override { std::cerr << "vetrolet-pack: " << describe(problem) << '\n'; }
};

// The parsed command line of install and remove. file is the package path. game and vehicle stay
// empty unless their options were given. dry_run can only be set for install.
struct Arguments {
    std::string file;
    std::optional<std::string> game;
    std::optional<std::string> vehicle;
    bool dry_run = false;
};

// FILE [--game DIR] [--vehicle NAME] [--dry-run]; the reason in `error` when they are not that.
std::optional<Arguments> parse(const std::vector<std::string>& args, const char* command, bool takes_vehicle, std::string& error) {
    Arguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option takes the next argument as its value only when one follows. A trailing
        // "--game" falls through to the "--" branch and is refused. A repeated option keeps its
        // last value. For remove, takes_vehicle is false, so "--vehicle" and "--dry-run" are
        // refused as options it does not take.
        if ((arg == "--game" || (takes_vehicle && arg == "--vehicle")) && i + 1 < args.size()) {
            (arg == "--game" ? a.game : a.vehicle) = args[++i];
        } else if (takes_vehicle && arg == "--dry-run") {
            a.dry_run = true;
        } else if (arg.rfind("--", 0) == 0 || !a.file.empty()) {
            error = std::string(command) + " does not take \"" + arg + "\"";
            return std::nullopt;
        } else {
            a.file = arg;
        }
    }
    // An empty argument list, or one holding only options, ends here.
    if (a.file.empty()) {
        error = std::string(command) + " needs a file";
        return std::nullopt;
    }
    return a;
}

// A path below the game folder as the package names it, relative; any other whole.
std::string shown_path(const Path& path, const Path& game) {
    // When absolute fails, relative stays empty and the path is shown whole. A path outside game
    // gives a relative path starting with "..", which is also shown whole. For example, game C:/G
    // and path C:/G/models/x.img show as models/x.img.
    std::error_code ec;
    const Path absolute = files::absolute(path, ec);
    const Path relative = ec ? Path() : absolute.lexically_relative(game);
    return relative.empty() || *relative.begin() == ".." ? path.string() : relative.string();
}

// What the install would do, one item a line in groups, with the space it needs and the space
// that is free; writes nothing. The status is that of the install: 1 when it would be refused.
int print_preview(const ApplyRequest& request, const std::string& shown_game) {
    // If preview_install throws, the failure is returned before anything else is printed.
    InstallPreview p;
    try {
        p = preview_install(request);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const Path& game = p.game_folder;
    const auto path = [&](const Path& f) { return shown_path(f, game); };
    const auto group = [](const char* title, bool empty) {
        std::cout << title << (empty ? ": none\n" : ":\n");
    };
    std::cout << "dry run of the install into " << shown_game << " over " << cp1251_to_utf8(request.chosen_vehicle) << '\n';
    std::error_code ec;
    // The journal is only mentioned here. Whether the install would undo or finish that run is not
    // worked out by this function.
    if (files::exists(RollbackJournal::file_in(vetrolet_folder(request.game_folder)), ec)) {
        std::cout << "an unfinished install or removal left its journal; the install would first undo or finish it\n";
    }

    std::vector<const InstallPreview::Entry*> replaced;
    std::vector<const InstallPreview::Entry*> added;
    // Entries are split by replaces so that all replaced entries print before the added ones, each
    // group keeping the order of p.entries. The pointers stay valid because p is not changed after
    // this point.
    for (const InstallPreview::Entry& e : p.entries) (e.replaces ? replaced : added).push_back(&e);
    group("archive entries replaced", replaced.empty());
    for (const InstallPreview::Entry* e : replaced) {
        std::cout << "  " << path(e->archive) << ": " << cp1251_to_utf8(e->name) << " (" << size_text(e->old_size, true) << " -> "
                  << size_text(e->new_size, true) << ")\n";
    }
    group("archive entries added", added.empty());
    for (const InstallPreview::Entry* e : added) {
        std::cout << "  " << path(e->archive) << ": " << cp1251_to_utf8(e->name) << " (" << size_text(e->new_size, true) << ")\n";
    }
    group("archive entries removed", p.removed_entries.empty());
    for (const InstallPreview::RemovedEntry& e : p.removed_entries) {
        std::cout << "  " << path(e.archive) << ": " << cp1251_to_utf8(e.name) << " (" << size_text(e.size, true) << ")\n";
    }
    group("files written", p.files.empty());
    for (const InstallPreview::File& f : p.files) {
        std::cout << "  " << path(f.file) << " (" << (f.replaces ? "replaces " + size_text(f.old_size, true) + " with " : std::string("new, "))
                  << size_text(f.new_size, true) << ")\n";
    }
    group("files deleted", p.removed_files.empty());
    for (const InstallPreview::RemovedFile& f : p.removed_files) std::cout << "  " << path(f.file) << " (" << size_text(f.size, true) << ")\n";
    group("text files edited", p.edited_files.empty());
    for (const InstallPreview::EditedFile& f : p.edited_files) {
        std::cout << "  " << path(f.file) << (f.changes ? "" : " (its edits change nothing)") << '\n';
    }
    group("data lines", p.data_lines.empty());
    for (const InstallPreview::DataLine& d : p.data_lines) {
        std::cout << "  " << path(d.data_file) << ": " << cp1251_to_utf8(d.vehicle) << " ("
                  << (d.replaced_lines == 0 ? std::string("added")
                                            : "replaces " + std::to_string(d.replaced_lines) + (d.replaced_lines == 1 ? " line" : " lines"))
                  << ")\n";
    }
    if (p.uninstaller.empty()) {
        std::cout << "uninstaller: none needed\n";
    } else {
        std::cout << "uninstaller: " << p.uninstaller.string() << '\n' << "menu entry: " << p.menu_entry.string() << '\n';
    }
    group("installed mods whose items it replaces again", p.overlapped_mods.empty());
    for (const InstallPreview::OverlappedMod& m : p.overlapped_mods) {
        std::cout << "  " << m.uninstaller << " (" << cp1251_to_utf8(m.mod_name) << " over " << cp1251_to_utf8(m.vehicle) << "):";
        for (const std::string& item : m.items) std::cout << ' ' << cp1251_to_utf8(item);
        std::cout << '\n';
    }
    const InstallPreview::Space& s = p.space;
    std::cout << "space needed: " << size_text(s.total(), true) << " at most (archive " << size_text(s.archive, true) << ", uninstaller "
              << size_text(s.uninstaller, true) << ", journal " << size_text(s.journal, true) << ", files " << size_text(s.files, true)
              << ")\n";
    // ec is reused here for the free-space query. If that query fails, the comparison at the end
    // is skipped, so unknown free space never refuses the dry run.
    const std::uint64_t available = files::free_space(game, ec);
    if (ec) {
        std::cout << "space free: unknown (" << ec.message() << ")\n";
    } else {
        std::cout << "space free: " << size_text(available, false) << '\n';
    }
    std::cout << "nothing was written\n";

    // The whole preview is printed before either refusal, so a refused install still shows what it
    // would do. The already-installed case is checked before the space case.
    if (p.already_installed) {
        return fail(describe({InstallProblemKind::AlreadyInstalled, p.uninstaller, request.chosen_vehicle, {}}));
    }
    // For example, with s.total() at 10 MB and 8 MB free, the dry run fails with NotEnoughSpace,
    // and needed and available are filled in for describe.
    if (!ec && available < s.total()) {
        InstallProblem problem{InstallProblemKind::NotEnoughSpace, game, {}, {}};
        problem.needed = s.total();
        problem.available = available;
        return fail(describe(problem));
    }
    return 0;
}

// Shared by install and remove. mode decides the command name, whether --vehicle and --dry-run are
// accepted, and which package mode the header must carry.
int run(const std::vector<std::string>& args, PackageMode mode) {
    const bool install = mode == PackageMode::Install;
    const char* command = install ? "install" : "remove";
    std::string error;
    const std::optional<Arguments> a = parse(args, command, install, error);
    if (!a) return usage_error(error);

    PackageHeader header;
    try {
        header = read_package_header(Path(a->file));
    } catch (const std::exception& e) {
        return fail(a->file + " holds no usable package: " + e.what());
    }
    // The header's mode byte must equal the numeric value of the requested PackageMode. On a
    // mismatch, the message names the other command.
    if (header.package_mode != static_cast<std::uint8_t>(mode)) {
        return fail(a->file + (install ? " is an uninstaller; use vetrolet-pack remove" : " is an installer; use vetrolet-pack install"));
    }

    // An empty --game value is refused here, before game_folder_text could take the empty string
    // as the folder.
    if (a->game && a->game->empty()) return fail("Enter the path to the installed game!");
    // An uninstaller removes from the game folder it lies in, not from the game found first; one
    // that lies in no game's Vetrolet folder goes to the first game, which refuses it.
    std::optional<std::string> given = a->game;
    // For remove without --game, this holds the folder the uninstaller lies in. If
    // uninstaller_game_folder finds none, given stays empty and game_folder_text falls back to the
    // first game found.
    std::optional<Path> own_game;
    if (!install && !given) {
        own_game = uninstaller_game_folder(Path(a->file));
        if (own_game) given = own_game->string();
    }
    std::string shown;
    const std::optional<std::string> folder = game_folder_text(given, shown, error);
    if (!folder) return fail(error);
    // game_folder_text only names a folder it found itself, so a folder taken from the
    // uninstaller's location is named here instead.
    if (own_game) std::cout << "game folder: " << shown << '\n';
    if (check_game_folder(*folder) != GameFolderCheck::Ok) {
        return fail(shown + ": Selected folder does not contain the game GTA San Andreas! "
                            "Make sure that the installation path is correct.");
    }

    // The vehicle defaults to the one in the package header. A --vehicle name is first converted
    // to Windows-1251, the encoding vehicle_index and the request use. A name that cannot be
    // converted, or whose index is negative, is refused.
    std::string vehicle = header.vehicle_name;
    if (a->vehicle) {
        const std::optional<std::string> name = utf8_to_cp1251(*a->vehicle);
        if (!name || vehicle_index(*name) < 0) return fail(std::string("\"").append(*a->vehicle).append("\" is not a vehicle of the game"));
        vehicle = *name;
    }

    ApplyRequest request;
    request.package_file = Path(a->file);
    request.program_name = Path(a->file).filename().string();
    request.game_folder = *folder;
    request.chosen_vehicle = vehicle;
    // The dry run returns before the installer program is looked up, so a preview works even when
    // that program cannot be found.
    if (a->dry_run) return print_preview(request, shown);
    // For remove, a missing installer program is not an error: executable_part keeps
    // ApplyRequest's default.
    if (const std::optional<Path> program = tool::installer_program()) {
        request.executable_part = *program;
    } else if (install) {
        return fail(std::string("cannot find the installer program ") + tool::installer_program_name +
                    ", which begins every uninstaller");
    }
    StderrReporter reporter;
    const ApplyResult result = apply_package(request, reporter);
    // The reporter has already printed the problems, so only the failure status is returned.
    if (!result.ok) return 1;

    const std::string mod = cp1251_to_utf8(header.mod_name);
    if (install) {
        std::cout << "installed " << mod << " over " << cp1251_to_utf8(vehicle);
        // An empty uninstaller path means none was written, so none is named.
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
    // Accepts exactly "--game DIR" or no arguments at all. A lone "--game", or any other argument
    // list, is a usage error.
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
    // No outcome means the game folder had nothing left to recover.
    const std::optional<InstallProblem> outcome = recover_game_folder(*folder);
    if (!outcome) {
        std::cout << "nothing to recover in " << shown << '\n';
        return 0;
    }
    // These three kinds mean that a killed run was undone or finished. That counts as success, so
    // it is printed on standard output with status 0. Any other outcome goes through fail.
    if (outcome->kind == InstallProblemKind::UnfinishedInstallUndone || outcome->kind == InstallProblemKind::UnfinishedRemovalUndone ||
        outcome->kind == InstallProblemKind::UnfinishedRemovalFinished) {
        std::cout << describe(*outcome) << '\n';
        return 0;
    }
    return fail(describe(*outcome));
}
