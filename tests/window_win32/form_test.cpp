// The Win32 forms and their controls, driven through real window messages.

#include "window_win32/win32_form.h"

#include "platform/path.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <string>
#include <vector>

namespace vetrolet::win32 {
namespace {

using window::PixelRect;
using window::PixelSize;

// GREEN is the fixture form's background, so a pixel that stays GREEN shows that no control
// painted there; RED and BLUE are the inks the tests look for against it.
constexpr canvas::Colour RED{255, 0, 0};
constexpr canvas::Colour GREEN{0, 160, 0};
constexpr canvas::Colour BLUE{0, 0, 255};

// Every pixel holds the same ARGB value, so any pixel of the shown picture can be checked against
// one known colour.
canvas::Bitmap solid(int width, int height, canvas::Colour colour) {
    canvas::Bitmap out(width, height);
    out.fill(colour.argb());
    return out;
}

// Handles the thread's messages for `ms` milliseconds or until `done` holds.
template <class Done>
bool pump_until(int ms, Done done) {
    // The deadline is fixed once, so each wait below lasts at most the time still left. If `done`
    // already holds on entry, nothing is pumped and the result is true.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // With no handles, this wakes when any message or input reaches the queue, or when the
        // time left runs out. The inner loop then drains every queued message before `done` is
        // checked again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

// The predicate never holds, so this always pumps for the full `ms`, letting timers and posted
// messages run.
void pump(int ms) {
    pump_until(ms, [] { return false; });
}

// Mouse messages carry client coordinates: x in the low word, y in the high word.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// SendMessageW is synchronous, so the form's handler, and any click callback it fires, has run by
// the time these return.
void press(HWND hwnd, int x, int y) { SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
void release(HWND hwnd, int x, int y) { SendMessageW(hwnd, WM_LBUTTONUP, 0, at(x, y)); }
void click(HWND hwnd, int x, int y) {
    press(hwnd, x, y);
    release(hwnd, x, y);
}

// Turns the packed ARGB pixel back into a Colour so it can be compared with the constants above.
canvas::Colour colour_at(const canvas::Bitmap& picture, int x, int y) {
    return canvas::Colour::from_argb(picture.pixel(x, y));
}

// A borderless form in the desktop's corner, shown.
class FormTest : public ::testing::Test {
protected:
    // Each test gets a fresh 200 x 150 borderless form at the desktop origin, filled GREEN and
    // shown, so client and rendered coordinates coincide.
    FormTest() : form("TFormTest", "Test", {200, 150}, window::Form::Border::None) {
        form.move_to({0, 0});
        form.set_colour(GREEN);
        form.show();
    }

    HWND window() const { return form.handle(); }

    // A picture that counts its clicks under `name`.
    window::Picture* counted(const std::string& name, const PixelRect& place) {
        window::Picture* picture = form.create_picture(name, place);
        // Each click appends the control's name, so the order of `clicks` shows which control took
        // each click.
        picture->on_click([this, name] { clicks.push_back(name); });
        return picture;
    }

    Win32Form form;
    std::vector<std::string> clicks;
};

TEST_F(FormTest, TheTopmostVisibleEnabledControlTakesTheClick) {
    window::Picture* lower = counted("lower", {0, 0, 100, 100});
    window::Picture* upper = counted("upper", {50, 50, 100, 100});

    // At (75, 75) both pictures overlap; `upper`, created later, lies on top and takes it. (10,
    // 10) lies only in `lower`.
    click(window(), 75, 75);
    click(window(), 10, 10);
    click(window(), 190, 140);  // the form itself
    EXPECT_EQ(clicks, (std::vector<std::string>{"upper", "lower"}));

    clicks.clear();
    // Hidden, `upper` lets the click through to `lower`. Disabled, it swallows the click and
    // records nothing. Once `lower` is brought to the front, `lower` wins again, giving two
    // "lower" entries.
    upper->hide();
    click(window(), 75, 75);
    upper->show();
    upper->set_enabled(false);
    click(window(), 75, 75);  // a disabled control takes it from everything beneath
    upper->set_enabled(true);
    lower->bring_to_front();
    click(window(), 75, 75);
    EXPECT_EQ(clicks, (std::vector<std::string>{"lower", "lower"}));

    // A control without handlers still keeps the mouse from what lies beneath.
    clicks.clear();
    // The cover lies over `lower` at (10, 10) and has no handler, yet `lower` records nothing.
    form.create_picture("cover", {0, 0, 40, 40});
    click(window(), 10, 10);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FormTest, APressedControlKeepsTheMouseUntilTheRelease) {
    window::Picture* picture = counted("picture", {20, 20, 50, 50});
    std::vector<window::MouseArgs> downs, moves;
    picture->on_mouse_down([&](const window::MouseArgs& args) { downs.push_back(args); });
    picture->on_mouse_move([&](const window::MouseArgs& args) { moves.push_back(args); });

    // The picture starts at (20, 20), so this press is (10, 5) in the picture's own coordinates.
    // The form takes the mouse capture.
    press(window(), 30, 25);
    EXPECT_EQ(GetCapture(), window());
    // Under the capture, the move at (150, 120) still reaches the picture as (130, 100), which is
    // outside its 50 x 50 place.
    SendMessageW(window(), WM_MOUSEMOVE, MK_LBUTTON, at(150, 120));
    release(window(), 150, 120);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(clicks.empty()) << "released outside: no click";

    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].x, 10);
    EXPECT_EQ(downs[0].y, 5);
    EXPECT_TRUE(downs[0].left_pressed);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 130);
    EXPECT_EQ(moves[0].y, 100);
    EXPECT_TRUE(moves[0].left_held);

