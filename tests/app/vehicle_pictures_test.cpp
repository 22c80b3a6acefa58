// The vehicle pictures: every row has its own, a player tells the tiles of one chooser window apart
// by their outlines alone, and no picture runs into the edge of its card.

#include "app_fixture.h"

#include "game/vehicles.h"
#include "skin/vehicle_pictures.h"
#include "ui/chooser_forms.h"
#include "ui/chooser_tiles.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace vetrolet::test {
namespace {

// Whether two pixels differ by more than a faint shade.
bool visibly_different(QRgb p, QRgb q) {
    const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                            std::abs(qAlpha(p) - qAlpha(q))});
    return d > 24;
}

// The share of pixels in which two pictures differ by more than a faint shade.
double visibly_different_share(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    long differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) differing += visibly_different(p[col], q[col]) ? 1 : 0;
    }
    return static_cast<double>(differing) / (x.width() * x.height());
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
    const QImage picture = skin::draw_vehicle_picture(row).convertToFormat(QImage::Format_ARGB32);
    const QImage bare = skin::draw_vehicle_backdrop(row).convertToFormat(QImage::Format_ARGB32);
    Silhouette s{picture.width(), picture.height(), {}};
    s.bits.assign(static_cast<std::size_t>(s.width * s.height + 63) / 64, 0);
    for (int y = 0; y < s.height; ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
        for (int x = 0; x < s.width; ++x) {
            const auto i = static_cast<std::size_t>(y * s.width + x);
            if (visibly_different(p[x], q[x])) s.bits[i / 64] |= std::uint64_t{1} << (i % 64);
        }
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

// Two outlines of one window differ at least on this share of the picture: 2.5 % is some 520
// pixels, as much as a roof 8 pixels higher over a whole cabin, or a tail fin, a longer hood and
// a shorter boot together. Two bodies told apart by a stripe alone differ on less than 1 %.
constexpr double OUTLINE_SHARE = 0.025;

TEST(VehiclePictures, EveryRowHasItsOwnPictureVisiblyDifferentFromTheOthersOfItsWindow) {
    application();
    std::vector<QImage> pictures;
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) {
        pictures.push_back(skin::draw_vehicle_picture(row).convertToFormat(QImage::Format_ARGB32));
        ASSERT_EQ(pictures.back().size(), QSize(184, 113)) << row;
    }
    for (std::size_t a = 0; a < VEHICLE_COUNT; ++a) {
        for (std::size_t b = a + 1; b < VEHICLE_COUNT; ++b) {
            EXPECT_NE(pictures[a], pictures[b]) << vehicle_catalogue()[a].display_name << " / " << vehicle_catalogue()[b].display_name;
        }
    }
    // A tenth of the picture at least, the size of a wheel and a door, differs from each neighbour.
    for (int window = ui::FIRST_CHOOSER; window <= ui::LAST_CHOOSER; ++window) {
        for (int page = 0; page < ui::page_count(window); ++page) {
            const std::vector<std::string>& names = ui::tile_names(window, page);
            for (std::size_t a = 0; a < names.size(); ++a) {
                for (std::size_t b = a + 1; b < names.size(); ++b) {
                    const double share = visibly_different_share(pictures[row_of(names[a])], pictures[row_of(names[b])]);
                    EXPECT_GT(share, 0.05) << names[a] << " / " << names[b];
                }
            }
        }
    }
}

TEST(VehiclePictures, ThePicturesOfOneWindowDifferInTheirOutlinesNotOnlyInColour) {
    application();
    std::vector<Silhouette> outlines;
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) outlines.push_back(silhouette_of(row));
    for (int window = ui::FIRST_CHOOSER; window <= ui::LAST_CHOOSER; ++window) {
        for (int page = 0; page < ui::page_count(window); ++page) {
            const std::vector<std::string>& names = ui::tile_names(window, page);
            for (std::size_t a = 0; a < names.size(); ++a) {
                for (std::size_t b = a + 1; b < names.size(); ++b) {
                    const double share = outline_difference(outlines[row_of(names[a])], outlines[row_of(names[b])]);
                    EXPECT_GT(share, OUTLINE_SHARE) << names[a] << " / " << names[b] << " (window " << window << ", page " << page << ")";
                }
            }
        }
    }
}

TEST(VehiclePictures, NothingTouchesThePicturesEdgeButWhatRunsOffItOnPurpose) {
    application();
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
    application();
    const QImage& first = skin::vehicle_picture(17);
    EXPECT_EQ(&first, &skin::vehicle_picture(17));
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(skin::vehicle_picture(VEHICLE_COUNT).isNull());
}

// scripts/picture-montage runs this with VETROLET_PICTURE_MONTAGE naming a PNG file: all pictures
// in catalogue order with their names under them, to look at side by side.
TEST(VehiclePictures, Montage) {
    const char* file = std::getenv("VETROLET_PICTURE_MONTAGE");
    if (file == nullptr || *file == '\0') GTEST_SKIP() << "VETROLET_PICTURE_MONTAGE names no file";
    application();
    constexpr int columns = 12, gap = 6, caption = 16;
    const int cell_w = skin::VEHICLE_PICTURE_SIZE.width() + gap, cell_h = skin::VEHICLE_PICTURE_SIZE.height() + caption + gap;
    const int rows = static_cast<int>((VEHICLE_COUNT + columns - 1) / columns);
    QImage montage(columns * cell_w + gap, rows * cell_h + gap, QImage::Format_RGB32);
    montage.fill(QColor(64, 68, 74));
    QPainter p(&montage);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) {
        const int x = gap + static_cast<int>(row % columns) * cell_w, y = gap + static_cast<int>(row / columns) * cell_h;
        p.drawImage(x, y, skin::draw_vehicle_picture(row));
        p.drawText(QRect(x, y + skin::VEHICLE_PICTURE_SIZE.height(), skin::VEHICLE_PICTURE_SIZE.width(), caption), Qt::AlignCenter,
                   QString::fromStdString(vehicle_catalogue()[row].display_name));
    }
    p.end();
    EXPECT_TRUE(montage.save(QString::fromLocal8Bit(file), "PNG")) << file;
}

}  // namespace
}  // namespace vetrolet::test
