#pragma once

// Applies a program file's package to a game folder: an installer's package installs the mod and
// writes an uninstaller that undoes it, an uninstaller's package restores what the install
// replaced. The package is read and checked whole, and every file that will be changed is
// checked, before anything is written; a failure after the first write puts everything back.

#include "platform/path.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vetrolet {

// Why an install or removal did not take place, or what went wrong after it had. The windows word
// each kind in the user's language; `describe` words it in English for the command-line tool.
enum class InstallProblemKind {
    BadPackage,        // the program file holds no usable package; `detail` is the reader's reason
    WrongVehicle,      // an uninstaller was asked to restore another vehicle than its own
    UnknownVehicle,    // the chosen vehicle is no vehicle of the game
    NoAccess,          // `file`, a game file the package changes, is missing or cannot be updated
    AlreadyInstalled,  // the mod is installed over the vehicle: `file` is the uninstaller to run first
    CannotStart,       // preparing failed and nothing was written; `file` where one is to blame
    DamagedArchive,    // the archive `file` has a damaged directory; nothing was written. `detail`
                       // names the entry and what is wrong with it
    RolledBack,        // failed after the first write, and everything changed was put back
    NotRolledBack,     // failed, and putting things back failed too: `detail` lists what was left
    NotInstalledHere,  // the uninstaller `file` lies in no Vetrolet folder of this game folder, so
                       // it was not installed here; `detail` is the game folder it belongs to, or empty
    MenuEntryLeft,     // after a removal: the uninstaller's menu entry `file` could not be deleted
    UninstallerLeft,   // after a removal: the uninstaller `file` itself could not be deleted
    // What the start found of an install or removal that ended without finishing (the process was
    // killed, the power failed); `file` is its journal.
    UnfinishedInstallUndone,  // it was undone: the game folder is as before that install
    UnfinishedRemovalUndone,  // it was undone: the mod is installed as before that removal
    UnfinishedRemovalFinished,  // it was finished: the mod is removed, as by that removal
    FolderBusy,               // another program is installing or removing in this game folder now
    RecoveryRefused,          // the journal is damaged; nothing was written. `detail` says how
    ForeignJournal,           // the journal was not made by this user's runs (it came with a copied game
                              // folder, or another user or an older version wrote it); nothing was written
    RecoveryFailed,           // undoing or finishing failed part-way; it is tried again on the next start
    // A removal failed after its turning point, when everything but the archive was changed: it is
    // not undone but left to be finished on the next start (UnfinishedRemovalFinished).
    RemovalLeftToFinish,
    // The install needs more space on the game folder's file system than is free; nothing was
    // written. `file` is the game folder, `needed` and `available` the two figures in bytes, and
    // `detail` says them in English.
    NotEnoughSpace,
};

struct InstallProblem {
    InstallProblemKind kind;
    Path file;                   // the file concerned, or empty
    std::string vehicle;         // Windows-1251: the vehicle concerned, or empty
    std::string detail;          // the technical reason in English (a system message), or empty
    std::uint64_t needed = 0;    // NotEnoughSpace: the bytes the install needs
    std::uint64_t available = 0;  // NotEnoughSpace: the bytes free for it
};

// One English line for the problem.
std::string describe(const InstallProblem& problem);

// How the engine tells its user what went wrong; the windows show message boxes, the command-line
// tool writes to standard error.
class InstallReporter {
public:
    virtual ~InstallReporter() = default;
    // The install or removal did not take place; nothing is left changed unless the kind is
    // NotRolledBack.
    virtual void failed(const InstallProblem& problem) = 0;
    // Something after a successful install or removal did not work out.
    virtual void warning(const InstallProblem& problem) = 0;
    // Before the work began, an unfinished earlier run was undone or finished
    // (UnfinishedInstallUndone, UnfinishedRemovalUndone, UnfinishedRemovalFinished); the work
    // then goes on.
    virtual void recovered(const InstallProblem& problem) { warning(problem); }
};

struct ApplyRequest {
    // The file whose package is applied: an installer or an uninstaller, ours or one made for
    // another program.
    Path package_file;
    // Our own program: its first PACKAGE_OFFSET bytes begin the uninstaller, whatever program part
    // the package file has, so that the uninstaller runs here. Needed when an uninstaller is
    // written; without it such an install fails before it changes anything.
    Path executable_part;
    // Its file name as the user knows it; it names the uninstaller and its menu entry.
    std::string program_name;
    // The game folder as typed, Windows-1251.
    std::string game_folder;
    // Display name of the vehicle to replace, Windows-1251: a catalogue vehicle or the package's
    // own vehicle_name. An uninstaller only takes its own.
    std::string chosen_vehicle;
    // For tests: called before every change to the game folder, the uninstaller or its menu
    // entry; an exception from it is handled like a failed write.
    std::function<void(std::string_view what)> before_change;
    // For tests: the bytes free on the file system of the game folder (given as the file system
    // names it); empty asks the system.
    std::function<std::uint64_t(const Path& game_folder)> free_space;
};

struct ApplyResult {
    bool ok = false;
    // File positions of the two toolbar blobs' size fields; set whenever the package was read.
    std::array<std::uint64_t, 2> toolbar_offsets{};
    // The uninstaller written by an install, empty when none was needed.
    Path uninstaller;
};

// Installs or removes. An unfinished run found in the game folder is undone first, and reported
// through `recovered`; a journal that cannot be undone stops the work (`failed`). An install that
// needs more space than the game folder's file system has free (install_preview.h) is refused
// before its first write (NotEnoughSpace).
// A removal that finishes is final: it deletes the uninstaller's menu entry, the uninstaller's
// own file and the game folder's Vetrolet folder when that is then empty. A removal that failed
// and was put back keeps them all; one that failed in its archive work, after everything else
// was done, is left to be finished (RemovalLeftToFinish).
ApplyResult apply_package(const ApplyRequest& request, InstallReporter& reporter);

// Undoes what an install or removal that ended without finishing left in the game folder
// (Windows-1251, as typed), or finishes a removal that had passed its turning point. Empty when
// there was nothing to do; otherwise one of the kinds UnfinishedInstallUndone,
// UnfinishedRemovalUndone, UnfinishedRemovalFinished, FolderBusy, RecoveryRefused, RecoveryFailed.
// For tests: `before_change` is called before each change that finishing a removal makes.
std::optional<InstallProblem> recover_game_folder(const std::string& game_folder,
                                                  const std::function<void(std::string_view what)>& before_change = {});

}  // namespace vetrolet