    // Back inside before the release: a click.
    press(window(), 30, 25);
    SendMessageW(window(), WM_MOUSEMOVE, MK_LBUTTON, at(150, 120));
    // (40, 40) is (20, 20) inside the picture, so this release completes a click even after the
    // pointer went outside. The press counts as the second mouse-down.
    release(window(), 40, 40);
    EXPECT_EQ(clicks.size(), 1u);

    // A right press is a mouse-down but never a click.
    SendMessageW(window(), WM_RBUTTONDOWN, MK_RBUTTON, at(30, 30));
    SendMessageW(window(), WM_RBUTTONUP, 0, at(30, 30));
    EXPECT_EQ(clicks.size(), 1u);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_FALSE(downs[2].left_pressed);
}

TEST_F(FormTest, TheSecondPressOfADoubleClickIsAMouseDownWithoutClick) {
    window::Picture* picture = counted("picture", {0, 0, 50, 50});
    int downs = 0;
    picture->on_mouse_down([&](const window::MouseArgs&) { ++downs; });
    click(window(), 10, 10);
    // The system sends WM_LBUTTONDBLCLK instead of the second WM_LBUTTONDOWN. It counts as the
    // second mouse-down, and its release adds no click.
    SendMessageW(window(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(10, 10));
    release(window(), 10, 10);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(FormTest, ACheckBoxTogglesOnItsClickAndShowsItsState) {
    window::CheckBox* box = form.create_check_box("CheckBox1", {10, 10, 20, 20}, false);
    const canvas::Bitmap unchecked = form.render();
    click(window(), 15, 15);
    EXPECT_TRUE(box->checked());
    // Moving the pointer away keeps the hover look out of the comparison, so any pixels that
    // differ come from the check mark.
    SendMessageW(window(), WM_MOUSEMOVE, 0, at(150, 120));  // the pointer leaves it: no hover look
    const canvas::Bitmap checked = form.render();
    int differing = 0;
    // Only the box's 20 x 20 place, from (10, 10) to (30, 30), is compared.
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x) differing += unchecked.pixel(x, y) != checked.pixel(x, y);
    }
    EXPECT_GT(differing, 10);
    EXPECT_EQ(colour_at(checked, 50, 50), GREEN) << "painted inside its place only";

    // A press inside with a release outside does not toggle, so the box stays checked.
    press(window(), 15, 15);
    release(window(), 100, 100);
    EXPECT_TRUE(box->checked()) << "released outside: unchanged";
}

TEST_F(FormTest, PicturesAreFittedAsTheirFitSays) {
    struct Case {
        window::Picture::Fit fit;
        PixelSize picture;
        PixelRect expected;  // in the 40 x 40 control
    };
    // Fits traced in the 40 x 40 control. Center 10 x 20 gives x = (40 - 10) / 2 = 15 and y = (40
    // - 20) / 2 = 10. FitCenter 80 x 40 scales by 0.5 to 40 x 20 at y = 10. FitCenter 20 x 10
    // keeps its size, centred at (10, 15). Natural keeps its size at the corner; Stretch fills the
    // control.
    const Case cases[] = {
        {window::Picture::Fit::Natural, {10, 10}, {0, 0, 10, 10}},
        {window::Picture::Fit::Center, {10, 20}, {15, 10, 10, 20}},
        {window::Picture::Fit::Stretch, {10, 10}, {0, 0, 40, 40}},
        {window::Picture::Fit::FitCenter, {80, 40}, {0, 10, 40, 20}},
        {window::Picture::Fit::FitCenter, {20, 10}, {10, 15, 20, 10}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The trace shows the case's zero-based index; the name uses the index after the
        // increment, so the names run Image1, Image2 and so on.
        SCOPED_TRACE(n);
        window::Picture* picture = form.create_picture("Image" + std::to_string(++n), {100, 60, 40, 40}, c.fit);
        picture->set_picture(solid(c.picture.width, c.picture.height, BLUE));
        EXPECT_EQ(picture->picture_rect(), c.expected);
        const canvas::Bitmap shown = form.render();
        const PixelRect& r = c.expected;
        // One pixel inside the expected rectangle's top-left and bottom-right corners must be
        // BLUE, and one pixel just left of it and just above it must stay GREEN, when there is
        // room for such a pixel.
        EXPECT_EQ(colour_at(shown, 100 + r.x + 1, 60 + r.y + 1), BLUE);
        EXPECT_EQ(colour_at(shown, 100 + r.right() - 2, 60 + r.bottom() - 2), BLUE);
        if (r.x > 0) {
            EXPECT_EQ(colour_at(shown, 100 + r.x - 1, 60 + r.y + 1), GREEN);
        }
        if (r.y > 0) {
            EXPECT_EQ(colour_at(shown, 100 + r.x + 1, 60 + r.y - 1), GREEN);
        }
        // Each case uses the same place, so the previous picture is hidden before the next one is
        // rendered.
        picture->hide();
    }

    // A picture decoded small takes its file's place; a drawn one is drawn when first needed.
    window::Picture* small = form.create_picture("small", {0, 0, 40, 40}, window::Picture::Fit::Center);
    // The 5 x 5 bitmap is given a file size of 20 x 10, which is centred at ((40 - 20) / 2, (40 -
    // 10) / 2) = (10, 15). (29, 24) is that rectangle's last pixel, so RED there shows the small
    // bitmap drawn over the whole 20 x 10.
    small->set_picture(solid(5, 5, RED), {20, 10});
    EXPECT_EQ(small->picture_rect(), (PixelRect{10, 15, 20, 10}));
    EXPECT_EQ(colour_at(form.render(), 29, 24), RED);

    int drawn = 0;
    window::Picture* lazy = form.create_picture("lazy", {0, 100, 40, 40});
    // The callback has not run when the picture is set, though the picture already reports it has
    // one. After the first render it has run exactly once.
    lazy->set_picture([&] {
        ++drawn;
        return solid(8, 6, RED);
    });
    EXPECT_TRUE(lazy->has_picture());
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(lazy->file_size(), (PixelSize{8, 6}));
    form.render();
    EXPECT_EQ(drawn, 1);
    lazy->clear_picture();
    EXPECT_FALSE(lazy->has_picture());
    EXPECT_EQ(lazy->file_size(), PixelSize{});
}

// The pixels of `picture` in `area` that are mostly `colour`.
int inked(const canvas::Bitmap& picture, const PixelRect& area, canvas::Colour colour) {
    int count = 0;
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = area.x; x < area.right(); ++x) {
            const canvas::Colour c = colour_at(picture, x, y);
            // The sum of the absolute channel differences must be under 90. For example, (230, 20,
            // 20) against RED gives 25 + 20 + 20 = 65 and counts, while an edge pixel (200, 40,
            // 40) gives 135 and does not.
            count += std::abs(c.red - colour.red) + std::abs(c.green - colour.green) + std::abs(c.blue - colour.blue) < 90;
        }
    }
    return count;
}

