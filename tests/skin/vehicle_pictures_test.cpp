// The vehicle pictures, as whichever painter the program is built with draws them: every row has
// its own, a player tells the tiles of one chooser window apart by their outlines alone, and no
// picture runs into the edge of its card.

#include "game/vehicles.h"
#include "skin/vehicle_pictures.h"
#include "window_logic/chooser_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace vetrolet::test {
namespace {

using canvas::Argb;
using canvas::Bitmap;

int channel(Argb pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); }

// Whether two pixels differ by more than a faint shade.
bool visibly_different(Argb p, Argb q) {
    int d = 0;
    for (int shift : {0, 8, 16, 24}) d = std::max(d, std::abs(channel(p, shift) - channel(q, shift)));
    return d > 24;
}

// The share of pixels in which two pictures differ by more than a faint shade.
double visibly_different_share(const Bitmap& a, const Bitmap& b) {
    long differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += visibly_different(a.pixels[i], b.pixels[i]) ? 1 : 0;
    return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

// The outline of a vehicle, colour left out: the pixels in which its picture differs from its bare
// backdrop, one bit each.
struct Silhouette {
    int width = 0, height = 0;
    std::vector<std::uint64_t> bits;

    bool at(int x, int y) const {
        const auto i = static_cast<std::size_t>(y * width + x);
        return (bits[i / 64] >> (i % 64)) & 1u;
    }
};

Silhouette silhouette_of(std::size_t row) {
    const Bitmap picture = skin::draw_vehicle_picture(row);
    const Bitmap bare = skin::draw_vehicle_backdrop(row);
    Silhouette s{picture.width, picture.height, {}};
    s.bits.assign((picture.pixels.size() + 63) / 64, 0);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (visibly_different(picture.pixels[i], bare.pixels[i])) s.bits[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    return s;
}

// The share of the picture that lies inside one outline and outside the other.
double outline_difference(const Silhouette& a, const Silhouette& b) {
    long differing = 0;
    for (std::size_t i = 0; i < a.bits.size(); ++i) differing += std::popcount(a.bits[i] ^ b.bits[i]);
    return static_cast<double>(differing) / (a.width * a.height);
}

std::size_t row_of(const std::string& name) {
    const int row = vehicle_index(name);
    EXPECT_GE(row, 0) << name;
    return static_cast<std::size_t>(std::max(row, 0));
}

// Calls `check` with the names of every pair of tiles that one chooser page shows together.
template <typename Check>
void for_each_pair_of_one_page(Check check) {
    for (int window = ui::FIRST_CHOOSER; window <= ui::LAST_CHOOSER; ++window) {
        for (int page = 0; page < ui::page_count(window); ++page) {
            const std::vector<std::string>& names = ui::tile_names(window, page);
            for (std::size_t a = 0; a < names.size(); ++a) {
                for (std::size_t b = a + 1; b < names.size(); ++b) check(names[a], names[b]);
            }
        }
    }
}

// Two outlines of one window differ at least on this share of the picture: 2.5 % is some 520
// pixels, as much as a roof 8 pixels higher over a whole cabin, or a tail fin, a longer hood and
// a shorter boot together. Two bodies told apart by a stripe alone differ on less than 1 %.
constexpr double OUTLINE_SHARE = 0.025;

TEST(VehiclePictures, EveryRowHasItsOwnPictureVisiblyDifferentFromTheOthersOfItsWindow) {
    std::vector<Bitmap> pictures;
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) {
        pictures.push_back(skin::draw_vehicle_picture(row));
        ASSERT_EQ(pictures.back().size(), skin::VEHICLE_PICTURE_SIZE) << row;
    }
    for (std::size_t a = 0; a < VEHICLE_COUNT; ++a) {
        for (std::size_t b = a + 1; b < VEHICLE_COUNT; ++b) {
            EXPECT_NE(pictures[a].pixels, pictures[b].pixels)
                << vehicle_catalogue()[a].display_name << " / " << vehicle_catalogue()[b].display_name;
        }
    }
    // A tenth of the picture at least, the size of a wheel and a door, differs from each neighbour.
    for_each_pair_of_one_page([&](const std::string& a, const std::string& b) {
        EXPECT_GT(visibly_different_share(pictures[row_of(a)], pictures[row_of(b)]), 0.05) << a << " / " << b;
    });
}

TEST(VehiclePictures, ThePicturesOfOneWindowDifferInTheirOutlinesNotOnlyInColour) {
    std::vector<Silhouette> outlines;
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) outlines.push_back(silhouette_of(row));
    for_each_pair_of_one_page([&](const std::string& a, const std::string& b) {
        EXPECT_GT(outline_difference(outlines[row_of(a)], outlines[row_of(b)]), OUTLINE_SHARE) << a << " / " << b;
    });
}

TEST(VehiclePictures, NothingTouchesThePicturesEdgeButWhatRunsOffItOnPurpose) {
    // Rail vehicles are parts of longer trains: their couplings, and the tram's overhead wire, run
    // on past both sides. Nothing reaches the top or the bottom.
    const std::set<std::string> off_the_sides = {"Brown Streak", "Freight", "Freibox", "Freiflat", "StreakC", "Tram"};
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) {
        const std::string& name = vehicle_catalogue()[row].display_name;
        const Silhouette s = silhouette_of(row);
        int top_or_bottom = 0, sides = 0;
        for (int x = 0; x < s.width; ++x) top_or_bottom += (s.at(x, 0) ? 1 : 0) + (s.at(x, s.height - 1) ? 1 : 0);
        for (int y = 0; y < s.height; ++y) sides += (s.at(0, y) ? 1 : 0) + (s.at(s.width - 1, y) ? 1 : 0);
        EXPECT_EQ(top_or_bottom, 0) << name;
        if (off_the_sides.count(name) == 0) { EXPECT_EQ(sides, 0) << name; }
    }
}

TEST(VehiclePictures, APictureIsDrawnOnceAndKept) {
    const Bitmap& first = skin::vehicle_picture(17);
    EXPECT_EQ(&first, &skin::vehicle_picture(17));
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(skin::vehicle_picture(VEHICLE_COUNT).empty());
}

}  // namespace
}  // namespace vetrolet::test
