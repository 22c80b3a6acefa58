#pragma once

// The window layer: what the windows' logic asks of a window system, in the manner of the
// program's designs. A form is a top-level window whose controls stand at fixed client places
// and are painted in the order they were created (a later control over an earlier one). Every
// control carries its design name, which the tests and the window's description use. Its events
// are handlers that the logic sets; a control without a handler ignores the event, as a design
// control without an event does. Texts are UTF-8; pictures are the canvas's bitmaps; places are
// whole pixels in the client area of the control's form (or of its scroll box).
//
// Two layers implement it: Qt Widgets on Linux (src/ui) and Win32 on Windows (src/window_win32).

#include "canvas/canvas.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::window {

struct PixelPoint {
    int x = 0, y = 0;
    friend constexpr bool operator==(PixelPoint, PixelPoint) = default;
};

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(PixelSize, PixelSize) = default;
};

// A rectangle of whole pixels; right() and bottom() are the first pixels outside it.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool contains(PixelPoint p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    constexpr bool contains(const PixelRect& r) const {
        return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
    }
    constexpr PixelPoint top_left() const { return {x, y}; }
    constexpr PixelSize size() const { return {width, height}; }
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The mouse at an event, in the receiving control's own coordinates.
struct MouseArgs {
    int x = 0;
    int y = 0;
    bool left_pressed = false;  // mouse-down: the button that went down is the left one
    bool left_held = false;     // mouse-move: the left button is held
};

enum class Cursor { Arrow, Hand };

using ClickHandler = std::function<void()>;
using MouseHandler = std::function<void(const MouseArgs&)>;

// What every control has.
class Control {
public:
    virtual ~Control() = default;

    virtual const std::string& name() const = 0;

    // Shown unless hidden; a shown control of a hidden form is shown as far as its form goes.
    virtual void set_visible(bool visible) = 0;
    virtual bool visible() const = 0;
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // A disabled control takes no mouse input, and keeps it from what lies beneath.
    virtual void set_enabled(bool enabled) = 0;
    // A control transparent for the mouse lets its events and cursor through to what lies
    // beneath, as if it were not there (a picture's shadow over the picture).
    virtual void set_mouse_transparent(bool transparent) = 0;

    virtual PixelRect place() const = 0;
    virtual void set_place(const PixelRect& place) = 0;
    void move_to(int x, int y) { set_place({x, y, place().width, place().height}); }
    void resize(int width, int height) { set_place({place().x, place().y, width, height}); }

    virtual void set_cursor(Cursor cursor) = 0;
    // An empty text takes the tooltip away.
    virtual void set_tooltip(std::string_view text) = 0;
    // Puts the control over every other control of its form.
    virtual void bring_to_front() = 0;

    // A click is a left press and release inside the control. The second press of a double click
    // is a mouse-down but no click. An empty handler takes the event away.
    virtual void on_click(ClickHandler handler) = 0;
    virtual void on_mouse_down(MouseHandler handler) = 0;
    virtual void on_mouse_move(MouseHandler handler) = 0;
};

// A picture control. Pictures with an alpha channel let what lies beneath show through.
class Picture : public Control {
public:
    enum class Fit {
        Natural,    // at its own size from the top left corner
        Center,     // at its own size, centred
        Stretch,    // stretched over the control
        FitCenter,  // centred, scaled down with its aspect ratio kept when larger than the control
    };

    virtual void set_picture(canvas::Bitmap picture) = 0;
    // A picture decoded smaller than its file holds it: it takes the place that the file's
    // picture of `file_size` would take.
    virtual void set_picture(canvas::Bitmap picture, PixelSize file_size) = 0;
    // The picture is drawn by `draw` when it is first painted or asked for, so that a control
    // that stays hidden costs nothing at start-up.
    virtual void set_picture(std::function<canvas::Bitmap()> draw) = 0;
    virtual void clear_picture() = 0;
    virtual bool has_picture() const = 0;
    // The size of the picture as its file holds it; empty without a picture.
    virtual PixelSize file_size() const = 0;
    // Where the picture is drawn inside the control.
    virtual PixelRect picture_rect() const = 0;
};

// A transparent label: it draws only its caption, on one line unless word-wrapped, cut at its
// edges. With auto-size on, the label takes the caption's one-line size from its top left corner.
class Label : public Control {
public:
    virtual void set_caption(std::string_view caption) = 0;
    virtual const std::string& caption() const = 0;
    virtual void set_colour(canvas::Colour colour) = 0;
    virtual void set_font(const canvas::Font& font) = 0;
    virtual const canvas::Font& font() const = 0;
    virtual void set_word_wrap(bool on) = 0;
    // Centred across; with `vertical` also down.
    virtual void set_centred(bool vertical) = 0;
    virtual void set_auto_size(bool on) = 0;
    virtual bool auto_size() const = 0;
    // The width that the caption needs in the label's font.
    virtual int text_width() const = 0;
};

// A check box without text, painted by the skin; a click toggles it.
class CheckBox : public Control {
public:
    virtual bool checked() const = 0;
    virtual void set_checked(bool checked) = 0;
};