TEST_F(FormTest, ALabelDrawsItsCaptionInItsColourWithinItsPlace) {
    // The lambda runs at once, so the font can be const.
    const canvas::Font font = [] {
        canvas::Font f;
        f.family = "Arial";
        f.pixel_size = 14;
        f.bold = true;
        return f;
    }();
    // The label is created with zero size at (10, 10) and auto-sizes to its caption.
    window::Label* label = form.create_label("Label1", {10, 10, 0, 0}, font, RED);
    label->set_caption("HHHH HHHH");
    const PixelRect place = label->place();
    EXPECT_EQ(place.width, label->text_width()) << "auto-sized to its caption";
    EXPECT_EQ(place.size(), form.text_size(font, "HHHH HHHH"));
    EXPECT_GT(place.width, 40);
    EXPECT_GE(place.height, 14);
    const canvas::Bitmap shown = form.render();
    EXPECT_GT(inked(shown, place, RED), 40);
    // The band from the label's bottom to the form's bottom, across the full width, must hold no
    // RED, so the text stays within its height.
    EXPECT_EQ(inked(shown, {0, place.bottom(), 200, 150 - place.bottom()}, RED), 0);

    // Fixed and too narrow: cut at its edge. Word-wrapped: the second word on a second line.
    label->set_auto_size(false);
    label->set_place({10, 10, 30, 60});
    // A width of 30 puts the right edge at x = 40, so no RED may appear from x = 40 on.
    EXPECT_EQ(inked(form.render(), {40, 0, 160, 150}, RED), 0);
    label->set_place({10, 10, place.width / 2 + 10, 60});
    label->set_word_wrap(true);
    // Limited to half the one-line width plus 10, the second "HHHH" cannot fit on the first line,
    // so the measured height is two lines. The band one line below the top must then hold the
    // second word's ink.
    const PixelSize wrapped = form.text_size(font, "HHHH HHHH", place.width / 2 + 10);
    EXPECT_EQ(wrapped.height, 2 * place.height);
    const canvas::Bitmap two_lines = form.render();
    EXPECT_GT(inked(two_lines, {10, 10 + place.height, place.width / 2 + 10, place.height}, RED), 20);

    label->set_colour(BLUE);
    // The new colour takes effect at the next render, so no RED is left anywhere.
    EXPECT_EQ(inked(form.render(), {0, 0, 200, 150}, RED), 0);
}

