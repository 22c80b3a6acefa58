/*
 * Implements the Win32 controls behind the window layer's interfaces. Windowless pictures, labels
 * and check boxes live in a Surface, which keeps them in painting order, paints each one clipped
 * to its place, sends mouse messages to the topmost control under the pointer (capturing the mouse
 * on a press), and keeps one tooltip tool per control in window coordinates. Windowed controls
 * wrap child windows (EDIT, a registered scroll-box class, the common tab control) and get their
 * mouse handlers through a window subclass. A scroll box is both kinds at once: its window
 * procedure renders its surface into a bitmap shifted by the scroll position and offers each mouse
 * message to the surface first.
 */
#include "window_win32/win32_controls.h"

#include "platform/path.h"
#include "skin/skin.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace vetrolet::win32 {

namespace {

using window::PixelPoint;
using window::PixelRect;

// A painter on a one-pixel bitmap that measures text between paintings. Never destroyed: texts
// may be measured until the program ends.
canvas::Canvas& measurer() {
    // The function-local static is built once, on first use; the bitmap is allocated with new and
    // the canvas released from its owner, so neither is ever freed.
    static canvas::Canvas* const canvas = canvas::paint_on(*new canvas::Bitmap(1, 1)).release();
    return *canvas;
}

window::MouseArgs args_at(int x, int y, bool left_pressed, WPARAM keys) {
    // `left_pressed` says whether this event's own button is the left one; the last field comes
    // from the key state and says whether the left button is held down.
    return {x, y, left_pressed, (keys & MK_LBUTTON) != 0};
}

// Calls a handler through a copy of it, which the handler may replace while it runs.
template <class Handler, class... Args>
void call(const Handler& handler, const Args&... args) {
    // An empty handler is skipped; the local copy keeps the callable alive even if it assigns a
    // new handler to the member it was reached through.
    if (!handler) return;
    const Handler copy = handler;
    copy(args...);
}

// Double-click messages count as presses because windows of classes with CS_DBLCLKS receive them
// in place of the second button-down.
bool is_press(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

bool is_release(UINT message) { return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP; }

// Deletes any tool with this window and id first, so each call replaces the control's tool; empty
// text leaves it removed. A null tooltip window makes this a no-op.
void add_tool(HWND tips, HWND window, UINT_PTR id, UINT flags, const RECT& rect, const std::wstring& text) {
    if (tips == nullptr) return;
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window;
    tool.uId = id;
    SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty()) return;
    // TTF_SUBCLASS lets the tooltip window watch the tool window's mouse messages by itself, so
    // the surfaces never relay them.
    tool.uFlags = flags | TTF_SUBCLASS;
    tool.rect = rect;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text

std::vector<std::string> text_lines(const canvas::Font& font, std::string_view text, int wrap_width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        // find returns npos for the last paragraph, and min turns it into the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        do {
            // Splits on single spaces, so "a  b" gives an empty word between "a" and "b", and a
            // trailing space gives a final empty word that keeps the space on the line.
            const std::size_t word_end = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string_view word = paragraph.substr(at, word_end - at);
            // The paragraph's first word starts the line as is; a line that is still empty after a
            // leading space (at > 0) keeps that space, e.g. " x" becomes " x".
            std::string longer = line.empty() && at == 0 ? std::string(word) : line + ' ' + std::string(word);
            // A word never wraps onto an empty line, so a single word wider than the limit stays
            // alone and overflows. Example: limit 50 and "aa bb" measuring 60 gives "aa" and "bb".
            if (wrap_width > 0 && !line.empty() && line_width(font, longer) > wrap_width) {
                lines.push_back(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(longer);
            }
            at = word_end + 1;
        } while (at <= paragraph.size());
        // Each paragraph yields at least one line: an empty paragraph gives "".
        lines.push_back(std::move(line));
        // A text ending in '\n' gets a final empty line: "a\n" gives "a" and "".
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

int line_height(const canvas::Font& font) {
    const canvas::FontMetrics m = measurer().metrics(font);
    // Rounded up so lines never overlap: ascent 11.2 and descent 2.9 give 15 pixels.
    return static_cast<int>(std::ceil(m.ascent + m.descent));
}

int line_width(const canvas::Font& font, std::string_view text) {
    // The 0.01 is taken off before rounding up, so a measured 40.005 counts as 40 pixels, not 41.
    return static_cast<int>(std::ceil(measurer().text_width(font, text) - 0.01));
}

// ---------------------------------------------------------------------------------------------
// Surface

void Surface::invalidate() const {
    // Invalidates the whole client area without erasing its background; painting happens later in
    // WM_PAINT.
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

// A change of look only repaints; a change of geometry also moves the control's tooltip rectangle
// and lets the surface react (a scroll box recomputes its range).
void Surface::changed(Item& item, bool geometry) {
    invalidate();
    if (!geometry) return;
    sync_tool(item);
    geometry_changed();
}

void Surface::to_front(Item& item) {
    const auto at = std::find(order_.begin(), order_.end(), &item);
    // Rotating moves the item to the end of `order_`, which is painted last and hit-tested first,
    // so it ends up on top. An item not found is left in place, but the surface still repaints.
    if (at != order_.end()) std::rotate(at, at + 1, order_.end());
    invalidate();
}

void Surface::paint(canvas::Canvas& canvas) const {
    for (const Item* item : order_) {
        const PixelRect& r = item->place_;
        if (!item->visible_ || r.empty()) continue;
        // save/restore around each control undoes its translation and clip, so the next control
        // starts again at the surface's origin.
        canvas.save();
        canvas.translate(r.x, r.y);
        canvas::Path clip;
        clip.add_rect({0, 0, static_cast<double>(r.width), static_cast<double>(r.height)});
        canvas.clip(clip);
        item->paint(canvas);
        canvas.restore();
    }
}

Item* Surface::item_at(PixelPoint p) const {
    // Walks the painting order backwards so the topmost control wins; mouse-transparent controls
    // let the hit fall through to the ones below.
    for (auto at = order_.rbegin(); at != order_.rend(); ++at) {
        if ((*at)->visible_ && !(*at)->mouse_transparent_ && (*at)->place_.contains(p)) return *at;
    }
    return nullptr;
}

bool Surface::mouse(UINT message, WPARAM wparam, LPARAM lparam) {
    // lparam holds client coordinates; adding the scroll offset turns them into the surface's own
    // coordinates.
    const PixelPoint p{GET_X_LPARAM(lparam) + scroll_.x, GET_Y_LPARAM(lparam) + scroll_.y};
    Item* const hit = item_at(p);
    // A disabled control takes nothing, and nothing beneath it does either.
    Item* const under = hit != nullptr && hit->enabled_ ? hit : nullptr;
    // Converts the pointer to coordinates relative to control `to`'s top left.
    const auto args = [&](const Item* to, bool left) {
        return args_at(p.x - to->place_.x, p.y - to->place_.y, left, wparam);
    };

    if (message == WM_MOUSEMOVE) {
        // Leave tracking is requested once per entry into the window; WM_MOUSELEAVE clears the
        // flag, so the next move asks again.
        if (!tracking_leave_) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window_, 0};
            tracking_leave_ = TrackMouseEvent(&track) != FALSE;
        }
        if (hit != hover_) {
            // Repaints only when the control being left or the one being entered draws a hover
            // look.
            if ((hover_ != nullptr && hover_->shows_hover()) || (hit != nullptr && hit->shows_hover())) invalidate();
            hover_ = hit;
        }
        // While a press holds the capture, moves go to the pressed control even outside it;
        // otherwise they go to the enabled control under the pointer. A disabled hit still counts
        // as taken in the return value.
        Item* const to = captured_ != nullptr ? captured_ : under;
        if (to != nullptr) call(to->move_, args(to, false));
        return captured_ != nullptr || hit != nullptr;
    }
    if (message == WM_MOUSELEAVE) {
        tracking_leave_ = false;
        if (hover_ != nullptr && hover_->shows_hover()) invalidate();
        hover_ = nullptr;
        return true;
    }
    if (message == WM_CAPTURECHANGED) {
        // Capture was lost without a release arriving through this path, so the pending click is
        // dropped.
        if (captured_ != nullptr) captured_->pressed_ = false;
        captured_ = nullptr;
        return true;
    }
    if (is_press(message)) {
        // False lets the caller fall back to its own handling; a press on a disabled control is
        // swallowed with true.
        if (hit == nullptr) return false;
        if (under == nullptr) return true;
        const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
        // The second press of a double click starts no click: the first may have put another
        // control under the pointer.
        under->pressed_ = message == WM_LBUTTONDOWN;
        // Any button's press captures, so its release reaches this window even when the pointer is
        // outside it.
        captured_ = under;
        SetCapture(window_);
        call(under->down_, args(under, left));
        return true;
    }
    if (is_release(message)) {
        Item* const to = captured_;
        if (to == nullptr) return hit != nullptr;
        // `captured_` is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that
        // ReleaseCapture sends finds no control to reset.
        captured_ = nullptr;
        const bool left = message == WM_LBUTTONUP;
        // A click needs a left release after a plain left press, with the pointer still inside the
        // control; `click` is computed before `pressed_` is reset.
        const bool click = left && to->pressed_ && to->place_.contains(p);
        to->pressed_ = false;
        if (GetCapture() == window_) ReleaseCapture();
        // released runs before the click handler, so a check box has already toggled when its
        // handler sees it.
        to->released(left, to->place_.contains(p));
        if (click) call(to->click_);
        return true;
    }
    return false;
}

void Surface::set_cursor() const {
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(window_, &at);
    // During a press the pressed control decides the cursor, even when the pointer has left it.
    const Item* item = captured_ != nullptr ? captured_ : item_at({at.x + scroll_.x, at.y + scroll_.y});
    const bool hand = item != nullptr && item->enabled_ && item->cursor_ == window::Cursor::Hand;
    SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

void Surface::sync_tool(Item& item) const {
    const PixelRect& r = item.place_;
    // Tooltip rectangles are in window client coordinates: an item at y = 300 with the view
    // scrolled by 200 gets a top of 100.
    const RECT rect{r.x - scroll_.x, r.y - scroll_.y, r.right() - scroll_.x, r.bottom() - scroll_.y};
    static const std::wstring none;
    // The item's address is the tool id, unique while the item lives; a hidden item passes empty
    // text, which only removes its tool.
    add_tool(tips_, window_, reinterpret_cast<UINT_PTR>(&item), 0, rect, item.visible_ ? item.tooltip_ : none);
}

void Surface::sync_tools() const {
    for (const auto& item : items_) {
        // Only controls with tooltip text are re-synced, which is needed after a scroll moves
        // every rectangle.
        if (!item->tooltip_.empty()) sync_tool(*item);
    }
}

int Surface::content_bottom() const {
    int bottom = 0;
    for (const auto& item : items_) {
        // Hidden controls do not count; with no visible control the bottom is 0.
        if (item->visible_) bottom = std::max(bottom, item->place_.bottom());
    }
    return bottom;
}

template <class Interface>
void Windowless<Interface>::set_tooltip(std::string_view text) {
    tooltip_ = utf8_to_wide(text);
    // The tool is updated at once, with the item's current place and visibility.
    host_.sync_tool(*this);
}

// ---------------------------------------------------------------------------------------------
// Picture

void PictureItem::set_picture(canvas::Bitmap picture, window::PixelSize file_size) {
    // A ready bitmap drops any pending drawing function.
    draw_ = nullptr;
    picture_ = std::move(picture);
    file_size_ = file_size;
    host_.changed(*this, false);
}

void PictureItem::set_picture(std::function<canvas::Bitmap()> draw) {
    draw_ = std::move(draw);
    // The bitmap is drawn later; the file size is cleared so file_size falls back to the drawn
    // bitmap's size.
    picture_ = {};
    file_size_ = {};
    host_.changed(*this, false);
}

const canvas::Bitmap& PictureItem::picture() const {
    // std::exchange clears `draw_` before calling the old function, so the bitmap is drawn at most
    // once, on the first paint or size query; the members are mutable for this const path.
    if (draw_) picture_ = std::exchange(draw_, nullptr)();
    return picture_;
}

window::PixelSize PictureItem::file_size() const {
    // A size given with the bitmap takes precedence over the bitmap's own size, and sets the size
    // used for laying the picture out.
    if (!file_size_.empty()) return file_size_;
    const canvas::Bitmap& own = picture();
    return {own.width, own.height};
}

PixelRect PictureItem::picture_rect() const {
    if (!has_picture()) return {};
    const window::PixelSize own = file_size();
    const int width = place_.width, height = place_.height;
    switch (fit_) {
    // Natural puts the picture at its own size in the top left corner; Center may give negative
    // offsets for a larger picture, which Surface::paint clips.
    case Fit::Natural: return {0, 0, own.width, own.height};
    case Fit::Stretch: return {0, 0, width, height};
    case Fit::Center: return {(width - own.width) / 2, (height - own.height) / 2, own.width, own.height};
    case Fit::FitCenter: {
        window::PixelSize shown = own;
        // FitCenter only shrinks: a picture that already fits is centred at its own size.
        if ((own.width > width || own.height > height) && !own.empty()) {
            // Scaled to fit with the aspect ratio kept, as QSize::scaled does.
            const long long by_width = static_cast<long long>(own.height) * width / own.width;
            if (by_width <= height) {
                shown = {width, static_cast<int>(by_width)};
            } else {
                // Example: 200x400 in 100x100 gives a height of 200 by width, too tall, so the
                // width becomes 200*100/400 = 50, shown 50x100 at (25, 0).
                shown = {static_cast<int>(static_cast<long long>(own.width) * height / own.height), height};
            }
        }
        return {(width - shown.width) / 2, (height - shown.height) / 2, shown.width, shown.height};
    }
    }
    return {};
}

void PictureItem::paint(canvas::Canvas& canvas) const {
    if (!has_picture()) return;
    const canvas::Bitmap& own = picture();
    const PixelRect r = picture_rect();
    // Smoothing is turned on only for FitCenter; the other modes draw without it.
    canvas.set_antialiasing(fit_ == Fit::FitCenter);
    canvas.draw_bitmap({static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
                        static_cast<double>(r.height)},
                       own);
}

// ---------------------------------------------------------------------------------------------
// Label

LabelItem::LabelItem(Surface& host, std::string name, const PixelRect& place, const canvas::Font& font,
                     canvas::Colour colour, bool auto_size)
    : Windowless(host, std::move(name), place), font_(font), colour_(colour), auto_size_(auto_size) {}

void LabelItem::set_caption(std::string_view caption) {
    caption_ = std::string(caption);
    // The new size must be in place before the repaint request.
    adjust_bounds();
    host_.changed(*this, false);
}

void LabelItem::set_colour(canvas::Colour colour) {
    colour_ = colour;
    host_.changed(*this, false);
}

void LabelItem::set_font(const canvas::Font& font) {
    font_ = font;
    adjust_bounds();
    host_.changed(*this, false);
}

void LabelItem::set_word_wrap(bool on) {
    word_wrap_ = on;
    host_.changed(*this, false);
}

void LabelItem::set_centred(bool vertical) {
    // Horizontal centring is always turned on here, and vertical centring is optional.
    centred_ = true;
    centred_vertically_ = vertical;
    host_.changed(*this, false);
}

void LabelItem::set_auto_size(bool on) {
    // No repaint request here: adjust_bounds reaches the host through set_place, which reports
    // only a real change of place.
    auto_size_ = on;
    adjust_bounds();
}

int LabelItem::text_width() const { return line_width(font_, caption_); }

void LabelItem::adjust_bounds() {
    // A wrapped label keeps its given size, because its lines are laid out to that width.
    if (!auto_size_ || word_wrap_) return;
    // Keeps the top left corner, and sizes the label to the caption's width and one line's height.
    set_place({place_.x, place_.y, text_width(), line_height(font_)});
}

void LabelItem::paint(canvas::Canvas& canvas) const {
    if (caption_.empty()) return;
    // A zero wrap width breaks lines only at '\n'.
    const std::vector<std::string> lines = text_lines(font_, caption_, word_wrap_ ? place_.width : 0);
    const int height = line_height(font_);
    // A caption wider than a fixed label is cut at the right, not squeezed.
    const int width = word_wrap_ || centred_ ? place_.width : std::max(place_.width, text_width());
    const int block = height * static_cast<int>(lines.size());
    // Example: a label 40 high with one 15-pixel line starts at (40 - 15) / 2 = 12; a block taller
    // than the label gives a negative top.
    int top = centred_vertically_ ? (place_.height - block) / 2 : 0;
    canvas.set_pen(colour_);
    canvas.set_font(font_);
    const unsigned align = (centred_ ? canvas::AlignHCentre : canvas::AlignLeft) | canvas::AlignTop;
    for (const std::string& line : lines) {
        canvas.draw_text({0, static_cast<double>(top), static_cast<double>(width), static_cast<double>(height)}, align, line);
        top += height;
    }
}

// ---------------------------------------------------------------------------------------------
// Check box

void CheckItem::set_checked(bool checked) {
    checked_ = checked;
    host_.changed(*this, false);
}

void CheckItem::paint(canvas::Canvas& canvas) const {
    // The skin draws the box at the control's size in its checked and hover state; the hover state
    // comes from the host's hover tracking.
    const canvas::Bitmap box = skin::check_box({place_.width, place_.height}, checked_, host_.hover_ == this);
    canvas.draw_bitmap({0, 0, static_cast<double>(box.width), static_cast<double>(box.height)}, box);
}

void CheckItem::released(bool left, bool inside) {
    // Only a left release inside the control toggles it; a press dragged out and released
    // elsewhere does not.
    if (left && inside) set_checked(!checked_);
}

// ---------------------------------------------------------------------------------------------
// Windowed controls

template <class Interface>
void Windowed<Interface>::mouse(UINT message, WPARAM wparam, LPARAM lparam) {
    // A windowed control receives its own client coordinates, so no offset is needed.
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    if (message == WM_MOUSEMOVE) {
        call(move_, args_at(x, y, false, wparam));
    } else if (is_press(message)) {
        pressed_ = message == WM_LBUTTONDOWN;
        call(down_, args_at(x, y, message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK, wparam));
    } else if (message == WM_LBUTTONUP) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        // A click needs the press to have been a plain left press and the release to land inside
        // the client rectangle.
        const bool click = pressed_ && x >= 0 && y >= 0 && x < client.right && y < client.bottom;
        pressed_ = false;
        if (click) call(click_);
    }
}

template <class Interface>
bool Windowed<Interface>::put_cursor() const {
    // Until set_cursor is called, the window keeps the cursor of its own class.
    if (!own_cursor_) return false;
    SetCursor(LoadCursorW(nullptr, cursor_ == window::Cursor::Hand ? IDC_HAND : IDC_ARROW));
    return true;
}

template <class Interface>
void Windowed<Interface>::sync_tool() const {
    static const std::wstring none;
    // With TTF_IDISHWND the id is the child window's handle and the tooltip uses that window's
    // area, so the rectangle is empty; the parent window is named as the tool's owner.
    add_tool(tips_, GetParent(hwnd_), reinterpret_cast<UINT_PTR>(hwnd_), TTF_IDISHWND, {},
             visible() ? tooltip_ : none);
}

template <class Interface>
void Windowed<Interface>::set_tooltip(std::string_view text) {
    tooltip_ = utf8_to_wide(text);
    sync_tool();
}

template <class Interface>
void Windowed<Interface>::subclass() {
    // A lambda without captures converts to the SUBCLASSPROC function pointer; the control is
    // passed as the subclass reference data.
    const SUBCLASSPROC proc = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                 DWORD_PTR self) -> LRESULT {
        auto* control = reinterpret_cast<Windowed*>(self);
        // Returning TRUE for WM_SETCURSOR keeps the default handling from setting the class cursor
        // over the one just chosen.
        if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT && control->put_cursor()) return TRUE;
        if (message == WM_MOUSEMOVE || is_press(message) || message == WM_LBUTTONUP) control->mouse(message, wparam, lparam);
        // Every message still goes on to the window's own procedure, so the control works as
        // before after the handlers run.
        return DefSubclassProc(hwnd, message, wparam, lparam);
    };
    // Subclass id 1, with `this` as the reference data that the procedure reads back.
    SetWindowSubclass(hwnd_, proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

// ---------------------------------------------------------------------------------------------
// Edit

namespace {

// The list's arrow: a small black triangle on white at the right end of the field.
class ListArrow final : public Item {
public:
    ListArrow(Surface& host, std::string name, const PixelRect& place) : Item(host, std::move(name), place) {}

    void paint(canvas::Canvas& canvas) const override {
        const double w = place_.width, h = place_.height;
        canvas.fill_rect({0, 0, w, h}, canvas::white);
        canvas.set_antialiasing(true);
        canvas::Path triangle;
        // An 8-pixel-wide, 4-pixel-tall triangle pointing down, centred in the arrow's place.
        triangle.add_polygon({{w / 2 - 4, h / 2 - 2}, {w / 2 + 4, h / 2 - 2}, {w / 2, h / 2 + 2}});
        triangle.close();
        canvas.fill_path(triangle, canvas::black);
    }
};

}  // namespace

EditControl::EditControl(HWND form, Surface& surface, std::string name, const PixelRect& place, const canvas::Font& font,
                         std::string_view text)
    : Windowed(std::move(name), place, surface.tips_), form_(form) {
    // ES_AUTOHSCROLL lets the text run past the field's width, scrolling as it is typed.
    hwnd_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, place.x, place.y,
                            place.width, place.height, form, nullptr, GetModuleHandleW(nullptr), nullptr);
    LOGFONTW look{};
    // A negative height asks GDI for that character height in pixels; it is at least 1.
    look.lfHeight = -std::max(1, static_cast<int>(std::lround(font.pixel_size)));
    look.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    look.lfCharSet = DEFAULT_CHARSET;
    look.lfQuality = DEFAULT_QUALITY;
    // Any family other than the one named here becomes Arial.
    const std::wstring family = font.family == "Comic Sans MS" ? L"Comic Sans MS" : L"Arial";
    // At most LF_FACESIZE - 1 characters are copied; the zero-initialised structure supplies the
    // terminator.
    family.copy(look.lfFaceName, LF_FACESIZE - 1);
    font_ = CreateFontIndirectW(&look);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(hwnd_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
    subclass();
    set_text(text);
    // The list arrow is a windowless item on the form's surface, hidden until offer_list gives it
    // items; its click opens the menu.
    arrow_ = surface.add<ListArrow>(name_ + ".list", PixelRect{});
    arrow_->visible_ = false;
    arrow_->cursor_ = window::Cursor::Arrow;
    arrow_->click_ = [this] { open_list(); };
}

EditControl::~EditControl() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    // The font is deleted after the window that uses it has been destroyed.
    if (font_ != nullptr) DeleteObject(font_);
}

std::string EditControl::text() const {
    // The buffer has room for the terminator; the string is then cut to the number of characters
    // actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return wide_to_utf8(text);
}

void EditControl::set_text(std::string_view text) {
    SetWindowTextW(hwnd_, utf8_to_wide(text).c_str());
    // Puts the caret at the start and scrolls to it, so the text shows from its beginning.
    SendMessageW(hwnd_, EM_SETSEL, 0, 0);
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void EditControl::offer_list(std::vector<std::string> items, std::function<void(int)> picked) {
    items_ = std::move(items);
    picked_ = std::move(picked);
    // A non-empty list shows the arrow and narrows the field; an empty one hides the arrow and
    // widens the field again.
    lay_out();
}

void EditControl::set_list_tooltip(std::string_view text) {
    arrow_->tooltip_ = utf8_to_wide(text);
    // The arrow's tooltip goes through its host, with the arrow's place in the surface.
    arrow_->host_.sync_tool(*arrow_);
}

void EditControl::set_visible(bool visible) {
    Windowed::set_visible(visible);
    lay_out();
}

void EditControl::set_place(const PixelRect& place) {
    place_ = place;
    lay_out();
}

void EditControl::lay_out() {
    const bool arrow = !items_.empty();
    // Example: a 120-wide edit with a list has a 104-wide field and a 16-wide arrow at x + 104; a
    // place narrower than the arrow leaves the field 0 wide.
    const int field = arrow ? std::max(0, place_.width - ARROW_WIDTH) : place_.width;
    MoveWindow(hwnd_, place_.x, place_.y, field, place_.height, TRUE);
    sync_tool();
    // The arrow's place follows the field even while it is hidden, so showing it later needs no
    // new layout.
    arrow_->place_ = {place_.x + field, place_.y, place_.width - field, place_.height};
    arrow_->visible_ = arrow && visible();
    // Reported as a geometry change, so the arrow's tooltip and the surface follow its new place.
    arrow_->host_.changed(*arrow_, true);
}

void EditControl::open_list() {
    if (items_.empty()) return;
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Menu ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is
        // chosen.
        AppendMenuW(menu, MF_STRING, i + 1, utf8_to_wide(items_[i]).c_str());
    }
    // The menu opens under the field's left edge; the place is in the form's client coordinates,
    // converted here to screen coordinates.
    POINT at{place_.x, place_.bottom()};
    ClientToScreen(form_, &at);
    // The call returns only when the menu closes; TPM_NONOTIFY keeps the choice from also arriving
    // as a WM_COMMAND.
    const int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                                       at.x, at.y, 0, form_, nullptr));
    DestroyMenu(menu);
    // The id is turned back into the item's index.
    if (chosen > 0) call(picked_, chosen - 1);
}

