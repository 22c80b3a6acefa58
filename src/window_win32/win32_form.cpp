/*
 * Implements the Win32 form: the constructor registers the window class once per name, creates the
 * top-level window and a tooltip window, and adds the form to a process-wide list. A single static
 * window procedure finds the form through the pointer stored in the window's user data at
 * WM_NCCREATE and forwards each message to handle. On each paint, handle renders the whole client
 * area into one bitmap and copies it to the screen; it also routes mouse input to the surface,
 * timer ticks by id and tab changes to page controls. Windowless items live in the surface, while
 * child-window controls are owned by children_. A modal form disables the other enabled forms
 * while it shows and re-enables only the ones it disabled.
 */
#include "window_win32/win32_form.h"

#include "platform/path.h"
#include "skin/skin.h"
#include "window_win32/win32_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace vetrolet::win32 {

namespace {

// A private message posted after the first paint; WM_APP and above are left to the application, so
// no system message shares this value.
constexpr UINT FIRST_PAINT_DONE = WM_APP + 1;

// Every form of the program, for the modal ones to disable the others.
std::vector<Win32Form*>& all_forms() {
    // A function-local static is built on first call, so it exists before any constructor pushes
    // to it; it holds raw pointers, each added in the constructor and removed in the destructor.
    static std::vector<Win32Form*> forms;
    return forms;
}

// Every style keeps WS_CLIPCHILDREN, so the form's full-client blit does not draw over its child
// controls; the return after the switch covers a value outside the enum.
DWORD style_of(window::Form::Border border) {
    switch (border) {
    case window::Form::Border::None: return WS_POPUP | WS_CLIPCHILDREN;
    case window::Form::Border::Single: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    case window::Form::Border::Sizeable: return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    }
    return WS_POPUP;
}

// The window's outer size for a client area of `client`.
SIZE frame_size(window::PixelSize client, DWORD style, DWORD ex_style) {
    // The rectangle starts at the origin, so after AdjustWindowRectEx grows it by the frame, right
    // minus left and bottom minus top are the outer width and height.
    RECT r{0, 0, client.width, client.height};
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
    return {r.right - r.left, r.bottom - r.top};
}

void blit(HDC dc, const canvas::Bitmap& picture) {
    if (picture.empty()) return;
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so the first row of pixels lands at the
    // window's top; each pixel is read as one 32-bit value.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.width), static_cast<DWORD>(picture.height), 0, 0, 0,
                      static_cast<UINT>(picture.height), picture.pixels.data(), &info, DIB_RGB_COLORS);
}

void start_common_controls() {
    // Runs once per process however many forms are made; tab and bar classes (tooltips included)
    // must be registered before the tooltip and page controls are created.
    static const bool started = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)started;
}

}  // namespace

Win32Form::Win32Form(std::string class_name, std::string caption, window::PixelSize client, window::Form::Border border)
    : name_(std::move(class_name)), client_(client), colour_(canvas::Colour::from_argb(skin::KEY_COLOUR)),
      surface_(std::make_unique<Surface>()) {
    start_common_controls();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring type = utf8_to_wide(name_);
    WNDCLASSEXW found{};
    found.cbSize = sizeof(found);
    // Registers only when no class of this name exists in the module, so forms sharing a name
    // share one class and window_proc; RegisterClassExW's result is not checked.
    if (!GetClassInfoExW(instance, type.c_str(), &found)) {
        WNDCLASSEXW form_class{};
        form_class.cbSize = sizeof(form_class);
        form_class.style = CS_DBLCLKS;
        form_class.lpfnWndProc = window_proc;
        form_class.hInstance = instance;
        form_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        form_class.lpszClassName = type.c_str();
        RegisterClassExW(&form_class);
    }
    const DWORD style = style_of(border);
    const SIZE outer = frame_size(client, style, 0);
    // Passing this as the creation parameter lets window_proc bind the form at WM_NCCREATE, so
    // messages sent during creation already reach handle.
    hwnd_ = CreateWindowExW(0, type.c_str(), utf8_to_wide(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                            outer.cx, outer.cy, nullptr, nullptr, instance, this);
    // Owned by the form window, so it goes away with it; the handle is shared with the surface and
    // the page and scroll controls.
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
    // Setting a maximum width lets tooltips break long text over several lines.
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 400);
    surface_->window_ = hwnd_;
    surface_->tips_ = tips_;
    all_forms().push_back(this);
}

Win32Form::~Win32Form() {
    if (modal_ && visible()) enable_others();
    auto& forms = all_forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    // Clearing the user data first sends the messages of DestroyWindow to DefWindowProcW instead
    // of this half-destroyed object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    // Timers are stopped before the window they post to is destroyed.
    for (auto& timer : timers_) timer->set_interval(0);
    DestroyWindow(hwnd_);
}

LRESULT CALLBACK Win32Form::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->hwnd_ = hwnd;
    }
    // Messages that arrive before WM_NCCREATE find no form and get default handling.
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    return form->handle(message, wparam, lparam);
}

