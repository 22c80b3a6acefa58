#pragma once

// The window logic's services through Win32: message boxes and the shell's folder dialog over the
// form that asks, the shell for addresses and files, and the wait cursor. The folder dialog needs
// COM, which the program initialises apartment-threaded (CoInitializeEx with
// COINIT_APARTMENTTHREADED) on the thread of its windows before it asks for one.

#include "platform/windows_api.h"
#include "window_logic/window_services.h"

#include <functional>

namespace vetrolet::win32 {

class Win32WindowServices : public ui::WindowServices {
public:
    // The dialogs open over the window that `owner` gives when they open (none: over the desktop).
    explicit Win32WindowServices(std::function<HWND()> owner) : owner_(std::move(owner)) {}

    void show_message(std::string_view text, ui::MessageKind kind) override;
    std::optional<std::string> choose_folder(std::string_view title, std::string_view start) override;
    void open_address(std::string_view address) override;
    void open_file(const Path& file) override;
    void run_busy(const std::function<void()>& work) override;

private:
    HWND owner() const { return owner_ ? owner_() : nullptr; }

    std::function<HWND()> owner_;
};

}  // namespace vetrolet::win32
