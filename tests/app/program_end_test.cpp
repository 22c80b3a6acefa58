#include "app_fixture.h"

#include "platform/temp_folder.h"

#include <functional>

namespace vetrolet::test {
namespace {

namespace fs = std::filesystem;

class ProgramEnd : public AppTest {};

// The screenshots a run wrote to the private temporary folder go when it ends, whichever way it
// ends. What other programs keep there stays: the toolbar program opened by the desktop, a file
// of another program, and a screenshot that another installer started meanwhile wrote again
// under the same name.
TEST_F(ProgramEnd, TheScreenshotsOfTheRunGoWhenItEnds) {
    const struct {
        const char* how;
        const char* language;  // stored before the start; none: the chooser asks first
        std::function<void()> end;
        int status;
    } cases[] = {
        {"the exit button's fade-out", "1", [this] { press("Image_exit_en"); }, 1},
        {"closing the language chooser", nullptr, [this] { installer_->language_form().close(); }, 0},
        {"closing the main window from the window system", "0", [this] { main().close(); }, 0},
    };
    TestPackage package;
    package.screenshots = {{"png", picture_bytes({40, 30}, Qt::red, "PNG")},
                           {"jpg", picture_bytes({30, 40}, Qt::green, "JPEG")},
                           {"png", picture_bytes({20, 20}, Qt::blue, "PNG")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        installer_.reset();
        exits_.clear();
        fs::remove(settings_.file());
        if (c.language != nullptr) store_language(c.language);
        const fs::path temp = private_temp_folder();
        write_file(temp / "toolbar.exe", "toolbar");
        write_file(temp / "other-program.tmp", "other");

        start(package);
        for (const char* name : {"0.png", "1.jpg", "2.png"}) EXPECT_TRUE(fs::is_regular_file(temp / name)) << name;
        write_file(temp / "2.png", "another installer's screenshot");
        c.end();
        ASSERT_TRUE(wait_for([&] { return !exits_.empty(); }, 3000));

        EXPECT_EQ(exits_, std::vector<int>{c.status});
        EXPECT_FALSE(fs::exists(temp / "0.png"));
        EXPECT_FALSE(fs::exists(temp / "1.jpg"));
        EXPECT_EQ(read_file(temp / "2.png"), "another installer's screenshot");
        EXPECT_EQ(read_file(temp / "toolbar.exe"), "toolbar");
        EXPECT_EQ(read_file(temp / "other-program.tmp"), "other");
    }
}

}  // namespace
}  // namespace vetrolet::test
