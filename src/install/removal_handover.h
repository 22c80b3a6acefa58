#pragma once

// Removing a mod while mods installed after it stay. Each item that the removed mod's uninstaller
// keeps (an archive entry, a file, the vehicle's line in a data file) is either its own to put
// back, or belongs to the first later mod that replaced it again: the game file then stays as that
// mod left it, and the state kept by the removed mod goes to that mod's uninstaller in place of
// the one it keeps, so that removing it later puts back what was there before either:
//   archive entry, file         the later record is replaced by the removed one (a saved copy,
//                               or a deletion where the removed mod created it)
//   file the removed mod edited, the later one saved whole
//                               the removed mod's inverse edits are applied to the saved copy
//   file both edited            the removed mod's inverse edits are applied to the game file now,
//                               and to each line that a later inverse edit would put back
//   file the removed mod edited, the later one created
//                               nothing: the later uninstaller deletes it
//   data line                   the removed mod's records (the kept line, the edits that give
//                               duplicate lines their texts back or delete an inserted line) go
//                               to the later uninstaller, aimed at the later mod's line
// A later mod's uninstaller is rewritten whole, its program part, header and untouched records
// as they were.

#include "install/installed_mods.h"
#include "package/mod_package.h"
#include "platform/path.h"

#include <string>
#include <vector>

namespace vetrolet {

struct Handover {
    // The removed mod's package less what it hands over: what the removal puts back itself. Its
    // payloads stand in its own file, as before.
    ModPackage own;
    struct Rewrite {
        Path file;            // a later mod's uninstaller
        std::string bytes;    // its new content
        InstalledMod record;  // its record, with the items it now keeps
    };
    std::vector<Rewrite> rewrites;
    // Whether anything is handed over.
    bool empty() const { return rewrites.empty(); }
};

// `own` is the package read from `own_file`, `own_record` what the record knows of it (its
// inverse edits, and the homes of its entries, which go with an entry handed over); `later` the
// mods installed after it, oldest first. `game_folder` (the folder text, Windows-1251) is read
// for a vehicle's line that no later uninstaller names. Throws std::runtime_error or PackageError
// when a later uninstaller cannot be read or its new package cannot be formed.
Handover plan_handover(const Path& own_file, const ModPackage& own, const InstalledMod& own_record,
                       const std::vector<ModInFolder>& later, const std::string& game_folder);

}  // namespace vetrolet
