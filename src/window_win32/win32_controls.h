#pragma once

// The controls of the Win32 window layer. Pictures, labels and check boxes are windowless: a
// surface (the client area of a form or of a scroll box) owns them, paints them in order into one
// bitmap through the canvas and hands them the mouse. The edit field, the scroll boxes and the
// page control are child windows of their own.

#include "platform/windows_api.h"
#include "window_logic/window_layer.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vetrolet::win32 {

class Surface;

// What a surface keeps of each of its controls.
class Item {
public:
    Item(Surface& host, std::string name, const window::PixelRect& place)
        : host_(host), name_(std::move(name)), place_(place) {}
    virtual ~Item() = default;

    // Draws the control with the canvas at its top left corner, clipped to its size.
    virtual void paint(canvas::Canvas& canvas) const = 0;
    // A mouse button went up after a press on the control, inside it or not.
    virtual void released(bool /*left*/, bool /*inside*/) {}
    // Whether the control looks different under the mouse pointer.
    virtual bool shows_hover() const { return false; }

    Surface& host_;
    std::string name_;
    window::PixelRect place_;
    bool visible_ = true;
    bool enabled_ = true;
    bool mouse_transparent_ = false;
    bool pressed_ = false;  // the left button went down on it and the click may still come
    window::Cursor cursor_ = window::Cursor::Arrow;
    std::wstring tooltip_;
    window::ClickHandler click_;
    window::MouseHandler down_, move_;
};

// A client area that holds windowless controls: a form's or a scroll box's. Its controls' places
// are in its own coordinates, which are the window's client coordinates moved by `scroll_`.
class Surface {
public:
    virtual ~Surface() = default;

    template <class T, class... Args>
    T* add(Args&&... args) {
        auto item = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* out = item.get();
        order_.push_back(out);
        items_.push_back(std::move(item));
        changed(*out, true);
        return out;
    }

    // A control changed its look, or also its place or visibility (`geometry`).
    void changed(Item& item, bool geometry);
    void to_front(Item& item);
    void invalidate() const;
    // Paints the visible controls in order, the canvas at this surface's origin.
    void paint(canvas::Canvas& canvas) const;
    // The topmost visible control at `p` (this surface's coordinates), or none.
    Item* item_at(window::PixelPoint p) const;
    // A mouse message of the window; false when no control took it (nothing under the pointer
    // and nothing pressed).
    bool mouse(UINT message, WPARAM wparam, LPARAM lparam);
    // WM_SETCURSOR over the client area: the cursor of the control under the pointer.
    void set_cursor() const;
    // The control's tooltip tool made to match its place, visibility and text.
    void sync_tool(Item& item) const;
    void sync_tools() const;
    // The lowest edge of the visible controls.
    int content_bottom() const;

    HWND window_ = nullptr;
    HWND tips_ = nullptr;  // the form's tooltip window
    window::PixelPoint scroll_;
    Item* hover_ = nullptr;
    Item* captured_ = nullptr;

protected:
    // A control moved, was resized, shown or hidden.
    virtual void geometry_changed() {}

private:
    std::vector<std::unique_ptr<Item>> items_;  // in creation order
    std::vector<Item*> order_;                  // in painting order
    bool tracking_leave_ = false;
};

// A windowless control of interface `Interface`.
template <class Interface>
class Windowless : public Interface, public Item {
public:
    Windowless(Surface& host, std::string name, const window::PixelRect& place) : Item(host, std::move(name), place) {}

    const std::string& name() const override { return name_; }
    void set_visible(bool visible) override {
        if (visible_ == visible) return;
        visible_ = visible;
        host_.changed(*this, true);
    }
    bool visible() const override { return visible_; }
    void set_enabled(bool enabled) override { enabled_ = enabled; }
    void set_mouse_transparent(bool transparent) override { mouse_transparent_ = transparent; }
    window::PixelRect place() const override { return place_; }
    void set_place(const window::PixelRect& place) override {
        if (place_ == place) return;
        place_ = place;
        host_.changed(*this, true);
    }
    void set_cursor(window::Cursor cursor) override { cursor_ = cursor; }
    void set_tooltip(std::string_view text) override;
    void bring_to_front() override { host_.to_front(*this); }
    void on_click(window::ClickHandler handler) override { click_ = std::move(handler); }
    void on_mouse_down(window::MouseHandler handler) override { down_ = std::move(handler); }
    void on_mouse_move(window::MouseHandler handler) override { move_ = std::move(handler); }
};

