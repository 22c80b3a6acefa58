#include "app_fixture.h"

#include "platform/temp_folder.h"
#include "skin/picture_frame.h"
#include "skin/skin.h"
#include "ui/controls.h"
#include "ui/picture_file.h"

#include <QBuffer>
#include <QMouseEvent>

namespace vetrolet::test {
namespace {

using app::TForm1;
using ui::Picture;

// A picture of one colour, encoded by Qt's writer of `format`.
std::string picture_bytes(QSize size, QColor colour, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format)) throw std::runtime_error(std::string("cannot encode ") + format);
    return bytes.toStdString();
}

// Qt has no GIF writer: a 1 x 1 red GIF, byte by byte.
const std::string ONE_PIXEL_GIF(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    35);

std::string half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

class Strip : public AppTest {
protected:
    Picture* thumb(int n) { return control<Picture>(QStringLiteral("Image_thumb%1").arg(n).toUtf8().constData()); }
    Picture* piece(int slot, int k) {
        return control<Picture>(QStringLiteral("shadow%1_%2").arg(slot).arg(k).toUtf8().constData());
    }

    // Slot n shows a picture of `size` framed by its frame slot, and takes clicks.
    void expect_framed(int n, QSize size) {
        SCOPED_TRACE(n);
        ASSERT_EQ(thumb(n)->picture().size(), size);
        const skin::FramePlacement placement = skin::place_frame(thumb(n)->geometry(), size);
        for (int k = 1; k <= skin::FRAME_PIECES; ++k) {
            EXPECT_EQ(piece(n - 1, k)->geometry(), placement.pieces[static_cast<std::size_t>(k - 1)]) << "piece " << k;
            EXPECT_EQ(piece(n - 1, k)->picture(), skin::frame_template(k)) << "piece " << k;
        }
        EXPECT_TRUE(main().thumb_clickable(n));
        EXPECT_EQ(thumb(n)->cursor().shape(), Qt::PointingHandCursor);
    }

    // Slot n shows nothing, has no frame and takes no clicks.
    void expect_empty(int n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(thumb(n)->has_picture());
        for (int k = 1; k <= skin::FRAME_PIECES; ++k) {
            EXPECT_FALSE(piece(n - 1, k)->has_picture()) << "piece " << k;
            EXPECT_TRUE(piece(n - 1, k)->geometry().isEmpty()) << "piece " << k;
        }
        EXPECT_FALSE(main().thumb_clickable(n));
        EXPECT_EQ(thumb(n)->cursor().shape(), Qt::ArrowCursor);
    }

    std::vector<bool> arrows_shown() {
        return {shown("Image_arrow_up"), shown("Image_arrow_up2"), shown("Image_arrow_down"), shown("Image_arrow_down2")};
    }
};

TEST_F(Strip, TwoScreenshotsFillTheFirstTwoSlotsWithFramedPictures) {
    TestPackage package;
    package.screenshots = {{"jpg", picture_bytes({640, 480}, Qt::red, "JPEG")},
                        {"png", picture_bytes({60, 100}, Qt::blue, "PNG")}};
    start(package);
    expect_framed(1, {640, 480});
    expect_framed(2, {60, 100});
    EXPECT_EQ(thumb(2)->picture().pixel(30, 50), QColor(Qt::blue).rgb());
    // The 4:3 picture is scaled down into the slot; the small one keeps its size.
    EXPECT_EQ(thumb(1)->picture_rect(), QRect(0, 14, 115, 86));
    EXPECT_EQ(thumb(2)->picture_rect(), QRect(27, 7, 60, 100));
    expect_empty(3);
    expect_empty(4);
    EXPECT_EQ(arrows_shown(), std::vector<bool>(4, false));
    EXPECT_EQ(main().scroll_position(), 0);
}

TEST_F(Strip, OnlyTheDownArrowShowsWhenMoreThanFourScreenshotsWait) {
    const struct {
        int count;
        bool down;
    } cases[] = {{1, false}, {4, false}, {5, true}, {6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        TestPackage package;
        for (int i = 0; i < c.count; ++i) package.screenshots.push_back({"png", picture_bytes({10 + i, 20}, Qt::green, "PNG")});
        installer_.reset();
        start(package);
        EXPECT_EQ(arrows_shown(), (std::vector<bool>{false, false, c.down, c.down}));
        // The first four screenshots, in order.
        for (int n = 1; n <= std::min(c.count, 4); ++n) expect_framed(n, {10 + n - 1, 20});
    }
}

TEST_F(Strip, AHoveredDownArrowKeepsItsHoverLook) {
    TestPackage package;
    for (int i = 0; i < 6; ++i) package.screenshots.push_back({"png", picture_bytes({20, 20}, Qt::green, "PNG")});
    start(package);
    QWidget* plain = control<QWidget>("Image_arrow_down");
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), plain->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plain, &move);
    ASSERT_TRUE(main().hover_flag(TForm1::ArrowDown));
    main().scr_buttons_refresh();
    EXPECT_EQ(arrows_shown(), (std::vector<bool>{false, false, false, true}));
}