// ---------------------------------------------------------------------------------------------
// Scroll box

namespace {

constexpr wchar_t SCROLL_BOX_CLASS[] = L"VetroletScrollBox";
// Pixels per scroll-bar arrow click or arrow key.
constexpr int LINE_STEP = 20;

LRESULT CALLBACK scroll_box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // The box pointer given as CreateWindowExW's last argument is stored with the window on
        // its first message.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* box = reinterpret_cast<ScrollBoxControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // `hwnd_` is only set after CreateWindowExW returns, so messages during creation go to the
    // default procedure; the constructor calls update_range afterwards.
    if (box != nullptr && box->handle() == hwnd) return box->handle_message(message, wparam, lparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

void register_scroll_box() {
    // The static initialiser registers the class once per process; a failed registration is not
    // reported here.
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        // CS_DBLCLKS makes double clicks arrive as the DBLCLK messages that is_press accepts.
        type.style = CS_DBLCLKS;
        type.lpfnWndProc = scroll_box_proc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.lpszClassName = SCROLL_BOX_CLASS;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

}  // namespace

ScrollBoxControl::ScrollBoxControl(HWND parent, HWND tips, std::string name, const PixelRect& place, bool wheel)
    : Windowed(std::move(name), place, tips), wheel_(wheel) {
    register_scroll_box();
    hwnd_ = CreateWindowExW(0, SCROLL_BOX_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, place.x, place.y,
                            place.width, place.height, parent, nullptr, GetModuleHandleW(nullptr), this);
    // The same window serves as the Surface's window, for invalidation, capture and tooltips.
    window_ = hwnd_;
    // Both bases have a `tips_`; the qualifier sets the Surface's copy, which its tooltip tools
    // use.
    Surface::tips_ = tips;
    // Runs once `hwnd_` is known, since messages during creation were not passed to this box.
    update_range();
}

window::Picture* ScrollBoxControl::create_picture(const std::string& name, const PixelRect& place, window::Picture::Fit fit) {
    return add<PictureItem>(name, place, fit);
}

window::Label* ScrollBoxControl::create_label(const std::string& name, const PixelRect& place, const canvas::Font& font,
                                              canvas::Colour colour) {
    // Labels in a scroll box are always created auto-sized.
    return add<LabelItem>(name, place, font, colour, true);
}

void ScrollBoxControl::set_place(const PixelRect& place) {
    Windowed::set_place(place);
    update_range();
}

int ScrollBoxControl::view_height() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The vertical scroll bar is outside the client area, so this is the height of the visible
    // content.
    return client.bottom;
}

void ScrollBoxControl::update_range() {
    if (hwnd_ == nullptr) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    // With nMin 0 the range covers content_bottom pixels and the page is the view's height.
    // Example: content 500 and view 200 allow positions 0 to 300; when the page covers the range,
    // the scroll bar cannot scroll.
    info.nMax = std::max(0, content_bottom() - 1);
    info.nPage = static_cast<UINT>(std::max(0, view_height()));
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    // Clamps the current position to the new range, e.g. after the content shrank.
    scroll_to(scroll_.y);
}

void ScrollBoxControl::scroll_to(int y) {
    // Example: content 500 and view 200 allow 0 to 300; content shorter than the view allows only
    // 0.
    y = std::clamp(y, 0, std::max(0, content_bottom() - view_height()));
    // The scroll bar is updated even when the position has not changed.
    SetScrollPos(hwnd_, SB_VERT, y, TRUE);
    if (y == scroll_.y) return;
    scroll_.y = y;
    invalidate();
    // Tooltip rectangles are kept in window coordinates, so each one moves with the scroll.
    sync_tools();
}

canvas::Bitmap ScrollBoxControl::render() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The bitmap has the client area's size; a zero-sized window gives an empty bitmap with
    // nothing painted.
    canvas::Bitmap out(std::max(0, static_cast<int>(client.right)), std::max(0, static_cast<int>(client.bottom)));
    if (out.empty()) return out;
    out.fill(skin::colour::scroll_bar);
    const auto canvas = canvas::paint_on(out);
    // Shifting by the scroll offset maps the surface's coordinates onto the window's.
    canvas->translate(-scroll_.x, -scroll_.y);
    paint(*canvas);
    return out;
}

