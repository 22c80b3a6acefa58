/*
 * Checks the table that vehicle_catalogue() returns. Rows before FIRST_ITEM_ROW are vehicles with
 * model ids from 400 to 611 and non-empty model and handling names. Rows from FIRST_ITEM_ROW on
 * are items with id 0 and empty names. The tests also pin the count per category, the column
 * layout of each vehicle's ide_prefix, exact lookup by vehicle_index, and the key vehicle_data_key
 * returns for each kind.
 */
#include "game/vehicles.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace vetrolet {
namespace {

TEST(VehicleCatalogue, HoldsEveryVehicleOnceAndTheItemsAfterThem) {
    const VehicleCatalogue& rows = vehicle_catalogue();
    std::set<int> ids;
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        names.insert(rows[i].display_name);
        if (i < FIRST_ITEM_ROW) {
            EXPECT_GE(rows[i].model_id, 400) << rows[i].display_name;
            EXPECT_LE(rows[i].model_id, 611) << rows[i].display_name;
            ids.insert(rows[i].model_id);
            EXPECT_FALSE(rows[i].model_name.empty());
            EXPECT_FALSE(rows[i].handling_name.empty());
        } else {
            EXPECT_EQ(rows[i].model_id, 0);
            EXPECT_TRUE(rows[i].model_name.empty());
            EXPECT_TRUE(rows[i].handling_name.empty());
        }
    }
    // 212 distinct ids and 262 distinct display names: a vehicle id or a name that is used twice
    // makes its set smaller than these counts.
    EXPECT_EQ(ids.size(), 212u);
    EXPECT_EQ(names.size(), 262u);
}

TEST(VehicleCatalogue, CategoryCounts) {
    const std::map<int, int> expected = {
        {0, 86}, {1, 28}, {2, 16}, {3, 16}, {4, 10}, {5, 3},  {6, 11}, {7, 9},  {8, 11},
        {9, 2},  {10, 3}, {11, 9}, {12, 1}, {13, 1}, {14, 2}, {15, 1}, {16, 1}, {17, 1},
        {18, 1}, {19, 43}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1},
    };
    std::map<int, int> counted;
    // operator[] starts an unseen category at zero, so comparing whole maps also catches a
    // category the expected table lacks.
    for (const VehicleEntry& row : vehicle_catalogue()) ++counted[row.category];
    EXPECT_EQ(counted, expected);
}

// Six columns, each followed by a comma, with one or two tabs (and maybe a blank) after each
// comma but the last; three rows have only tabs after the model name.
TEST(VehicleCatalogue, VehiclePrefixesFollowTheColumnRule) {
    const std::regex six_columns(
        R"(^\d{3},( ?\t\t?| \t)[a-z0-9_]+,( ?\t\t?| \t)[a-z0-9_]+,( ?\t\t?| \t)[a-z]+,( ?\t\t?| \t)[A-Z0-9_]+,( ?\t\t?| \t)[A-Z0-9_]+,$)");
    const VehicleCatalogue& rows = vehicle_catalogue();
    for (std::size_t i = 0; i < FIRST_ITEM_ROW; ++i) {
        const VehicleEntry& row = rows[i];
        const auto columns = prefix_tokens(row.ide_prefix, 7);
        ASSERT_EQ(columns.size(), 6u) << row.display_name;
        EXPECT_EQ(columns[1], columns[2]) << row.display_name << ": the texture dictionary is the model name";
        // These three rows break the regex: Dodo, Emperor and Wayfarer have only tabs after the
        // model name, with no comma. Their exact prefixes are checked below instead.
        if (row.display_name == "Dodo" || row.display_name == "Emperor" || row.display_name == "Wayfarer") continue;
        EXPECT_TRUE(std::regex_match(row.ide_prefix, six_columns)) << row.display_name;
    }
    // Row 0 is Admiral, so vehicles are not in model-id order; FindsNamesExactly expects index 0
    // for it too.
    EXPECT_EQ(rows[0].ide_prefix, "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL,");
    EXPECT_EQ(rows[vehicle_index("Dodo")].ide_prefix, "593,\tdodo\t\tdodo, \t\tplane, \t\tDODO,\t \tDODO,");
    EXPECT_EQ(rows[vehicle_index("Emperor")].ide_prefix, "585,\temperor\t\temperor, \tcar, \t\tEMPEROR, \tEMPEROR,");
    EXPECT_EQ(rows[vehicle_index("Wayfarer")].ide_prefix, "586,\twayfarer\twayfarer,\tbike,\t\tWAYFARER,\tWAYFARE,");
    EXPECT_EQ(rows[vehicle_index("Dodo")].model_name, "dodo");
    EXPECT_EQ(rows[vehicle_index("Wayfarer")].handling_name, "WAYFARER");
    // Row 212 is the first item row (Brass Knuckles), and item prefixes have three columns joined
    // by ", " with no trailing comma.
    EXPECT_EQ(rows[212].ide_prefix, "331, brassknuckle, brassknuckle");
    EXPECT_EQ(rows[261].ide_prefix, "373, armour, armour");
}

TEST(VehicleCatalogue, FindsNamesExactly) {
    const std::pair<const char*, int> cases[] = {
        {"Admiral", 0},     {"admiral", -1},    {"Admiral ", -1}, {"", -1},     {"Intruder", 211},
        {"ZR-350", 210},    {"Police SF", 131}, {"Police LV", 132}, {"Brass Knuckles", 212}, {"Armour", 261},
    };
    // Matching is exact: another case, a trailing blank or the empty name each give -1.
    for (const auto& [name, index] : cases) EXPECT_EQ(vehicle_index(name), index) << '"' << name << '"';
}

TEST(VehicleCatalogue, DataKeys) {
    struct Case {
        const char* name;
        int kind;
        const char* key;
    };
    const Case cases[] = {
        {"Admiral", 0, "445,"},         {"Admiral", 1, "ADMIRAL"},     {"Admiral", 2, "admiral"},
        {"Admiral", 3, "admiral"},      {"Firetruck LA", 1, "FIRETRUK"}, {"Firetruck", 1, "FIRETRUK"},
        {"Bike", 1, "CHOPPERB"},        {"PCJ-600", 1, "BIKE"},        {"Hotring Racer", 2, "hotring"},
        {"Hotring Racer A", 2, "hotrina"}, {"Hotring Racer B", 3, "hotrinb"}, {"Hotring Racer B", 1, "HOTRING"},
        {"Police LV", 0, "598,"},       {"Brass Knuckles", 0, "0,"},    {"Brass Knuckles", 1, ""},
        {"Brass Knuckles", 2, ""},      {"Brass Knuckles", 3, ""},      {"Nobody", 0, ""},
        {"Nobody", 1, ""},              {"Admiral", 4, ""},             {"Admiral", -1, ""},
    };
    // Kind 0 gives the model id with its comma, even "0," for an item. Kinds 1 to 3 of an item, an
    // unknown name, or a kind outside 0 to 3 give an empty key. Two vehicles may share a key, as
    // both fire trucks do with FIRETRUK.
    for (const Case& c : cases) EXPECT_EQ(vehicle_data_key(c.name, c.kind), c.key) << c.name << " kind " << c.kind;
}

}  // namespace
}  // namespace vetrolet