// A screenshot that cannot be shown leaves its slot empty; the others and start-up go on.
TEST_F(Strip, ABrokenScreenshotLeavesItsSlotEmpty) {
    const struct {
        const char* what;
        std::string extension;
        std::string bytes;
    } cases[] = {
        {"unknown extension", "tga", picture_bytes({30, 30}, Qt::red, "PNG")},
        {"corrupt picture", "png", "not a picture at all"},
        {"cut picture", "jpg", picture_bytes({300, 300}, Qt::red, "JPEG").substr(0, 100)},
        {"JPEG cut in half", "jpg", half(picture_bytes({300, 300}, Qt::red, "JPEG"))},
        {"empty file", "bmp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestPackage package;
        package.screenshots = {{"png", picture_bytes({40, 30}, Qt::red, "PNG")},
                            {c.extension, c.bytes},
                            {"bmp", picture_bytes({30, 40}, Qt::red, "BMP")}};
        installer_.reset();
        store_language("0");
        start(package);
        expect_framed(1, {40, 30});
        expect_empty(2);
        expect_framed(3, {30, 40});
        expect_empty(4);
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(exits_.empty());
        EXPECT_TRUE(messages_.empty());
    }
}

TEST_F(Strip, ASlotFollowsItsFileWhenTheStripIsLoadedAgain) {
    const std::string good = picture_bytes({50, 50}, Qt::red, "PNG");
    TestPackage package;
    package.screenshots = {{"png", good}, {"png", good}};
    start(package);
    write_file(private_temp_folder() / "1.png", "broken since");
    main().scr_refresh();
    expect_framed(1, {50, 50});
    expect_empty(2);
    write_file(private_temp_folder() / "1.png", picture_bytes({70, 35}, Qt::red, "PNG"));
    main().scr_refresh();
    expect_framed(2, {70, 35});
}

// ---------------------------------------------------------------------------------------------
// Picture loader

class PictureLoader : public ::testing::Test {
protected:
    PictureLoader() { application(); }
    TestFolder folder_;
};

TEST_F(PictureLoader, TheExtensionChoosesTheDecoder) {
    const struct {
        const char* name;
        std::string bytes;
        QSize size;
    } cases[] = {
        {"a.jpg", picture_bytes({12, 8}, Qt::red, "JPEG"), {12, 8}},
        {"b.JPEG", picture_bytes({12, 8}, Qt::red, "JPEG"), {12, 8}},
        {"c.Png", picture_bytes({7, 9}, Qt::red, "PNG"), {7, 9}},
        {"d.gif", ONE_PIXEL_GIF, {1, 1}},
        {"e.bmp", picture_bytes({5, 3}, Qt::red, "BMP"), {5, 3}},
        {"f.ico", picture_bytes({16, 16}, Qt::red, "ICO"), {16, 16}},
        {"bytes_after_the_end.jpg", picture_bytes({12, 8}, Qt::red, "JPEG") + "appended", {12, 8}},
    };
    for (const auto& c : cases) {
        write_file(folder_ / c.name, c.bytes);
        try {
            EXPECT_EQ(ui::load_picture(folder_ / c.name).size(), c.size) << c.name;
        } catch (const ui::PictureError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
    EXPECT_EQ(ui::load_picture(folder_ / "d.gif").pixel(0, 0), QColor(Qt::red).rgb());
}

TEST_F(PictureLoader, RefusesWhatItCannotDecodeNamingTheFile) {
    const std::string png = picture_bytes({8, 8}, Qt::red, "PNG");
    const struct {
        const char* name;
        std::string bytes;  // nothing is written when empty
        const char* reason;
    } cases[] = {
        {"unknown.tga", png, "no decoder for the extension \"tga\""},
        {"no_extension", png, "no decoder for the extension \"\""},
        {"missing.png", "", ""},
        {"corrupt.png", "PNG but not really", ""},
        {"png_inside.jpg", png, ""},  // the content does not overrule the extension
        {"cut_in_half.jpg", half(picture_bytes({300, 300}, Qt::red, "JPEG")), "the file is cut off"},
    };
    for (const auto& c : cases) {
        if (!c.bytes.empty()) write_file(folder_ / c.name, c.bytes);
        try {
            ui::load_picture(folder_ / c.name);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ui::PictureError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find((folder_ / c.name).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace vetrolet::test
