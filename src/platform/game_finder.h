#pragma once

// Finds the game folders of GTA San Andreas where players have them, looking only in the places
// below, in their order. No folder tree is walked: only the folders named here and the entries of
// the few folders that hold them are read. A folder reached twice (a link, a library listed
// twice) is found once, at its first place. A game folder is one that holds models/gta3.img.
//
// On Windows:
//   1. Steam: the Steam folder named by the registry, HKEY_CURRENT_USER\Software\Valve\Steam
//      "SteamPath", then HKEY_LOCAL_MACHINE\SOFTWARE\Valve\Steam "InstallPath" of the 32-bit
//      view (WOW6432Node on 64-bit Windows); in each, the folder itself and then each library
//      listed in its steamapps\libraryfolders.vdf, and in each library the folder
//      steamapps\common\Grand Theft Auto San Andreas;
//   2. retail: "Rockstar Games\GTA San Andreas" in Program Files (FOLDERID_ProgramFilesX64),
//      then in Program Files (x86) (FOLDERID_ProgramFilesX86), then "Grand Theft Auto - San
//      Andreas" in each of the two (in Program Files it is the folder the field names before
//      anything is stored or found).
//
// On Linux:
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
// Auto - San Andreas". Letter case is ignored in every name but a prefix's own drive_c.

#include <string>
#include <vector>

#include "platform/path.h"

namespace vetrolet {

struct FoundGame {
    Path folder;
    // The folder as the folder field shows it, UTF-8: on Windows its path; elsewhere its Windows
    // path ("C:\...") when it lies on drive C of the Wine prefix through which the field's drive
    // letters go, else its path.
    std::string field_text;
    // Whose folder it is, for people: on Windows "Steam" or "retail"; elsewhere "Steam", "Steam,
    // Proton prefix", "Flatpak Steam", "Flatpak Steam, Proton prefix", "Wine", "Lutris",
    // "Bottles", "Bottles, Flatpak" or "games folder".
    std::string launcher;
};

// Every game folder found, each once, in the order above. The home folder is $HOME (Linux).
std::vector<FoundGame> find_games();

// A game folder as the folder field shows it, as FoundGame::field_text, for a folder known
// otherwise (an uninstaller's own game), so that the same game reads the same either way.
std::string game_field_text(const Path& folder);

}  // namespace vetrolet