LRESULT Win32Form::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        // The whole client area is rendered on each paint, whatever the update region; BeginPaint
        // clips the copy to it.
        blit(dc, render());
        EndPaint(hwnd_, &ps);
        // Queued, so that the frame just painted reaches the screen first.
        if (first_paint_) {
            // Moving the work out means it runs once; a later after_first_paint arms it again for
            // the next paint.
            first_paint_due_ = std::exchange(first_paint_, nullptr);
            PostMessageW(hwnd_, FIRST_PAINT_DONE, 0, 0);
        }
        return 0;
    }
    case FIRST_PAINT_DONE:
        // Cleared before the call, so work that causes another paint or re-enters cannot run
        // twice.
        if (auto work = std::exchange(first_paint_due_, nullptr)) work();
        return 0;
    // Claiming the background is erased avoids a flash of the class brush before the blit, which
    // covers every client pixel.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        // Minimised sizes are ignored, so client_ keeps the last real size.
        if (wparam != SIZE_MINIMIZED) {
            client_ = {LOWORD(lparam), HIWORD(lparam)};
            for (TabsControl* tabs : tabs_) tabs->fill(client_);
            surface_->invalidate();
        }
        return 0;
    case WM_SETCURSOR:
        // Only the form's own client area gets the surface's cursor; borders and child windows
        // keep default handling.
        if (LOWORD(lparam) != HTCLIENT || reinterpret_cast<HWND>(wparam) != hwnd_) break;
        surface_->set_cursor();
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_CAPTURECHANGED:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        surface_->mouse(message, wparam, lparam);
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel goes to the focused window; a scroll box under the pointer takes it instead.
        const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        HWND under = WindowFromPoint(at);
        wchar_t type[32] = {};
        // A wheel over anything but a scroll box is swallowed, returning 0 without DefWindowProcW.
        if (under != hwnd_ && IsChild(hwnd_, under) && GetClassNameW(under, type, 32) > 0 &&
            std::wstring_view(type) == L"VetroletScrollBox") {
            return SendMessageW(under, message, wparam, lparam);
        }
        return 0;
    }
    case WM_TIMER:
        // Timer ids are one-based positions in timers_: the third timer created has id 3 and fires
        // timers_[2]; id 0 and unknown ids are ignored.
        if (wparam >= 1 && wparam <= timers_.size()) timers_[wparam - 1]->fire();
        return 0;
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const NMHDR*>(lparam);
        // TCN_SELCHANGE is a negative constant, so it is cast to compare with the unsigned code.
        if (note->code == static_cast<UINT>(TCN_SELCHANGE)) {
            for (TabsControl* tabs : tabs_) {
                if (tabs->handle() == note->hwndFrom) tabs->selected();
            }
        }
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        // Edits and static children draw black on white; the stock brush is never deleted.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_SHOWWINDOW:
        if (visibility_) {
            // A copy is called, so the handler may replace visibility_ while it runs.
            const auto handler = visibility_;
            handler(wparam != FALSE);
        }
        break;
    case WM_CLOSE:
        // Closed by the user: the logic decides, and the window only hides.
        if (close_) {
            const auto handler = close_;
            handler();
        }
        // The window only hides and DefWindowProcW is skipped, so WM_CLOSE never destroys it.
        hide();
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

canvas::Bitmap Win32Form::render() const {
    // Negative sizes clamp to zero, giving an empty bitmap that blit skips.
    canvas::Bitmap out(std::max(0, client_.width), std::max(0, client_.height));
    if (out.empty()) return out;
    // Alpha is forced opaque; when layered, this background colour is also the colour key, so bare
    // background becomes see-through.
    out.fill(colour_.with_alpha(255).argb());
    const auto canvas = canvas::paint_on(out);
    surface_->paint(*canvas);
    return out;
}

window::Picture* Win32Form::create_picture(const std::string& name, const window::PixelRect& place, window::Picture::Fit fit) {
    return surface_->add<PictureItem>(name, place, fit);
}

window::Label* Win32Form::create_label(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                                       canvas::Colour colour, bool auto_size) {
    return surface_->add<LabelItem>(name, place, font, colour, auto_size);
}

window::CheckBox* Win32Form::create_check_box(const std::string& name, const window::PixelRect& place, bool checked) {
    return surface_->add<CheckItem>(name, place, checked);
}

window::Edit* Win32Form::create_edit(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                                     std::string_view text) {
    // The edit is owned by children_ and lives until the form is destroyed.
    auto edit = std::make_unique<EditControl>(hwnd_, *surface_, name, place, font, text);
    window::Edit* out = edit.get();
    children_.push_back(std::move(edit));
    return out;
}

window::Timer* Win32Form::create_timer(const std::string& /*name*/) {
    // The id is the new size, i.e. the index plus one, matching the WM_TIMER lookup.
    timers_.push_back(std::make_unique<FormTimer>(hwnd_, timers_.size() + 1));
    return timers_.back().get();
}

