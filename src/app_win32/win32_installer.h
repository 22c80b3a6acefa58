#pragma once

// The whole program's windows over Win32: the window logic's ProgramWindows, each window a
// Win32Form filled by its logic (TForm1, the previews, the language chooser, the model
// choosers), with the program's icon on every one of them.

#include "platform/path.h"
#include "platform/settings_store.h"
#include "platform/windows_api.h"
#include "window_logic/program_windows.h"
#include "window_logic/startup_work.h"

#include <functional>
#include <memory>
#include <string_view>

namespace vetrolet::ui {
class WindowServices;
}  // namespace vetrolet::ui

namespace vetrolet::app {

// The program's icon in the two sizes a window shows it, or none where it could not be made.
class WindowIcons {
public:
    WindowIcons();
    ~WindowIcons();
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;

    void give_to(HWND window) const;

private:
    HICON big_ = nullptr;
    HICON small_ = nullptr;
};

// Starts the main window's start-up work for the package of `program_file` on a thread of its
// own, which the work's guard waits for.
forms::StartupWork start_startup_work(const Path& program_file);

class Win32Installer : private forms::WindowMaker {
public:
    // Builds the windows on the package of `program_file`; `own_program` is our program, which
    // begins the uninstaller, and `started` the main window's start-up work. Throws PackageError
    // when `program_file` carries no usable mod package and std::runtime_error when the start-up
    // cannot write its files. The windows' message boxes and dialogs go through `services` when
    // one is given (a test's recorder), else through Win32's own, over the window that asks.
    Win32Installer(const Path& program_file, const SettingsStore& settings, std::function<void(int)> end_program,
                   Path own_program, forms::StartupWork started, ui::WindowServices* services = nullptr);
    ~Win32Installer() override;

    // Shows the main window, unless the language chooser is asking first.
    void start() { windows_->start(); }

    forms::ProgramWindows& windows() { return *windows_; }
    // The control named `name` (its design name) made on the form of one of these windows;
    // nothing when it has none of that name.
    static window::Control* find_control(window::Form& form, std::string_view name);

private:
    // WindowMaker
    std::unique_ptr<forms::MainWindow> make_main_window(forms::MainWindowSetup setup) override;
    std::unique_ptr<forms::PreviewForm> make_preview(int number, int frame_slot) override;
    std::unique_ptr<forms::LanguageForm> make_language_form(const SettingsStore& settings, forms::LanguageHost& host) override;
    std::unique_ptr<forms::ChooserForm> make_chooser(int number) override;

    WindowIcons icons_;  // made first, so that it outlives the windows that show it
    forms::StartupWorkGuard started_;
    ui::WindowServices* services_;  // the given services; none: each window's own
    std::unique_ptr<forms::ProgramWindows> windows_;
};

}  // namespace vetrolet::app
