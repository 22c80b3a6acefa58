#pragma once

// The catalogue of every game vehicle and hand-held item that a mod can replace: 262 rows in a
// fixed order, rows 0-211 the vehicles (model numbers 400-611, each once) and rows 212-261 the
// items. A row ties the name the user sees to the keys of the vehicle's lines in the four data
// files and to its model and texture entries. Pictures are the windows' business and are kept by
// row number there.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

struct VehicleEntry {
    std::string display_name;   // unique; compared byte for byte
    int category = 0;           // 0-26, selects the chooser window
    int model_id = 0;           // 400-611 for vehicles, 0 for items
    std::string ide_prefix;     // leading columns of the vehicle's line in data\vehicles.ide
    std::string handling_name;  // key in data\handling.cfg; empty for items
    std::string model_name;     // key in data\carcols.dat and data\carmods.dat; empty for items
};

inline constexpr std::size_t VEHICLE_COUNT = 262;
inline constexpr std::size_t FIRST_ITEM_ROW = 212;

using VehicleCatalogue = std::array<VehicleEntry, VEHICLE_COUNT>;

// Builds the 262 rows. The model number, model name and handling name of a vehicle row are read
// from its prefix, so the table states each value once.
VehicleCatalogue fill_vehicle_catalogue();

// The program's catalogue, filled on first use.
const VehicleCatalogue& vehicle_catalogue();

// The first row whose display name equals `display_name` exactly, or -1.
int vehicle_index(std::string_view display_name);

// The key that starts the vehicle's line in the data file of `kind` (0 vehicles.ide "445,",
// 1 handling.cfg, 2 carcols.dat and 3 carmods.dat the model name). Empty for a name in no row
// and for a kind outside 0-3; an item row gives "0," for kind 0 and empty for the others.
// An empty key must never be used to match lines.
std::string vehicle_data_key(std::string_view display_name, int kind);

// The columns of a vehicles.ide prefix: blanks, commas, tabs, CR and LF separate, runs of them
// count once. At most `max` tokens are returned.
std::vector<std::string_view> prefix_tokens(std::string_view prefix, std::size_t max);

}  // namespace vetrolet
