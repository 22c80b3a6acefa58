/*
 * Answers the chooser's questions from fixed tables, given a window number and page. It says which
 * display names a window lists, how their captions read, the row pitch, whether the wheel scrolls,
 * and which window and page a catalogue category opens. TForm5's pages 1-4 come straight from the
 * four category lists, and page 0 merges them. TForm6 to TForm28 each look up one list in
 * kGalleries. The only state is the merged list, built on first use inside tile_names.
 */
#include "window_logic/chooser_rules.h"

#include "game/vehicles.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace vetrolet::ui {

namespace {

using Names = std::vector<std::string>;

// The category pages of TForm5, by page index 1-4.
const Names kPassengerCars = {
    "Admiral", "Alpha", "Baggage Handler", "Bandito", "Banshee", "BF injection", "Blade", "Blista Compact",
    "Bloodring", "Bravura", "Broadway", "Buccaneer", "Buffalo", "Bullet", "Cabbie", "Cadrona", "Cheetah",
    "Clover", "Club", "Comet", "Elegant", "Elegy", "Emperor", "Esperanto", "Euros", "Feltzer", "Flash",
    "Fortune", "Glendale", "Glenshit", "Greenwood", "Hermes", "Hotknife", "Hotring Racer", "Hotring Racer A",
    "Hotring Racer B", "Hustler", "Infernus", "Intruder", "Jester", "Majestic", "Manana", "Merit", "Nebula",
    "Oceanic", "Perennial", "Phoenix", "Picador", "Police LS", "Police SF", "Police LV", "Premier", "Previon",
    "Primo", "Regina", "Remington", "Romero", "Sabre", "Sadler", "Sadlshit", "Savanna", "Sentinel", "Slamvan",
    "Solair", "Stafford", "Stallion", "Stratum", "Stretch", "Sultan", "Sunrise", "Super GT", "Sweeper", "Tahoma",
    "Tampa", "Taxi", "Tornado", "Towtruck", "Tug", "Turismo", "Uranus", "Utility Van", "Vincent", "Virgo",
    "Voodoo", "Washington", "Willard", "Windsor", "ZR-350"};
const Names kTrucks = {"Ambulance", "Barracks", "Benson", "Boxburg", "Boxville", "Burrito", "Camper",
                       "Cement", "DFT-30", "Dune", "Enforcer", "Flatbed", "Journey", "Linerunner",
                       "Moonbeam", "Mule", "Mr Whoopee", "News Van", "Packer", "Petrol", "Pony",
                       "Roadtrain", "Rumpo", "Securicar", "Topfun", "Trashmaster", "Walton", "Yankee"};
// Two of these names also stand in kPassengerCars, and the merged list keeps each of them once.
const Names kJeeps = {"Bobcat", "FBI Rancher", "Huntley", "Landstalker", "Mesa", "Monster",
                      "Monster A", "Monster B", "Patriot", "Police Ranger", "Rancher", "Rnchlure",
                      "Sadler", "Sadlshit", "Sandking", "Yosemite"};
const Names kOthers = {"Bus", "Caddy", "Coach", "Combine Harvester", "Dozer", "Dumper", "FBI Truck", "Firetruck",
                       "Firetruck LA", "Forklift", "HotDog Van", "Kart", "Mower", "Quad", "SWAT", "Tractor"};

// TForm6 ... TForm28.
const std::map<int, Names> kGalleries = {
    {6, {"BF-400", "Faggio", "FCR-900", "Freeway", "NRG-500", "PCJ-600", "Pizzaboy", "Police Bike", "Sanchez",
         "Wayfarer"}},
    {7, {"Bike", "BMX", "Mountain Bike"}},
    {8, {"Andromada", "AT-400", "Beagle", "Crop Duster", "Dodo", "Hydra", "Nevada", "Rustler", "Shamal", "Skimmer",
         "Stuntplane"}},
    {9, {"Cargobob", "Hunter", "Leviathan", "Maverick", "News Maverick", "Police Maverick", "Raindance",
         "Sea Sparrow", "Sparrow"}},
    {10, {"Coastguard", "Dinghy", "Jetmax", "Launch", "Marquis", "Predator", "Reefer", "Speeder", "Squalo",
          "Tropic", "Vortex"}},
    {11, {"Brown Streak", "Freight"}},
    {12, {"Freibox", "Freiflat", "StreakC"}},
    {13, {"Artict1", "Artict2", "Artict3", "Bagbox A", "Bagbox B", "Farm Trailer", "Petro Trailer", "Tugstair",
          "Utility Trailer"}},
    {14, {"Rhino"}},
    {15, {"Tram"}},
    {16, {"RC Goblin", "RC Raider"}},
    {17, {"RC Bandit"}},
    {18, {"RC Tiger"}},
    {19, {"RC Baron"}},
    {20, {"RC Cam"}},
    {21, {"Brass Knuckles", "Baseball Bat", "Nightstick", "Pool Cue", "Golf Club", "Shovel", "Knife", "Katana",
          "Chainsaw", "9mm", "Silenced 9mm", "Desert Eagle", "Tec9", "Micro SMG", "MP5", "Shotgun",
          "Sawnoff Shotgun", "Combat Shotgun", "M4", "AK47", "Rifle", "Sniper Rifle", "Flame Thrower", "Minigun",
          "Rocket Launcher", "Stinger", "Molotov Cocktail", "Grenade", "Tear Gas", "Remote Explosives", "Spraycan",
          "Camera", "Fire Extinguisher", "Thermal Goggles", "NV Goggles", "Remote Detonator", "Cane", "Flowers",
          "Dildo 1", "Dildo 2", "Vibrator 1", "Vibrator 2", "Cell Phone"}},
    {22, {"Missile"}},
    {23, {"Box Big"}},
    {24, {"Box Small"}},
    {25, {"Armour"}},
    {26, {"Parachute"}},
    {27, {"Jetpack"}},
    {28, {"Flare"}},
};

// Compares byte by byte with only A-Z folded to lower case; every other byte compares as it is.
// For example, "BF injection" sorts before "Blade" because 'f' < 'l'.
bool less_ignoring_case(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        return lower(x) < lower(y);
    });
}