class PictureItem final : public Windowless<window::Picture> {
public:
    PictureItem(Surface& host, std::string name, const window::PixelRect& place, window::Picture::Fit fit)
        : Windowless(host, std::move(name), place), fit_(fit) {}

    void set_picture(canvas::Bitmap picture) override { set_picture(std::move(picture), {}); }
    void set_picture(canvas::Bitmap picture, window::PixelSize file_size) override;
    void set_picture(std::function<canvas::Bitmap()> draw) override;
    void clear_picture() override { set_picture(canvas::Bitmap()); }
    bool has_picture() const override { return draw_ || !picture_.empty(); }
    window::PixelSize file_size() const override;
    window::PixelRect picture_rect() const override;
    void paint(canvas::Canvas& canvas) const override;

private:
    const canvas::Bitmap& picture() const;

    mutable canvas::Bitmap picture_;
    mutable std::function<canvas::Bitmap()> draw_;
    window::PixelSize file_size_;
    window::Picture::Fit fit_;
};

class LabelItem final : public Windowless<window::Label> {
public:
    LabelItem(Surface& host, std::string name, const window::PixelRect& place, const canvas::Font& font,
              canvas::Colour colour, bool auto_size);

    void set_caption(std::string_view caption) override;
    const std::string& caption() const override { return caption_; }
    void set_colour(canvas::Colour colour) override;
    void set_font(const canvas::Font& font) override;
    const canvas::Font& font() const override { return font_; }
    void set_word_wrap(bool on) override;
    void set_centred(bool vertical) override;
    void set_auto_size(bool on) override;
    bool auto_size() const override { return auto_size_; }
    int text_width() const override;
    void paint(canvas::Canvas& canvas) const override;

private:
    void adjust_bounds();

    std::string caption_;
    canvas::Font font_;
    canvas::Colour colour_;
    bool auto_size_;
    bool word_wrap_ = false;
    bool centred_ = false;
    bool centred_vertically_ = false;
};

class CheckItem final : public Windowless<window::CheckBox> {
public:
    CheckItem(Surface& host, std::string name, const window::PixelRect& place, bool checked)
        : Windowless(host, std::move(name), place), checked_(checked) {}

    bool checked() const override { return checked_; }
    void set_checked(bool checked) override;
    void paint(canvas::Canvas& canvas) const override;
    void released(bool left, bool inside) override;
    bool shows_hover() const override { return true; }

private:
    bool checked_;
};

// The text laid out as the labels lay it: lines broken at '\n' and, when `wrap_width` > 0, at
// spaces so that each line fits that width where its words allow.
std::vector<std::string> text_lines(const canvas::Font& font, std::string_view text, int wrap_width);
// One line's height in `font`, and the width of one line of text.
int line_height(const canvas::Font& font);
int line_width(const canvas::Font& font, std::string_view text);

// A control that is a child window of its own.
template <class Interface>
class Windowed : public Interface {
public:
    ~Windowed() override {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }

