/*
 * Builds every window of the program on Win32 for the shared window logic. Win32Installer is the
 * WindowMaker handed to ProgramWindows. Each make_ method pairs a Layer, the Win32 form that
 * records every control made on it, with the logic class that fills it, then gives the new window
 * the program's icons. Each window class inherits its form holder before its logic class, so the
 * form and its services exist when the logic's constructor receives them. The start-up work runs
 * on a detached thread that sets up COM for itself.
 */
#include "app_win32/win32_installer.h"

#include "skin/skin.h"
#include "window_logic/screenshot_strip.h"
#include "window_win32/win32_form.h"
#include "window_win32/win32_services.h"

#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vetrolet::app {

namespace {

// A Win32 form that keeps the controls made on it, to be found by their design names.
class Layer final : public win32::Win32Form {
public:
    using Win32Form::Win32Form;

    // Searches in creation order, so when two controls share a name the first one made is found;
    // nullptr when none matches.
    window::Control* find(std::string_view name) const {
        for (window::Control* control : controls_) {
            if (control->name() == name) return control;
        }
        return nullptr;
    }

    // Each create_ override forwards to Win32Form and records the result, which is what lets
    // find() and Win32Installer::find_control reach controls by name later.
    window::Picture* create_picture(const std::string& name, const window::PixelRect& place, window::Picture::Fit fit) override {
        return kept(Win32Form::create_picture(name, place, fit));
    }
    window::Label* create_label(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                                canvas::Colour colour, bool auto_size) override {
        return kept(Win32Form::create_label(name, place, font, colour, auto_size));
    }
    window::CheckBox* create_check_box(const std::string& name, const window::PixelRect& place, bool checked) override {
        return kept(Win32Form::create_check_box(name, place, checked));
    }
    window::Edit* create_edit(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                              std::string_view text) override {
        return kept(Win32Form::create_edit(name, place, font, text));
    }
    window::Tabs* create_tabs(const std::string& name, int pages, const std::vector<std::string>& box_names, bool wheel) override {
        return kept(Win32Form::create_tabs(name, pages, box_names, wheel));
    }
    window::ScrollBox* create_scroll_box(const std::string& name, const window::PixelRect& place, bool wheel) override {
        return kept(Win32Form::create_scroll_box(name, place, wheel));
    }

private:
    // Returns the pointer it was given with its own type, so each override keeps its exact return
    // type.
    template <class Control>
    Control* kept(Control* control) {
        controls_.push_back(control);
        return control;
    }

    std::vector<window::Control*> controls_;
};

// The window of each logic class: the Win32 form first, with the services its logic needs, then
// the logic that fills it.
struct MainWindowBase {
    // The services get the handle through a callable on this object, so they read the layer's
    // handle when they call it, not a value fixed here.
    MainWindowBase()
        : layer("TForm1", "Vetrolet mode installer", forms::MainWindow::SIZE, window::Form::Border::None),
          services([this] { return layer.handle(); }) {}
    Layer layer;
    win32::Win32WindowServices services;
};

// Fills in this window's own Win32 services only when the setup carries none, so services given to
// Win32Installer take precedence.
forms::MainWindowSetup with_services(forms::MainWindowSetup setup, ui::WindowServices& services) {
    // The dialogs' own buttons speak the system's language on Windows: nothing to turn.
    if (setup.services == nullptr) setup.services = &services;
    return setup;
}

// MainWindowBase is listed first, so C++ builds it, with its layer and services, before
// forms::MainWindow receives references to them; listing the bases the other way round would hand
// the logic unbuilt members.
class MainWindow : public MainWindowBase, public forms::MainWindow {
public:
    explicit MainWindow(forms::MainWindowSetup setup)
        : forms::MainWindow(layer, with_services(std::move(setup), services)) {}
};

struct PreviewBase {
    // The class name is "TForm" followed by the number, so 2 gives "TForm2"; the window also stays
    // above other windows.
    explicit PreviewBase(int number)
        : layer("TForm" + std::to_string(number), "Vetrolet", {800, 600}, window::Form::Border::None) {
        layer.set_stay_on_top(true);
    }
    Layer layer;
};

class PreviewForm : public PreviewBase, public forms::PreviewForm {
public:
    PreviewForm(int number, int frame_slot) : PreviewBase(number), forms::PreviewForm(layer, frame_slot) {}
};

// A message of the language chooser stands on its own, over no window, as the chooser may be
// hidden when it is shown.
struct LanguageBase {
    LanguageBase()
        : layer(std::string(forms::LanguageForm::CLASS_NAME), std::string(forms::LanguageForm::CAPTION),
                forms::LanguageForm::CLIENT_SIZE, window::Form::Border::None),
          services(nullptr) {}
    Layer layer;
    win32::Win32WindowServices services;
};

class LanguageForm : public LanguageBase, public forms::LanguageForm {
public:
    // Given services, when there are any, replace the form's own ones, which have no owner window.
    LanguageForm(const SettingsStore& settings, forms::LanguageHost& host, ui::WindowServices* given)
        : forms::LanguageForm(layer, settings, host, given != nullptr ? *given : services) {}
};

struct ChooserBase {
    explicit ChooserBase(int number)
        : layer(forms::chooser_class_name(number), std::string(forms::CHOOSER_CAPTION), forms::chooser_client_size(number),
                forms::chooser_border(number)) {}
    Layer layer;
};

class ChooserForm : public ChooserBase, public forms::ChooserForm {
public:
    explicit ChooserForm(int number) : ChooserBase(number), forms::ChooserForm(layer, number) {}
};

// A Windows icon of the skin's picture: straight alpha, as icons take it, in a top-down
// 32-bit colour bitmap, with an empty mask since the alpha shapes it.
HICON make_icon(int size) {
    // With no picture of this size the icon stays nullptr, which WindowIcons checks before every
    // use.
    const canvas::Bitmap picture = skin::window_icon(size);
    if (picture.empty()) return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = picture.width;
    // A negative height makes the rows run top to bottom, the same order as Bitmap, so pixels copy
    // over by index.
    header.bV5Height = -picture.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    // BI_BITFIELDS with these masks lays each 32-bit word out as 0xAARRGGBB, the same as
    // canvas::Argb.
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour = ::CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (colour == nullptr) return nullptr;
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t argb = picture.pixels[i];
        const std::uint32_t alpha = argb >> 24;
        // A fully transparent pixel has no colour to recover; it becomes 0 instead of dividing by
        // zero.
        if (alpha == 0) {
            out[i] = 0;
            continue;
        }
        // Undoes the premultiplication: each channel times 255 over alpha, capped at 255. For
        // example, a premultiplied red of 0x80 at alpha 0x80 gives 128 * 255 / 128 = 255.
        const auto straight = [&](int shift) { return std::min<std::uint32_t>(255, ((argb >> shift) & 0xFF) * 255 / alpha) << shift; };
        out[i] = (alpha << 24) | straight(16) | straight(8) | straight(0);
    }
    HBITMAP mask = ::CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = colour;
    // CreateIconIndirect copies both bitmaps into the icon, so they are deleted here whether or
    // not it succeeded; without a mask no icon is made.
    HICON icon = mask != nullptr ? ::CreateIconIndirect(&info) : nullptr;
    if (mask != nullptr) ::DeleteObject(mask);
    ::DeleteObject(colour);
    return icon;
}

}  // namespace

