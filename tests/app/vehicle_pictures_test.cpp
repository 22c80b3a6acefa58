// The vehicle pictures side by side with their names, in one picture to look at (the pictures'
// own checks are in tests/skin, for every painter).

#include "app_fixture.h"

#include "canvas/qt/qt_canvas.h"
#include "game/vehicles.h"
#include "skin/vehicle_pictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace vetrolet::test {
namespace {

TEST(VehiclePictures, Montage) {
    // The output file comes from this environment variable. The test is skipped when it is unset
    // or empty.
    const char* file = std::getenv("VETROLET_PICTURE_MONTAGE");
    if (file == nullptr || *file == '\0') GTEST_SKIP() << "VETROLET_PICTURE_MONTAGE names no file";
    application();
    constexpr int columns = 12, gap = 6, caption = 16;
    // Each cell holds a picture and a 16-pixel caption strip below it, plus a gap. One more gap is
    // added at the right and bottom of the image.
    const int cell_w = skin::VEHICLE_PICTURE_SIZE.width + gap, cell_h = skin::VEHICLE_PICTURE_SIZE.height + caption + gap;
    // Rounds up, so a partly filled last row still gets a cell row; 25 vehicles would need 3 rows
    // of 12.
    const int rows = static_cast<int>((VEHICLE_COUNT + columns - 1) / columns);
    QImage montage(columns * cell_w + gap, rows * cell_h + gap, QImage::Format_RGB32);
    montage.fill(QColor(64, 68, 74));
    QPainter p(&montage);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    for (std::size_t row = 0; row < VEHICLE_COUNT; ++row) {
        // row is the vehicle's index: its column is the index modulo 12, and its row is the index
        // divided by 12.
        const int x = gap + static_cast<int>(row % columns) * cell_w, y = gap + static_cast<int>(row / columns) * cell_h;
        p.drawImage(x, y, canvas::to_qimage(skin::draw_vehicle_picture(row)));
        p.drawText(QRect(x, y + skin::VEHICLE_PICTURE_SIZE.height, skin::VEHICLE_PICTURE_SIZE.width, caption), Qt::AlignCenter,
                   QString::fromStdString(vehicle_catalogue()[row].display_name));
    }
    p.end();
    // A failed save is reported with the file name.
    EXPECT_TRUE(montage.save(QString::fromLocal8Bit(file), "PNG")) << file;
}

}  // namespace
}  // namespace vetrolet::test