// The one-line edit field: black text on white, no frame. It takes the keyboard focus on a click.
class Edit : public Control {
public:
    virtual std::string text() const = 0;
    // Puts a text in with the cursor at its beginning, so that a long path shows its start.
    virtual void set_text(std::string_view text) = 0;
    // A small arrow at the field's right end opens a list of `items`; picking item n calls
    // `picked(n)`. An empty list takes the arrow away.
    virtual void offer_list(std::vector<std::string> items, std::function<void(int)> picked) = 0;
    virtual void set_list_tooltip(std::string_view text) = 0;
};

// A timer whose interval 0 means stopped, as the design's timers: setting the interval it
// already runs with leaves it running undisturbed.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void set_interval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void on_timer(std::function<void()> handler) = 0;
};

// A control that holds controls of its own, scrolled vertically when they reach below it. With
// wheel scrolling on, each notch of the wheel moves the view by 15 px; otherwise the wheel does
// nothing. Its pictures and labels are placed in its own scrolled coordinates.
class ScrollBox : public Control {
public:
    static constexpr int WHEEL_STEP = 15;

    virtual Picture* create_picture(const std::string& name, const PixelRect& place, Picture::Fit fit) = 0;
    virtual Label* create_label(const std::string& name, const PixelRect& place, const canvas::Font& font,
                                canvas::Colour colour) = 0;
    // Gives the box the keyboard focus, so that the keys scroll it.
    virtual void take_focus() = 0;
};

// A page control: a row of tabs over pages; each page holds one scroll box.
class Tabs : public Control {
public:
    virtual int current() const = 0;
    virtual void set_current(int page) = 0;
    virtual void set_caption(int page, std::string_view caption) = 0;
    virtual ScrollBox* page_box(int page) const = 0;
    virtual void on_change(std::function<void()> handler) = 0;
};

// A top-level window. The window system makes it (the Qt layer from a widget, the Win32 layer
// from its window class); the logic of each window fills it with controls.
class Form {
public:
    enum class Border {
        None,      // borderless
        Single,    // fixed single border
        Sizeable,  // resizable border
    };

    virtual ~Form() = default;

    virtual const std::string& name() const = 0;

    virtual Picture* create_picture(const std::string& name, const PixelRect& place, Picture::Fit fit = Picture::Fit::Natural) = 0;
    virtual Label* create_label(const std::string& name, const PixelRect& place, const canvas::Font& font, canvas::Colour colour,
                                bool auto_size = true) = 0;
    virtual CheckBox* create_check_box(const std::string& name, const PixelRect& place, bool checked) = 0;
    virtual Edit* create_edit(const std::string& name, const PixelRect& place, const canvas::Font& font, std::string_view text) = 0;
    virtual Timer* create_timer(const std::string& name) = 0;
    // A page control over the whole client area with `pages` tabs, a scroll box (named by
    // `box_names`) filling each page.
    virtual Tabs* create_tabs(const std::string& name, int pages, const std::vector<std::string>& box_names, bool wheel) = 0;
    virtual ScrollBox* create_scroll_box(const std::string& name, const PixelRect& place, bool wheel) = 0;

    // The client area's background, which is also the colour key of a layered form.
    virtual void set_colour(canvas::Colour colour) = 0;
    // Layered window: every pixel of the colour key lets mouse input through and is not drawn,
    // and the whole window shows at opacity 0-255. Each change reaches the window system at once,
    // also from a timer tick.
    virtual void set_layered(int opacity) = 0;
    virtual int applied_opacity() const = 0;
    // The pictures, in painting order, that alone show the colour key or let it through: the
    // window's shape is made from these over the form's colour, and only their changes remake it.
    virtual void set_shape_pictures(std::vector<const Picture*> pictures) = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // Puts the window over the others and gives it the keyboard.
    virtual void bring_forward() = 0;
    // A modal window blocks input to the program's other windows while it shows.
    virtual void set_modal(bool modal) = 0;
    virtual void set_stay_on_top(bool on) = 0;

    // The client area's size; the window's frame follows it.
    virtual void set_client_size(PixelSize size) = 0;
    // The client area's top left corner on the desktop.
    virtual PixelPoint position() const = 0;
    virtual void move_to(PixelPoint position) = 0;
    virtual void centre_on_desktop() = 0;

    // The size the text takes in `font`: one line, or wrapped at words into `wrap_width`.
    virtual PixelSize text_size(const canvas::Font& font, std::string_view text, int wrap_width = 0) const = 0;

    // Closed by the window system (its close button or the system menu); the window hides after
    // the handler, which may end the program.
    virtual void on_close(std::function<void()> handler) = 0;
    // Shown and hidden, by the logic or by the window system.
    virtual void on_visibility(std::function<void(bool shown)> handler) = 0;
    // Runs `work` once, after the window's first painting: work that the first frame does not
    // need then waits until the window is on the screen.
    virtual void after_first_paint(std::function<void()> work) = 0;
};

}  // namespace vetrolet::window
