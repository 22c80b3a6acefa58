/*
 * Checks the main window's screenshot strip. The strip has four thumbnail slots, each framed by
 * piece widgets, with up and down arrows for scrolling when there are more than four screenshots.
 * Pressing a slot opens one of two preview windows, which cross-fade. Strip starts the app from a
 * TestPackage of screenshot bytes and finds controls by object name. Previews adds helpers that
 * run a fade without waiting on real time, by calling a timer's handler until the timer's interval
 * drops to zero. PictureLoader calls ui::load_picture and ui::load_picture_to_fit directly on
 * files written to a temporary folder.
 */
#include "app_fixture.h"

#include "canvas/qt/qt_canvas.h"
#include "platform/temp_folder.h"
#include "skin/picture_frame.h"
#include "skin/skin.h"
#include "ui/controls.h"
#include "ui/picture_file.h"
#include "ui/qt_preview_form.h"
#include "window_logic/screenshot_strip.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace vetrolet::test {
namespace {

using app::TForm1;
using ui::Picture;

// Qt has no GIF writer: a 1 x 1 red GIF, byte by byte.
const std::string ONE_PIXEL_GIF(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    35);

// Keeps the first size / 2 bytes (a 35-byte file keeps 17), so a valid picture becomes one that is
// cut off.
std::string half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

// Converts a Qt rectangle to skin::PixelRect field by field, so skin::place_frame can work on
// widget geometry.
skin::PixelRect to_pixel_rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect to_qrect(const skin::PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

// The picture that a preview shows, as its widget holds it.
QSize shown_size(const ui::QtPreviewForm& preview) {
    // widget_of gives the widget behind the preview's screenshot control, and the cast treats it
    // as a Picture. The result is the size of the decoded picture, not the size of the widget.
    return static_cast<const Picture*>(ui::QtPreviewForm::widget_of(preview.screenshot()))->picture().size();
}

class Strip : public AppTest {
protected:
    // Slots are named from 1, "Image_thumb1" to "Image_thumb4".
    Picture* thumb(int n) { return control<Picture>(QStringLiteral("Image_thumb%1").arg(n).toUtf8().constData()); }
    // Frame pieces are named "shadow<slot>_<k>" with slot counted from 0, so thumb n uses piece(n
    // - 1, k).
    Picture* piece(int slot, int k) {
        return control<Picture>(QStringLiteral("shadow%1_%2").arg(slot).arg(k).toUtf8().constData());
    }

    // Slot n shows a picture whose file holds `size`, decoded at the size it is shown at, framed
    // by its frame slot, and takes clicks.
    void expect_framed(int n, QSize size) {
        SCOPED_TRACE(n);
        // ASSERT stops the check here, because the frame placement below depends on this file
        // size.
        ASSERT_EQ(thumb(n)->file_size(), size);
        // The decoded picture is exactly as large as its drawing rectangle, so nothing is scaled
        // again when it is painted.
        EXPECT_EQ(thumb(n)->picture().size(), thumb(n)->picture_rect().size());
        // The expected placement comes from skin::place_frame, so each piece widget is compared
        // with what it computes rather than with fixed numbers.
        const skin::FramePlacement placement =
            skin::place_frame(to_pixel_rect(thumb(n)->geometry()), canvas::Size{size.width(), size.height()});
        for (int k = 1; k <= skin::FRAME_PIECES; ++k) {
            // The placement array counts from 0, while k counts from 1.
            EXPECT_EQ(piece(n - 1, k)->geometry(), to_qrect(placement.pieces[static_cast<std::size_t>(k - 1)])) << "piece " << k;
            EXPECT_EQ(piece(n - 1, k)->picture(), canvas::to_qimage(skin::frame_template(k))) << "piece " << k;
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
            // An empty slot's pieces must also have empty geometry, not just no picture.
            EXPECT_TRUE(piece(n - 1, k)->geometry().isEmpty()) << "piece " << k;
        }
        EXPECT_FALSE(main().thumb_clickable(n));
        EXPECT_EQ(thumb(n)->cursor().shape(), Qt::ArrowCursor);
    }

    // Returns the arrows in this order: plain up, hover up, plain down, hover down. Every expected
    // vector in these tests uses the same order.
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
    // The slot is 115 by 115. The 640 by 480 picture scales to 115 by 86 (480 * 115 / 640 = 86.25)
    // and is centred at y = (115 - 86) / 2 = 14. The 60 by 100 picture is centred at x = (115 -
    // 60) / 2 = 27 and y = (115 - 100) / 2 = 7.
    EXPECT_EQ(thumb(2)->picture_rect(), QRect(27, 7, 60, 100));
    expect_empty(3);
    expect_empty(4);
    // Two screenshots fit in the strip, so no arrow widget is shown and the strip stays at
    // position 0.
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
        // Screenshot i is 10 + i pixels wide, so each slot can be matched to its file by size.
        for (int i = 0; i < c.count; ++i) package.screenshots.push_back({"png", picture_bytes({10 + i, 20}, Qt::green, "PNG")});
        // Drops the previous case's installer, so every count starts from a new app.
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
    // A move with no button held, at local point (2, 2), with the matching global position.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), plain->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plain, &move);
    ASSERT_TRUE(main().hover_flag(TForm1::ArrowDown));
    // Recomputes which arrows show. With the down hover flag set, only the hover image of the down
    // arrow stays visible.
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
        // The third screenshot still goes to slot 3: slots follow the position of their file, and
        // a broken file does not move the later ones up.
        expect_framed(3, {30, 40});
        expect_empty(4);
        EXPECT_TRUE(main().isVisible());
        // A broken screenshot causes no exit and no message box; it only leaves its slot empty.
        EXPECT_TRUE(exits_.empty());
        EXPECT_TRUE(messages_.empty());
    }
}

TEST_F(Strip, ASlotFollowsItsFileWhenTheStripIsLoadedAgain) {
    const std::string good = picture_bytes({50, 50}, Qt::red, "PNG");
    TestPackage package;
    package.screenshots = {{"png", good}, {"png", good}};
    start(package);
    // The second screenshot is stored as "1.png", so this overwrites it on disk. scr_refresh then
    // decodes the files again.
    write_file(private_temp_folder() / "1.png", "broken since");
    main().scr_refresh();
    expect_framed(1, {50, 50});
    expect_empty(2);
    // Writing a valid 70 by 35 picture to the same file and refreshing brings slot 2 back, framed
    // at the new size.
    write_file(private_temp_folder() / "1.png", picture_bytes({70, 35}, Qt::red, "PNG"));
    main().scr_refresh();
    expect_framed(2, {70, 35});
}

// ---------------------------------------------------------------------------------------------
// Scrolling and the previews

class Previews : public Strip {
protected:
    // `count` screenshots, screenshot i of 10 + i by 20 pixels, in `language`.
    void start_with(int count, int language = 0) {
        TestPackage package;
        // Screenshot i is 10 + i by 20 with a red channel of 20 * i, so both the size and the
        // colour tell screenshots apart.
        for (int i = 0; i < count; ++i) package.screenshots.push_back({"png", picture_bytes({10 + i, 20}, QColor(20 * i, 0, 0), "PNG")});
        store_language(std::to_string(language));
        start(package);
    }
    ui::QtPreviewForm& first() { return installer_->first_preview(); }
    ui::QtPreviewForm& second() { return installer_->second_preview(); }
    ui::Timer* timer(const char* name) { return main().findChild<ui::Timer*>(name); }
    // Runs a preview's fade by hand until its timer stops; the number of ticks.
    int fade(ui::QtPreviewForm& preview) {
        // The preview is identified by address, which picks its timer and the
        // SetTransparent_center slot that steps its fade.
        const bool is_first = &preview == &first();
        ui::Timer* t = timer(is_first ? "Timer_center1" : "Timer_center2");
        int ticks = 0;
        // The cap of 100 ticks stops a fade that never ends from hanging the test. The returned
        // count lets tests check the length of a fade.
        while (t->interval() != 0 && ticks < 100) {
            // Calls the timer handler directly: one fade step per call.
            is_first ? main().strip().SetTransparent_center1() : main().strip().SetTransparent_center2();
            ++ticks;
        }
        return ticks;
    }
    std::vector<QSize> strip_sizes() {
        std::vector<QSize> sizes;
        for (int n = 1; n <= 4; ++n) sizes.push_back(thumb(n)->file_size());
        return sizes;
    }
};

TEST_F(Previews, ThreeScreenshotsShowNoArrowsAndTheEmptySlotOpensNothing) {
    start_with(3);
    EXPECT_EQ(arrows_shown(), std::vector<bool>(4, false));
    expect_empty(4);
    // press returns the name of the control that took the press. The empty slot takes it but opens
    // no preview.
    EXPECT_EQ(press("Image_thumb4"), "Image_thumb4");
    EXPECT_FALSE(first().isVisible());
    EXPECT_FALSE(second().isVisible());
    EXPECT_FALSE(main().strip().preview_fading());
}

// At position p the slots show screenshots p to p + 3, so their widths are 10 + p to 13 + p. With
// six screenshots, position 2 is the last.
TEST_F(Previews, SixScreenshotsScrollOneByOneBetweenTheEnds) {
    start_with(6);
    EXPECT_EQ(arrows_shown(), (std::vector<bool>{false, false, true, true}));
    // The plain arrow gives way to its hover image, which takes the press.
    EXPECT_EQ(press("Image_arrow_down"), "Image_arrow_down2");
    EXPECT_EQ(main().scroll_position(), 1);
    EXPECT_EQ(strip_sizes(), (std::vector<QSize>{{11, 20}, {12, 20}, {13, 20}, {14, 20}}));
    // The down arrow is under the pointer, so only its hover image is shown. Both up images appear
    // once the strip has moved off position 0.
    EXPECT_EQ(arrows_shown(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(press("Image_arrow_down2"), "Image_arrow_down2");
    EXPECT_EQ(main().scroll_position(), 2);
    EXPECT_EQ(strip_sizes(), (std::vector<QSize>{{12, 20}, {13, 20}, {14, 20}, {15, 20}}));
    // At position 2 there is nothing further down, so both down images hide.
    EXPECT_EQ(arrows_shown(), (std::vector<bool>{true, true, false, false}));
    for (int n = 1; n <= 4; ++n) expect_framed(n, {10 + 2 + n - 1, 20});
    // Down at the end goes nowhere, even when asked directly.
    main().strip().Image_arrow_downMouseDown();
    EXPECT_EQ(main().scroll_position(), 2);
    EXPECT_EQ(press("Image_arrow_up"), "Image_arrow_up2");
    EXPECT_EQ(main().scroll_position(), 1);
    // A move over the slot next to the arrows gives the hovered arrow its plain look back.
    mouse_move(&main(), thumb(1)->geometry().center());
    EXPECT_TRUE(shown("Image_arrow_up"));
    EXPECT_FALSE(main().hover_flag(app::TForm1::ArrowUp));
}

// The down arrow hides under the pointer at the end of the strip; pressing up brings it back in
// its plain look, and only the up arrow, under the pointer, shows its hover look.
TEST_F(Previews, AnArrowThatComesBackShowsItsPlainLook) {
    start_with(6);
    press("Image_arrow_down");
    EXPECT_EQ(press("Image_arrow_down2"), "Image_arrow_down2");
    ASSERT_EQ(main().scroll_position(), 2);
    EXPECT_EQ(arrows_shown(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(press("Image_arrow_up"), "Image_arrow_up2");
    EXPECT_EQ(main().scroll_position(), 1);
    // The up arrow is under the pointer and shows only its hover image. Both down images come
    // back.
    EXPECT_EQ(arrows_shown(), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(main().hover_flag(app::TForm1::ArrowUp));
    EXPECT_FALSE(main().hover_flag(app::TForm1::ArrowDown));
    // A pointer that reaches the down arrow around the slots, out of the window, crosses nothing
    // that clears the up arrow's mark: the press on the down arrow does.
    EXPECT_EQ(press("Image_arrow_down"), "Image_arrow_down2");
    EXPECT_EQ(main().scroll_position(), 2);
    EXPECT_EQ(arrows_shown(), (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(main().hover_flag(app::TForm1::ArrowUp));
}

TEST_F(Previews, OpenCrossFadeAndCloseInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        start_with(3, language);
        // The close button names carry "_ru" for language 0 and "_en" for language 1.
        const QString suffix = language == 0 ? "_ru" : "_en";
        // The first preview ever opened is the second window, at the main window's place.
        EXPECT_EQ(press("Image_thumb1"), "Image_thumb1");
        EXPECT_TRUE(second().isVisible());
        EXPECT_FALSE(first().isVisible());
        EXPECT_EQ(second().pos(), main().pos());
        // The fade-in starts at opacity 15 with a 25 ms timer. The 16 ticks checked below bring it
        // to 255.
        EXPECT_EQ(second().applied_opacity(), 15);
        EXPECT_EQ(timer("Timer_center2")->interval(), 25);
        EXPECT_EQ(shown_size(second()), QSize(10, 20));
        // The toggle reads true after this first opening; it tells which window the next preview
        // uses.
        EXPECT_TRUE(main().strip().preview_toggle());
        // A click during the fade is ignored.
        press("Image_thumb2");
        EXPECT_FALSE(first().isVisible());
        EXPECT_TRUE(main().strip().preview_toggle());
        EXPECT_EQ(fade(second()), 16);
        EXPECT_EQ(second().applied_opacity(), 255);

        // The next screenshot fades in over it in the other window, which then closes.
        press("Image_thumb2");
        EXPECT_TRUE(first().isVisible());
        EXPECT_EQ(shown_size(first()), QSize(11, 20));
        // One step of the first window's fade. The second window stays visible underneath until
        // the fade ends, and only then closes.
        main().strip().SetTransparent_center1();
        EXPECT_TRUE(second().isVisible());
        fade(first());
        EXPECT_TRUE(first().isVisible());
        EXPECT_FALSE(second().isVisible());

        // The close button of the language fades it out.
        EXPECT_EQ(press(("Image_close" + suffix).toUtf8().constData(), &first()), "Image_close2" + suffix);
        // Closing starts a fade-out with step -16. It takes 15 ticks, then hides the window and
        // leaves its opacity back at 15.
        EXPECT_EQ(first().preview_step(), -16);
        EXPECT_EQ(fade(first()), 15);
        EXPECT_FALSE(first().isVisible());
        EXPECT_EQ(first().applied_opacity(), 15);
        // With none open, the toggle chooses: after two openings, the second window again.
        EXPECT_FALSE(main().strip().preview_toggle());
        press("Image_thumb3");
        EXPECT_TRUE(second().isVisible());
        EXPECT_EQ(shown_size(second()), QSize(12, 20));
        EXPECT_EQ(second().preview_step(), 16);
        // Drops this installer, so the next language starts with a new app.
        installer_.reset();
    }
}

TEST_F(Previews, ALargeScreenshotIsDecodedSmallInTheStripAndWholeInThePreview) {
    TestPackage package;
    // Left half red, right half blue: the slot shows both halves, scaled down, not a corner.
    QImage halves(1024, 768, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(512, 0, 512, 768, Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes JPEG through a QBuffer into memory at quality 90. The resulting bytes become the
    // screenshot file.
    halves.save(&buffer, "JPEG", 90);
    package.screenshots = {{"jpg", bytes.toStdString()}};
    store_language("0");
    start(package);
    expect_framed(1, {1024, 768});
    // 1024 by 768 scales to 115 by 86 (768 * 115 / 1024 = 86.25), the same box as the slot.
    EXPECT_EQ(thumb(1)->picture().size(), QSize(115, 86));
    EXPECT_EQ(thumb(1)->picture_rect(), QRect(0, 14, 115, 86));
    const QImage shown = thumb(1)->picture();
    // One point in each half of the slot shows its colour, which proves the whole picture was
    // scaled down rather than cropped.
    EXPECT_GT(qRed(shown.pixel(20, 43)), 200);
    EXPECT_GT(qBlue(shown.pixel(95, 43)), 200);
    press("Image_thumb1");
    // The preview decodes the file at its full size, not at the slot's size.
    EXPECT_EQ(shown_size(second()), QSize(1024, 768));
    fade(second());

    // A screenshot file gone since the strip was filled opens nothing.
    std::filesystem::remove(private_temp_folder() / "0.jpg");
    press("Image_close_ru", &second());
    fade(second());
    press("Image_thumb1");
    EXPECT_FALSE(first().isVisible());
    EXPECT_FALSE(second().isVisible());
}

TEST_F(Previews, ACloseBeforeTheFirstStepOfTheFadeEndsIt) {
    start_with(2);
    press("Image_thumb1");
    press("Image_close_ru", &second());
    // A close pressed while the fade-in has not taken a step ends on the first tick, with the
    // window hidden and no fade left running.
    EXPECT_EQ(fade(second()), 1);
    EXPECT_FALSE(second().isVisible());
    EXPECT_FALSE(main().strip().preview_fading());
}

TEST_F(Previews, TheCloseHoverLookReturnsOverTheBackground) {
    start_with(1, 1);
    press("Image_thumb1");
    fade(second());
    // Point (760, 20) falls on the close control: its plain image hides and the hover mark is set.
    // Moving to (400, 300), over the background, undoes both.
    mouse_move(&second(), {760, 20});
    EXPECT_FALSE(second().close_plain(1)->visible());
    EXPECT_TRUE(second().close_hover_mark());
    mouse_move(&second(), {400, 300});
    EXPECT_TRUE(second().close_plain(1)->visible());
    EXPECT_FALSE(second().close_hover_mark());
}

TEST_F(Previews, DraggingAPreviewMovesTheMainWindowAndBothPreviews) {
    start_with(2);
    press("Image_thumb1");
    fade(second());
    const QPoint window = main().pos();
    const QPoint other = first().pos();
    // Point (100, 100) of the preview is its border image "Image1", which starts the drag.
    QWidget* border = second().childAt(100, 100);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->objectName(), "Image1");
    QTest::mousePress(border, Qt::LeftButton, Qt::NoModifier, border->mapFrom(&second(), QPoint(100, 100)));
    // Moves the pointer by (30, -10) with the left button held.
    mouse_move(&second(), {130, 90}, Qt::LeftButton);
    QTest::mouseRelease(border, Qt::LeftButton, Qt::NoModifier, border->mapFrom(&second(), QPoint(130, 90)));
    // The main window and both previews move by the same offset, and the second preview stays at
    // the main window's place.
    EXPECT_EQ(main().pos(), window + QPoint(30, -10));
    EXPECT_EQ(second().pos(), main().pos());
    EXPECT_EQ(first().pos(), other + QPoint(30, -10));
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
    // The decoded GIF pixel is red.
    EXPECT_EQ(ui::load_picture(folder_ / "d.gif").pixel(0, 0), QColor(Qt::red).rgb());
}

TEST_F(PictureLoader, FitsAPictureIntoABoxKeepingTheSizeOfItsFile) {
    const struct {
        const char* name;
        std::string bytes;
        QSize box, decoded, file;
    } cases[] = {
        {"wide.jpg", picture_bytes({800, 600}, Qt::red, "JPEG"), {115, 115}, {115, 86}, {800, 600}},
        {"tall.jpg", picture_bytes({300, 900}, Qt::red, "JPEG"), {115, 115}, {38, 115}, {300, 900}},
        {"wide.png", picture_bytes({400, 100}, Qt::red, "PNG"), {115, 115}, {115, 28}, {400, 100}},
        {"fits.jpg", picture_bytes({100, 60}, Qt::red, "JPEG"), {115, 115}, {100, 60}, {100, 60}},
        {"one_line.png", picture_bytes({2000, 1}, Qt::red, "PNG"), {115, 115}, {115, 1}, {2000, 1}},
    };
    for (const auto& c : cases) {
        write_file(folder_ / c.name, c.bytes);
        try {
            const ui::FittedPicture fitted = ui::load_picture_to_fit(folder_ / c.name, c.box);
            EXPECT_EQ(fitted.picture.size(), c.decoded) << c.name;
            EXPECT_EQ(fitted.file_size, c.file) << c.name;
            // The top-middle pixel must still be red after decoding.
            EXPECT_GE(qRed(fitted.picture.pixel(fitted.picture.width() / 2, 0)), 250) << c.name;
        } catch (const ui::PictureError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
    // Scaled in the decoder, a cut-off file is still refused.
    write_file(folder_ / "cut.jpg", half(picture_bytes({800, 600}, Qt::red, "JPEG")));
    EXPECT_THROW(ui::load_picture_to_fit(folder_ / "cut.jpg", {115, 115}), ui::PictureError);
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
            // The message must contain the file's full path.
            EXPECT_NE(message.find((folder_ / c.name).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace vetrolet::test