// Each size may fail on its own and stay nullptr.
WindowIcons::WindowIcons() : big_(make_icon(32)), small_(make_icon(16)) {}

// Only icons that were made are destroyed; icons_ is declared before windows_ in Win32Installer,
// so it is destroyed after the windows that show it.
WindowIcons::~WindowIcons() {
    if (big_ != nullptr) ::DestroyIcon(big_);
    if (small_ != nullptr) ::DestroyIcon(small_);
}

void WindowIcons::give_to(HWND window) const {
    // WM_SETICON does not hand the icon to the window, so the same two handles go to every window
    // and remain owned here.
    if (big_ != nullptr) ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
    if (small_ != nullptr) ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
}

forms::StartupWork start_startup_work(const Path& program_file) {
    return forms::start_startup_work(program_file, forms::MainWindow::THUMBNAIL_BOX, forms::ScreenshotStrip::SLOTS,
                                     [](std::function<void()> work) {
                                         // The thread decodes the first screenshots through WIC, a COM service.
                                         std::thread([work = std::move(work)] {
                                             // COM is set up on this worker thread, multithreaded,
                                             // before the work runs.
                                             const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                                             work();
                                             // Uninitialises only after a successful call (S_FALSE
                                             // counts as success), keeping the calls paired; a
                                             // failed call, for example on a thread already in
                                             // another mode, is not balanced.
                                             if (SUCCEEDED(com)) ::CoUninitialize();
                                         }).detach();
                                     });
}

Win32Installer::Win32Installer(const Path& program_file, const SettingsStore& settings, std::function<void(int)> end_program,
                               Path own_program, forms::StartupWork started, ui::WindowServices* services)
    : started_(std::move(started)), services_(services) {
    // started_ is declared before windows_, so it is already moved in when its work() is read here
    // and when ProgramWindows begins building windows.
    forms::MainWindowSetup setup =
        forms::main_window_setup(program_file, settings, std::move(end_program), std::move(own_program), started_.work());
    // The given services, or nullptr, replace whatever main_window_setup put there; with nullptr,
    // with_services later falls back to the main window's own.
    setup.services = services;
    // The cast names the private WindowMaker base, so ProgramWindows can call back into the make_
    // methods below.
    windows_ = std::make_unique<forms::ProgramWindows>(static_cast<forms::WindowMaker&>(*this), std::move(setup));
}

Win32Installer::~Win32Installer() = default;

window::Control* Win32Installer::find_control(window::Form& form, std::string_view name) {
    // Only forms built as a Layer keep their controls; any other form yields nullptr.
    const auto* layer = dynamic_cast<const Layer*>(&form);
    return layer != nullptr ? layer->find(name) : nullptr;
}

std::unique_ptr<forms::MainWindow> Win32Installer::make_main_window(forms::MainWindowSetup setup) {
    auto window = std::make_unique<MainWindow>(std::move(setup));
    // Icons go to the window as soon as it and its handle exist; each make_ method below does the
    // same.
    icons_.give_to(window->layer.handle());
    return window;
}

std::unique_ptr<forms::PreviewForm> Win32Installer::make_preview(int number, int frame_slot) {
    auto window = std::make_unique<PreviewForm>(number, frame_slot);
    icons_.give_to(window->layer.handle());
    return window;
}

std::unique_ptr<forms::LanguageForm> Win32Installer::make_language_form(const SettingsStore& settings, forms::LanguageHost& host) {
    auto window = std::make_unique<LanguageForm>(settings, host, services_);
    icons_.give_to(window->layer.handle());
    return window;
}

std::unique_ptr<forms::ChooserForm> Win32Installer::make_chooser(int number) {
    auto window = std::make_unique<ChooserForm>(number);
    icons_.give_to(window->layer.handle());
    return window;
}

}  // namespace vetrolet::app