window::Tabs* Win32Form::create_tabs(const std::string& name, int pages, const std::vector<std::string>& box_names,
                                     bool wheel) {
    // Page controls start at the client size; WM_SIZE refills them.
    auto tabs = std::make_unique<TabsControl>(hwnd_, tips_, name, client_, pages, box_names, wheel);
    TabsControl* out = tabs.get();
    // tabs_ holds non-owning pointers; children_ owns the same objects, so both stay valid
    // together.
    tabs_.push_back(out);
    children_.push_back(std::move(tabs));
    return out;
}

window::ScrollBox* Win32Form::create_scroll_box(const std::string& name, const window::PixelRect& place, bool wheel) {
    auto box = std::make_unique<ScrollBoxControl>(hwnd_, tips_, name, place, wheel);
    window::ScrollBox* out = box.get();
    children_.push_back(std::move(box));
    return out;
}

void Win32Form::set_colour(canvas::Colour colour) {
    colour_ = colour;
    // A layered form's colour key follows the new colour.
    if (layered_) apply_layered();
    surface_->invalidate();
}

void Win32Form::apply_layered() const {
    // Pixels of the key colour become transparent and the rest show at opacity_.
    SetLayeredWindowAttributes(hwnd_, RGB(colour_.red, colour_.green, colour_.blue), static_cast<BYTE>(opacity_),
                               LWA_COLORKEY | LWA_ALPHA);
}

void Win32Form::set_layered(int opacity) {
    // Out-of-range values clamp: 300 becomes 255, -5 becomes 0.
    opacity_ = std::clamp(opacity, 0, 255);
    if (!layered_) {
        layered_ = true;
        // WS_EX_LAYERED is added only once and never removed; SetLayeredWindowAttributes needs it.
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_LAYERED);
    }
    apply_layered();
}

void Win32Form::set_shape_pictures(std::vector<const window::Picture*> /*pictures*/) {}

void Win32Form::show() {
    ShowWindow(hwnd_, SW_SHOW);
    // The form is shown before the others are disabled.
    if (modal_) disable_others();
}

void Win32Form::hide() {
    // The others first, so that Windows can give one of them the focus as this one goes.
    if (modal_) enable_others();
    ShowWindow(hwnd_, SW_HIDE);
}

bool Win32Form::visible() const { return IsWindowVisible(hwnd_) != FALSE; }

void Win32Form::bring_forward() {
    SetForegroundWindow(hwnd_);
    BringWindowToTop(hwnd_);
}

void Win32Form::set_modal(bool modal) {
    // A repeat call does nothing; while hidden only the flag changes, and show and hide apply it
    // later.
    if (modal == modal_) return;
    modal_ = modal;
    if (!visible()) return;
    if (modal) {
        disable_others();
    } else {
        enable_others();
    }
}

void Win32Form::disable_others() {
    for (Win32Form* form : all_forms()) {
        // Already-disabled forms are skipped, so enable_others never enables a form that something
        // else disabled.
        if (form == this || !IsWindowEnabled(form->hwnd_)) continue;
        EnableWindow(form->hwnd_, FALSE);
        disabled_.push_back(form->hwnd_);
    }
}

void Win32Form::enable_others() {
    for (HWND other : disabled_) {
        // A form destroyed while disabled leaves a dead handle, which is skipped.
        if (IsWindow(other)) EnableWindow(other, TRUE);
    }
    disabled_.clear();
}

void Win32Form::set_stay_on_top(bool on) {
    SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Form::set_client_size(window::PixelSize size) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    const SIZE outer = frame_size(size, style, ex_style);
    // Set before SetWindowPos, whose WM_SIZE then stores the same size.
    client_ = size;
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    surface_->invalidate();
}

window::PixelPoint Win32Form::position() const {
    POINT corner{0, 0};
    // The client area's top-left corner on screen, not the frame's.
    ClientToScreen(hwnd_, &corner);
    return {corner.x, corner.y};
}

void Win32Form::move_to(window::PixelPoint position) {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const window::PixelPoint client = this->position();
    // The frame is placed so that the client corner lands at position: with the frame at 100,100
    // and the client at 108,131, move_to(200,200) puts the frame at 192,169.
    SetWindowPos(hwnd_, nullptr, position.x - (client.x - outer.left), position.y - (client.y - outer.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::centre_on_desktop() {
    RECT desk{};
    // The work area leaves out the taskbar; a window 800 wide on a 1920-wide area starting at 0
    // gets left 560.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desk, 0);
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    SetWindowPos(hwnd_, nullptr, desk.left + (desk.right - desk.left - width) / 2,
                 desk.top + (desk.bottom - desk.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

window::PixelSize Win32Form::text_size(const canvas::Font& font, std::string_view text, int wrap_width) const {
    const std::vector<std::string> lines = text_lines(font, text, wrap_width);
    int width = 0;
    // Width is the widest wrapped line, and height is one line height per line.
    for (const std::string& line : lines) width = std::max(width, line_width(font, line));
    return {width, line_height(font) * static_cast<int>(lines.size())};
}

}  // namespace vetrolet::win32