// Keeps the first copy of each name across the four pages, then sorts the result. The duplicate
// check is a linear search, so it costs the square of the list's length.
Names all_road_vehicles() {
    Names all;
    for (const Names* page : {&kPassengerCars, &kTrucks, &kJeeps, &kOthers}) {
        for (const std::string& name : *page) {
            if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
        }
    }
    std::sort(all.begin(), all.end(), less_ignoring_case);
    // Sorting leaves "Police LS", "Police LV", "Police Ranger", "Police SF" in that order.
    // Rotating the one-element range [sf, sf+1) to just after ls turns this into LS, SF, LV,
    // Ranger. Nothing moves if either name is missing or SF already comes first.
    const auto sf = std::find(all.begin(), all.end(), "Police SF");
    const auto ls = std::find(all.begin(), all.end(), "Police LS");
    if (sf != all.end() && ls != all.end() && sf > ls) std::rotate(ls + 1, sf, sf + 1);
    return all;
}

}  // namespace

const std::vector<std::string>& tile_names(int window, int page) {
    static const Names none;
    // Built on the first call only; later calls return the same list.
    static const Names all = all_road_vehicles();
    if (window == 5) {
        switch (page) {
            case 0: return all;
            case 1: return kPassengerCars;
            case 2: return kTrucks;
            case 3: return kJeeps;
            case 4: return kOthers;
            // A page outside 0-4 returns the shared empty list, so callers can always take a
            // reference.
            default: return none;
        }
    }
    const auto found = kGalleries.find(window);
    // kGalleries holds windows 6 to 28, and each has only page 0.
    return found != kGalleries.end() && page == 0 ? found->second : none;
}

// Any number other than 5 gets one page, including numbers with no gallery.
int page_count(int window) { return window == 5 ? 5 : 1; }

std::string tile_caption(std::string_view display_name, int window, int page) {
    // This replacement applies on every window and page, while the Banshee one applies only to
    // TForm5's pages 0 and 1.
    if (display_name == "HotDog Van") return "Hotdog Van";
    if (display_name == "Banshee" && window == 5 && (page == 0 || page == 1)) return "Banshe";
    return std::string(display_name);
}

int row_pitch(int window) { return window == 21 ? 152 : 150; }

// True for every number up to 10, which covers TForm5 to TForm10, and for 21.
bool wheel_scrolls(int window) { return window <= 10 || window == 21; }

int chooser_window_of(int category) {
    if (category >= 0 && category <= 3) return 5;
    // Category 4 opens TForm6 and category 26 opens TForm28.
    if (category >= 4 && category <= 26) return category + 2;
    return 0;
}

// Category 0 opens page 1 and category 3 opens page 4, so no category ever selects page 0.
int chooser_page_of(int category) { return category >= 0 && category <= 3 ? category + 1 : -1; }

}  // namespace vetrolet::ui
