#include "app_fixture.h"

#include "window_logic/prepared_package.h"
#include "game/vehicles.h"
#include "platform/temp_folder.h"
#include "canvas/qt/qt_canvas.h"
#include "skin/vehicle_pictures.h"

namespace vetrolet::test {
namespace {

// The window tests' folders and settings, without the windows.
class PreparedPackageTest : public AppTest {};

// What the other thread prepares is what the window would have made itself: the screenshots'
// files, the first ones fitted into a slot as the strip decodes them (a broken one empty), the
// rest left to the strip.
TEST_F(PreparedPackageTest, WritesTheScreenshotsAndFitsTheFirstOnes) {
    TestPackage package;
    package.screenshots = {{"png", picture_bytes({230, 115}, Qt::red, "PNG")},
                           {"png", "no picture"},
                           {"png", picture_bytes({20, 40}, Qt::blue, "PNG")},
                           {"png", picture_bytes({500, 100}, Qt::green, "PNG")}};
    const std::filesystem::path file = folder_ / "installer.exe";
    write_installer(file, package);

    const forms::PreparedPackage prepared = forms::prepare_package(file, {115, 115}, 2);
    EXPECT_EQ(prepared.package.header.screenshot_count, 4);
    ASSERT_EQ(prepared.screenshot_files, (std::vector<std::string>{"0.png", "1.png", "2.png", "3.png"}));
    for (std::size_t i = 0; i < package.screenshots.size(); ++i) {
        EXPECT_EQ(read_file(private_temp_folder() / prepared.screenshot_files[i]), package.screenshots[i].second) << i;
    }
    ASSERT_EQ(prepared.thumbnails.size(), 2u);
    ASSERT_TRUE(prepared.thumbnails[0]);
    EXPECT_EQ(canvas::to_qimage(prepared.thumbnails[0]->picture).size(), QSize(230, 115).scaled(115, 115, Qt::KeepAspectRatio));
    EXPECT_EQ(prepared.thumbnails[0]->file_size, (window::PixelSize{230, 115}));
    EXPECT_EQ(canvas::to_qimage(prepared.thumbnails[0]->picture).pixelColor(50, 20), QColor(Qt::red));
    EXPECT_FALSE(prepared.thumbnails[1]);
}

// The picture of the vehicle shown first is drawn ahead too: the package's vehicle in an
// installer and an uninstaller; none for a mod that replaces no vehicle or names none of the
// catalogue.
TEST_F(PreparedPackageTest, DrawsThePictureOfTheVehicleShownFirst) {
    struct Case {
        std::uint8_t mode;
        std::string vehicle;
        std::string shown;
    };
    const Case cases[] = {{1, "Rhino", "Rhino"}, {2, "Sadler", "Sadler"}, {1, "", ""},
                          {1, "No such vehicle", "No such vehicle"}};
    for (const Case& c : cases) {
        TestPackage package;
        package.mode = c.mode;
        package.vehicle = c.vehicle;
        const std::filesystem::path file = folder_ / "installer.exe";
        write_installer(file, package);
        const forms::PreparedPackage prepared = forms::prepare_package(file, {115, 115}, 4);
        EXPECT_EQ(forms::first_shown_vehicle(prepared.package.header), c.shown) << c.vehicle;
        EXPECT_TRUE(prepared.thumbnails.empty());
        const int row = vehicle_index(c.shown);
        if (row < 0) {
            EXPECT_TRUE(prepared.vehicle_picture.empty()) << c.vehicle;
        } else {
            EXPECT_EQ(canvas::to_qimage(prepared.vehicle_picture), canvas::to_qimage(skin::draw_vehicle_picture(static_cast<std::size_t>(row)))) << c.vehicle;
        }
    }
}

}  // namespace
}  // namespace vetrolet::test