    const std::string& name() const override { return name_; }
    void set_visible(bool visible) override {
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
        sync_tool();
    }
    bool visible() const override { return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
    void set_enabled(bool enabled) override { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
    // A child window takes the mouse over its whole place; the logic lays only windowless
    // controls over others.
    void set_mouse_transparent(bool) override {}
    window::PixelRect place() const override { return place_; }
    void set_place(const window::PixelRect& place) override {
        place_ = place;
        MoveWindow(hwnd_, place.x, place.y, place.width, place.height, TRUE);
        sync_tool();
    }
    void set_cursor(window::Cursor cursor) override {
        cursor_ = cursor;
        own_cursor_ = true;
    }
    void set_tooltip(std::string_view text) override;
    void bring_to_front() override { SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }
    void on_click(window::ClickHandler handler) override { click_ = std::move(handler); }
    void on_mouse_down(window::MouseHandler handler) override { down_ = std::move(handler); }
    void on_mouse_move(window::MouseHandler handler) override { move_ = std::move(handler); }

    HWND handle() const { return hwnd_; }

protected:
    Windowed(std::string name, const window::PixelRect& place, HWND tips)
        : name_(std::move(name)), place_(place), tips_(tips) {}
    // The window's own mouse events, before the window's own handling.
    void mouse(UINT message, WPARAM wparam, LPARAM lparam);
    // WM_SETCURSOR: true when the control's own cursor was set.
    bool put_cursor() const;
    void sync_tool() const;
    // Feeds the window's mouse messages to the handlers (SetWindowSubclass).
    void subclass();

    std::string name_;
    window::PixelRect place_;
    HWND tips_;
    HWND hwnd_ = nullptr;
    std::wstring tooltip_;
    window::Cursor cursor_ = window::Cursor::Arrow;
    bool own_cursor_ = false;
    bool pressed_ = false;
    window::ClickHandler click_;
    window::MouseHandler down_, move_;
};

// The one-line edit: an EDIT child window, with a list arrow drawn by the form at its right end.
class EditControl final : public Windowed<window::Edit> {
public:
    EditControl(HWND form, Surface& surface, std::string name, const window::PixelRect& place, const canvas::Font& font,
                std::string_view text);
    ~EditControl() override;

    std::string text() const override;
    void set_text(std::string_view text) override;
    void offer_list(std::vector<std::string> items, std::function<void(int)> picked) override;
    void set_list_tooltip(std::string_view text) override;
    void set_visible(bool visible) override;
    void set_place(const window::PixelRect& place) override;

    static constexpr int ARROW_WIDTH = 16;

private:
    class Arrow;
    void lay_out();
    void open_list();

    HWND form_;
    HFONT font_ = nullptr;
    Item* arrow_ = nullptr;
    std::vector<std::string> items_;
    std::function<void(int)> picked_;
};

// A scroll box: a child window with a vertical scroll bar over its own windowless controls.
class ScrollBoxControl final : public Windowed<window::ScrollBox>, public Surface {
public:
    ScrollBoxControl(HWND parent, HWND tips, std::string name, const window::PixelRect& place, bool wheel);

    window::Picture* create_picture(const std::string& name, const window::PixelRect& place, window::Picture::Fit fit) override;
    window::Label* create_label(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                                canvas::Colour colour) override;
    void take_focus() override { SetFocus(hwnd_); }
    void set_place(const window::PixelRect& place) override;

    // The view's top, in the box's own coordinates.
    int scroll_position() const { return scroll_.y; }
    void scroll_to(int y);
    // What the window would show.
    canvas::Bitmap render() const;
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

protected:
    void geometry_changed() override { update_range(); }

private:
    void update_range();
    int view_height() const;

    bool wheel_;
    int pending_wheel_ = 0;  // wheel turn not yet a whole notch (fine-grained wheels)
};

// The page control: a tab control over its parent's client area; each page shows one scroll box.
class TabsControl final : public Windowed<window::Tabs> {
public:
    TabsControl(HWND form, HWND tips, std::string name, window::PixelSize client, int pages,
                const std::vector<std::string>& box_names, bool wheel);

    int current() const override;
    void set_current(int page) override;
    void set_caption(int page, std::string_view caption) override;
    window::ScrollBox* page_box(int page) const override;
    void on_change(std::function<void()> handler) override { change_ = std::move(handler); }

    // The tab control's own selection changed (TCN_SELCHANGE).
    void selected();
    // The form's client area has a new size.
    void fill(window::PixelSize client);

private:
    void show_page();

    std::vector<std::unique_ptr<ScrollBoxControl>> boxes_;
    std::function<void()> change_;
};

// A timer of a form's window (WM_TIMER with its id).
class FormTimer final : public window::Timer {
public:
    FormTimer(HWND form, UINT_PTR id) : form_(form), id_(id) {}
    ~FormTimer() override;

    void set_interval(int ms) override;
    int interval() const override { return interval_; }
    void on_timer(std::function<void()> handler) override { handler_ = std::move(handler); }
    void fire() const;

private:
    HWND form_;
    UINT_PTR id_;
    int interval_ = 0;
    std::function<void()> handler_;
};

}  // namespace vetrolet::win32