LRESULT ScrollBoxControl::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        const canvas::Bitmap picture = render();
        BITMAPINFO info{};
        // A negative height makes the rows top-down; 32-bit BI_RGB pixels are copied from the
        // rendered bitmap as they are.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        // The whole client area is drawn, whatever the update region is.
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.width), static_cast<DWORD>(picture.height), 0, 0, 0,
                          static_cast<UINT>(picture.height), picture.pixels.data(), &info, DIB_RGB_COLORS);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    // The background is never erased, since WM_PAINT covers the whole client area with the
    // rendered bitmap.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: update_range(); return 0;
    // Over the scroll bar (not HTCLIENT) the default handling sets the cursor.
    case WM_SETCURSOR:
        if (LOWORD(lparam) != HTCLIENT) break;
        Surface::set_cursor();
        return TRUE;
    case WM_MOUSEWHEEL: {
        // A notch is 120; finer wheels send parts of one and scroll once a whole notch is reached.
        if (!wheel_) return 0;
        pending_wheel_ += GET_WHEEL_DELTA_WPARAM(wparam);
        // Integer division truncates toward zero: a delta of -130 gives -1 notch and leaves -10
        // pending; a positive turn scrolls up.
        const int notches = pending_wheel_ / WHEEL_DELTA;
        pending_wheel_ -= notches * WHEEL_DELTA;
        if (notches != 0) scroll_to(scroll_.y - notches * WHEEL_STEP);
        return 0;
    }
    case WM_VSCROLL: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // SIF_ALL includes the track position, which has the full 32-bit thumb position while
        // dragging.
        info.fMask = SIF_ALL;
        GetScrollInfo(hwnd_, SB_VERT, &info);
        const int page = static_cast<int>(info.nPage);
        switch (LOWORD(wparam)) {
        case SB_LINEUP: scroll_to(scroll_.y - LINE_STEP); break;
        case SB_LINEDOWN: scroll_to(scroll_.y + LINE_STEP); break;
        case SB_PAGEUP: scroll_to(scroll_.y - page); break;
        case SB_PAGEDOWN: scroll_to(scroll_.y + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_to(info.nTrackPos); break;
        case SB_TOP: scroll_to(0); break;
        // scroll_to clamps the position, so the content's bottom stands for the last position.
        case SB_BOTTOM: scroll_to(content_bottom()); break;
        default: break;
        }
        return 0;
    }
    // Asks dialog navigation to pass arrow keys to the box, not use them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const int page = view_height();
        switch (wparam) {
        case VK_UP: scroll_to(scroll_.y - LINE_STEP); return 0;
        case VK_DOWN: scroll_to(scroll_.y + LINE_STEP); return 0;
        case VK_PRIOR: scroll_to(scroll_.y - page); return 0;
        case VK_NEXT: scroll_to(scroll_.y + page); return 0;
        case VK_HOME: scroll_to(0); return 0;
        case VK_END: scroll_to(content_bottom()); return 0;
        default: break;
        }
        // Other keys go to the default procedure.
        break;
    }
    default:
        if (message == WM_MOUSEMOVE || message == WM_MOUSELEAVE || message == WM_CAPTURECHANGED || is_press(message) ||
            is_release(message)) {
            // A press gives the box the keyboard focus, so keys can scroll it.
            if (is_press(message)) SetFocus(hwnd_);
            // The windowless controls see the message first; only when none took it do the box's
            // own handlers get it. It is consumed either way.
            if (!Surface::mouse(message, wparam, lparam)) Windowed::mouse(message, wparam, lparam);
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// ---------------------------------------------------------------------------------------------
// Page control

TabsControl::TabsControl(HWND form, HWND tips, std::string name, window::PixelSize client, int pages,
                         const std::vector<std::string>& box_names, bool wheel)
    : Windowed(std::move(name), {0, 0, client.width, client.height}, tips) {
    // WS_CLIPCHILDREN keeps the tab control from painting over the scroll boxes inside it.
    hwnd_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                            client.width, client.height, form, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    for (int page = 0; page < pages; ++page) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // Tabs start with empty text until set_caption names them.
        item.pszText = const_cast<wchar_t*>(L"");
        SendMessageW(hwnd_, TCM_INSERTITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
        // Pages beyond the given names get boxes with empty names.
        const std::string box = static_cast<std::size_t>(page) < box_names.size() ? box_names[static_cast<std::size_t>(page)]
                                                                                  : std::string();
        // Each box is a child of the tab control and starts with an empty place; fill sizes them
        // all.
        boxes_.push_back(std::make_unique<ScrollBoxControl>(hwnd_, tips, box, PixelRect{}, wheel));
    }
    subclass();
    fill(client);
}

// -1 when no tab is selected.
int TabsControl::current() const { return static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0)); }