TEST_F(FormTest, TheEditKeepsCyrillicTextAndReportsTheMouse) {
    canvas::Font font;
    font.family = "MS Sans Serif";
    font.pixel_size = 11;
    // The caption crosses as UTF-8 on this side and UTF-16 in the native EDIT child, which is
    // found by its class below.
    window::Edit* edit = form.create_edit("Edit1", {10, 10, 150, 20}, font, "C:\\Игры\\GTA San Andreas");
    EXPECT_EQ(edit->text(), "C:\\Игры\\GTA San Andreas");
    HWND field = FindWindowExW(window(), nullptr, L"EDIT", nullptr);
    ASSERT_NE(field, nullptr);
    wchar_t text[64] = {};
    GetWindowTextW(field, text, 64);
    EXPECT_EQ(std::wstring(text), L"C:\\Игры\\GTA San Andreas");

    // Text set straight on the native field is what `text()` reports afterwards.
    SetWindowTextW(field, L"Ёлка");
    EXPECT_EQ(edit->text(), "Ёлка");

    int downs = 0, moves = 0;
    // The down is counted only when it carries the left button and x = 5, the field's own client
    // coordinate, so coordinates must pass through unchanged.
    edit->on_mouse_down([&](const window::MouseArgs& args) { downs += args.left_pressed && args.x == 5; });
    edit->on_mouse_move([&](const window::MouseArgs&) { ++moves; });
    SendMessageW(field, WM_MOUSEMOVE, 0, at(5, 5));
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    SendMessageW(field, WM_LBUTTONUP, 0, at(5, 5));
    EXPECT_EQ(downs, 1);
    EXPECT_GE(moves, 1);

    // The list's arrow takes the field's right end.
    edit->offer_list({"Один", "Два"}, [](int) {});
    RECT r{};
    GetWindowRect(field, &r);
    EXPECT_EQ(r.right - r.left, 150 - 16);
    edit->offer_list({}, nullptr);
    GetWindowRect(field, &r);
    EXPECT_EQ(r.right - r.left, 150);
}

