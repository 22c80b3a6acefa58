#pragma once

// Finds the game folders of GTA San Andreas where players on Linux have them, looking only in
// these places, in this order:
//   1. Steam: each Steam root (~/.steam/steam, ~/.local/share/Steam and the Flatpak's
//      ~/.var/app/com.valvesoftware.Steam/.local/share/Steam), then each library listed in its
//      steamapps/libraryfolders.vdf; in each library the folder
//      steamapps/common/Grand Theft Auto San Andreas, then the retail folders (below) of the
//      game's Proton prefix steamapps/compatdata/12120/pfx;
//   2. Wine: the retail folders of $WINEPREFIX, then of ~/.wine;
//   3. Lutris and Bottles: the retail folders of each prefix ~/Games/*, then
//      ~/.local/share/bottles/bottles/* and then the Flatpak's
//      ~/.var/app/com.usebottles.bottles/data/bottles/bottles/*, in the order of their names;
//   4. a plain copy of the game: each folder ~/Games/* itself, in the order of their names.
// The retail folders of a prefix are, below its drive_c, "Program Files/Rockstar Games/GTA San
// Andreas", "Program Files (x86)/Rockstar Games/GTA San Andreas" and "Program Files/Grand Theft
// Auto - San Andreas". A game folder is one that holds models/gta3.img; letter case is ignored
// in every name but a prefix's own drive_c. No folder tree is walked: only the folders named
// here and the entries of the few folders that hold them are read. A folder reached twice (a
// link, a library listed twice) is found once, at its first place.

#include <string>
#include <vector>

#include "platform/path.h"

namespace vetrolet {

struct FoundGame {
    Path folder;
    // The folder as the folder field shows it, UTF-8: its Windows path ("C:\...") when it lies on
    // drive C of the Wine prefix through which the field's drive letters go, else its path.
    std::string field_text;
    // Whose folder it is, for people: "Steam", "Steam, Proton prefix", "Flatpak Steam",
    // "Flatpak Steam, Proton prefix", "Wine", "Lutris", "Bottles", "Bottles, Flatpak" or
    // "games folder".
    std::string launcher;
};

// Every game folder found, each once, in the order above. The home folder is $HOME.
std::vector<FoundGame> find_games();

// A game folder as the folder field shows it, as FoundGame::field_text, for a folder known
// otherwise (an uninstaller's own game), so that the same game reads the same either way.
std::string game_field_text(const Path& folder);

}  // namespace vetrolet