void TabsControl::set_current(int page) {
    // Out-of-range or unchanged pages do nothing, so the change handler runs only on a real
    // change.
    if (page < 0 || page >= static_cast<int>(boxes_.size()) || page == current()) return;
    SendMessageW(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the visible box is switched and the change reported
    // here.
    selected();
}

void TabsControl::set_caption(int page, std::string_view caption) {
    if (page < 0 || page >= static_cast<int>(boxes_.size())) return;
    std::wstring text = utf8_to_wide(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(hwnd_, TCM_SETITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
    // New caption widths can change the tab headers' size, and with it the page area, so the boxes
    // are laid out again.
    fill(place_.size());
}

window::ScrollBox* TabsControl::page_box(int page) const {
    if (page < 0 || page >= static_cast<int>(boxes_.size())) return nullptr;
    return boxes_[static_cast<std::size_t>(page)].get();
}

void TabsControl::selected() {
    show_page();
    // The new page's box is shown before the handler runs.
    call(change_);
}

void TabsControl::fill(window::PixelSize client) {
    place_ = {0, 0, client.width, client.height};
    MoveWindow(hwnd_, 0, 0, client.width, client.height, TRUE);
    RECT page{0, 0, client.width, client.height};
    // With FALSE, TCM_ADJUSTRECT shrinks the window rectangle to the page area under the tabs.
    SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    for (const auto& box : boxes_) box->set_place({page.left, page.top, page.right - page.left, page.bottom - page.top});
    show_page();
}

void TabsControl::show_page() {
    const int shown = current();
    // Exactly one box is shown, or none when no tab is selected.
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->set_visible(static_cast<int>(i) == shown);
}

// ---------------------------------------------------------------------------------------------
// Timer

FormTimer::~FormTimer() {
    // The timer is killed only if it is running and the form's window still exists.
    if (interval_ > 0 && IsWindow(form_)) KillTimer(form_, id_);
}

void FormTimer::set_interval(int ms) {
    if (ms <= 0) {
        // A zero or negative interval stops the timer.
        if (interval_ > 0) KillTimer(form_, id_);
        interval_ = 0;
    } else if (ms != interval_) {
        // The same interval leaves a running timer alone; a new one goes to SetTimer with the same
        // id, which replaces the running timer.
        interval_ = ms;
        SetTimer(form_, id_, static_cast<UINT>(ms), nullptr);
    }
}

void FormTimer::fire() const { call(handler_); }

// The templates' members defined in this file are instantiated here, so that other files can link
// against them.
template class Windowless<window::Picture>;
template class Windowless<window::Label>;
template class Windowless<window::CheckBox>;
template class Windowed<window::Edit>;
template class Windowed<window::ScrollBox>;
template class Windowed<window::Tabs>;

}  // namespace vetrolet::win32