TEST_F(FormTest, TheScrollBoxWheelMovesFifteenPixelsANotchOnlyWhenOn) {
    window::ScrollBox* on = form.create_scroll_box("ScrollBox1", {0, 0, 90, 100}, true);
    window::ScrollBox* off = form.create_scroll_box("ScrollBox2", {100, 0, 90, 100}, false);
    std::vector<std::string> tiles;
    for (window::ScrollBox* box : {on, off}) {
        // In each box the tall picture covers 0 to 400, and `low`, created later, lies on top of
        // it from y = 30 to 40.
        window::Picture* tall = box->create_picture("tall", {0, 0, 60, 400}, window::Picture::Fit::Natural);
        tall->on_click([&tiles, box] { tiles.push_back(box->name()); });
        window::Picture* low = box->create_picture("low", {0, 30, 60, 10}, window::Picture::Fit::Natural);
        low->on_click([&tiles] { tiles.push_back("low"); });
    }
    // Each box is a child window of its own; the asserts make sure the points hit the boxes, not
    // the form.
    HWND on_box = ChildWindowFromPoint(window(), {10, 50});
    HWND off_box = ChildWindowFromPoint(window(), {150, 50});
    ASSERT_NE(on_box, window());
    ASSERT_NE(off_box, window());
    const auto wheel = [](HWND box, int delta) {
        // The signed wheel delta rides in the high word of wParam. The lambda returns the vertical
        // scroll position after the message.
        SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
        return GetScrollPos(box, SB_VERT);
    };
    // -120 is one notch down, 15 pixels. The first -60 is held back and the second completes a
    // notch, giving 30. +240 goes up two notches to 0, and a further +120 stays clamped at 0. The
    // box that is off never moves.
    EXPECT_EQ(wheel(on_box, -120), 15);
    EXPECT_EQ(wheel(on_box, -60), 15) << "half a notch waits";
    EXPECT_EQ(wheel(on_box, -60), 30);
    EXPECT_EQ(wheel(on_box, 240), 0);
    EXPECT_EQ(wheel(on_box, 120), 0) << "not above the top";
    EXPECT_EQ(wheel(off_box, -120), 0);
    EXPECT_EQ(wheel(off_box, -480), 0);

    // Its controls stand in its scrolled coordinates.
    wheel(on_box, -120);
    wheel(on_box, -120);
    click(on_box, 10, 5);  // 35 in the box: the low picture
    click(on_box, 10, 25);  // 55: the tall one
    click(off_box, 10, 35);
    EXPECT_EQ(tiles, (std::vector<std::string>{"low", "ScrollBox1", "low"}));

    // Keys scroll the focused box.
    on->take_focus();
    EXPECT_EQ(GetFocus(), on_box);
    // The content is 400 high in a 100-high box, so End scrolls to the last position, 400 - 100 =
    // 300.
    SendMessageW(on_box, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(GetScrollPos(on_box, SB_VERT), 300);
}

TEST_F(FormTest, TabsShowThePageOfTheCurrentTab) {
    // Each of the 3 pages is backed by a scroll box named from the list; only the current page's
    // box is visible.
    window::Tabs* tabs = form.create_tabs("PageControl1", 3, {"ScrollBox1", "ScrollBox2", "ScrollBox3"}, true);
    int changes = 0;
    tabs->on_change([&] { ++changes; });
    tabs->set_caption(1, "Грузовики");
    EXPECT_EQ(tabs->current(), 0);
    EXPECT_EQ(tabs->page_box(1)->name(), "ScrollBox2");
    EXPECT_TRUE(tabs->page_box(0)->visible());
    EXPECT_FALSE(tabs->page_box(1)->visible());
    tabs->set_current(1);
    EXPECT_EQ(tabs->current(), 1);
    EXPECT_FALSE(tabs->page_box(0)->visible());
    EXPECT_TRUE(tabs->page_box(1)->visible());
    // Setting the tab already current does not fire `on_change` again, so the count stays at 1.
    // Index 3 is past the last page and yields nullptr.
    tabs->set_current(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tabs->page_box(3), nullptr);

    HWND control = FindWindowExW(window(), nullptr, WC_TABCONTROLW, nullptr);
    ASSERT_NE(control, nullptr);
    wchar_t caption[32] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = 32;
    // The native tab control holds the caption as UTF-16, and its client area fills the whole 200
    // x 150 form.
    SendMessageW(control, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(caption), L"Грузовики");
    RECT client{};
    GetClientRect(control, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
}

TEST_F(FormTest, TimersFireInTheMessageLoopUntilStopped) {
    window::Timer* timer = form.create_timer("Timer1");
    int ticks = 0;
    timer->on_timer([&] { ++ticks; });
    timer->set_interval(20);
    // Ticks arrive only as the pump dispatches the timer's messages. Up to 2 seconds are allowed
    // for three 20 ms ticks.
    EXPECT_TRUE(pump_until(2000, [&] { return ticks >= 3; }));
    // An interval of 0 stops the timer: 150 ms of pumping adds no tick.
    timer->set_interval(0);
    EXPECT_EQ(timer->interval(), 0);
    const int stopped = ticks;
    pump(150);
    EXPECT_EQ(ticks, stopped);

    // Set again to the interval it runs with, a timer keeps its time: a restart would put its
    // tick 600 ms after the second setting, 900 ms after the first.
    ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    timer->set_interval(600);
    pump(300);
    timer->set_interval(600);
    ASSERT_TRUE(pump_until(3000, [&] { return ticks >= 1; }));
    // The tick must come within 800 ms of the first setting: about 600 if the time was kept,
    // against 900 after a restart.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
}

// The form's tooltip window: an owned popup of the tooltip class.
HWND tooltip_of(HWND form) {
    // Tooltip windows are top-level, not children, so each top-level window of that class is
    // checked for this form as its owner.
    for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip != nullptr;
         tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
        if (GetWindow(tip, GW_OWNER) == form) return tip;
    }
    return nullptr;
}

// A tool exists only while the control is shown and has a non-empty tooltip. The tool's rectangle
// follows the control: moved to (50, 60) with a height of 30, its bottom is 90.
TEST_F(FormTest, ControlsWithATooltipHaveAToolWhileShown) {
    HWND tips = tooltip_of(window());
    ASSERT_NE(tips, nullptr);
    const auto tools = [tips] { return SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0); };
    window::Picture* picture = form.create_picture("Image1", {10, 10, 30, 30});
    EXPECT_EQ(tools(), 0);
    picture->set_tooltip("Подсказка");
    EXPECT_EQ(tools(), 1);
    picture->move_to(50, 60);
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    ASSERT_TRUE(SendMessageW(tips, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(tool.rect.left, 50);
    EXPECT_EQ(tool.rect.bottom, 90);
    picture->hide();
    EXPECT_EQ(tools(), 0);
    picture->show();
    picture->set_tooltip("");
    EXPECT_EQ(tools(), 0);
}

TEST_F(FormTest, ALayeredFormKeysOutItsColour) {
    // The form's colour becomes the colour key and the argument becomes the alpha. Changing either
    // afterwards updates both attributes, with both flags set.
    form.set_colour(canvas::Colour(128, 128, 128));
    form.set_layered(200);
    EXPECT_NE(GetWindowLongPtrW(window(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window(), &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(128, 128, 128));
    EXPECT_EQ(alpha, 200);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
    form.set_layered(40);
    form.set_colour(canvas::Colour(1, 2, 3));
    ASSERT_TRUE(GetLayeredWindowAttributes(window(), &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    EXPECT_EQ(alpha, 40);
    EXPECT_EQ(form.applied_opacity(), 40);
}

TEST(Win32FormWindow, TheClientAreaIsAsAskedAndPlacedByItsCorner) {
    // The asked size is the client area, with the Single border's frame added around it, and the
    // form stays hidden until it is shown.
    Win32Form form("TFormFramed", "Рамка", {300, 200}, window::Form::Border::Single);
    EXPECT_FALSE(form.visible()) << "hidden until shown";
    RECT client{};
    GetClientRect(form.handle(), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_NE(GetWindowLongPtrW(form.handle(), GWL_STYLE) & WS_CAPTION, 0);
    form.move_to({120, 90});
    EXPECT_EQ(form.position(), (window::PixelPoint{120, 90}));
    form.set_client_size({250, 180});
    GetClientRect(form.handle(), &client);
    EXPECT_EQ(client.right, 250);
    EXPECT_EQ(client.bottom, 180);
    // The render is exactly the client size.
    EXPECT_EQ(form.render().size(), (canvas::Size{250, 180}));
    wchar_t caption[16] = {};
    GetWindowTextW(form.handle(), caption, 16);
    EXPECT_EQ(std::wstring(caption), L"Рамка");
}

TEST(Win32FormWindow, CloseHidesAfterTheHandlerAndShowingIsReported) {
    Win32Form form("TFormClosed", "Closed", {100, 100}, window::Form::Border::Single);
    std::vector<std::string> events;
    form.on_visibility([&](bool shown) { events.push_back(shown ? "shown" : "hidden"); });
    // The close handler runs while the form is still visible; the form is then hidden but not
    // destroyed, and the visibility callback reports the hiding last.
    form.on_close([&] { events.push_back(form.visible() ? "close while visible" : "close while hidden"); });
    int painted = 0;
    form.after_first_paint([&] { ++painted; });
    form.show();
    // UpdateWindow paints synchronously, yet the callback waits for the pump, so it runs after the
    // painting. A second show and paint does not run it again.
    UpdateWindow(form.handle());
    EXPECT_EQ(painted, 0) << "after the painting, not in it";
    EXPECT_TRUE(pump_until(2000, [&] { return painted == 1; }));
    SendMessageW(form.handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(form.handle()));
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "close while visible", "hidden"}));
    InvalidateRect(form.handle(), nullptr, FALSE);
    form.show();
    UpdateWindow(form.handle());
    pump(50);
    EXPECT_EQ(painted, 1) << "once only";
}

TEST(Win32FormWindow, AModalFormDisablesTheOthersWhileItShows) {
    Win32Form main("TFormMain", "Main", {100, 100}, window::Form::Border::None);
    Win32Form dialog("TFormDialog", "Dialog", {100, 100}, window::Form::Border::Single);
    main.show();
    // While the modal dialog shows, the other form is disabled; hiding the dialog enables it
    // again.
    dialog.set_modal(true);
    dialog.show();
    EXPECT_FALSE(IsWindowEnabled(main.handle()));
    EXPECT_TRUE(IsWindowEnabled(dialog.handle()));
    dialog.hide();
    EXPECT_TRUE(IsWindowEnabled(main.handle()));
    dialog.set_stay_on_top(true);
    EXPECT_NE(GetWindowLongPtrW(dialog.handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

}  // namespace
}  // namespace vetrolet::win32
