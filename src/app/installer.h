#pragma once

// The whole program's windows in Qt: the window logic's ProgramWindows, each window made as a Qt
// window that is both its widget and its logic (TForm1, the previews, the language chooser, the
// model choosers), with the start-up work on Qt's thread pool.

#include "app/main_window.h"
#include "platform/path.h"
#include "platform/settings_store.h"
#include "ui/qt_chooser_form.h"
#include "ui/qt_language_form.h"
#include "ui/qt_preview_form.h"
#include "window_logic/program_windows.h"
#include "window_logic/startup_work.h"

#include <functional>
#include <memory>
#include <optional>

namespace vetrolet::app {

// Starts the main window's start-up work for the package of `program_file` on one thread of Qt's
// thread pool. On a pool thread Qt's painting does not split its fills across the pool again,
// which on a processor that the main thread keeps busy only adds waiting; and Qt's own work
// keeps a pool thread.
forms::StartupWork start_startup_work(const Path& program_file);

class Installer : private forms::WindowMaker {
public:
    // Builds the windows on the package of `program_file`; `own_program` is our program, which
    // begins the uninstaller, and `started` what the program started of the main window's work.
    // Throws PackageError when `program_file` carries no usable mod package and std::runtime_error
    // when the start-up cannot write its files.
    Installer(const Path& program_file, const SettingsStore& settings, std::function<void(int)> end_program,
              Path own_program = Path("/proc/self/exe"), forms::StartupWork started = {});
    ~Installer() override;

    // Shows the main window, unless the language chooser is asking first.
    void start() { windows_->start(); }

    TForm1& main_window() { return static_cast<TForm1&>(windows_->main_window()); }
    ui::QtPreviewForm& first_preview() { return static_cast<ui::QtPreviewForm&>(windows_->first_preview()); }
    ui::QtPreviewForm& second_preview() { return static_cast<ui::QtPreviewForm&>(windows_->second_preview()); }
    ui::QtLanguageForm& language_form() { return static_cast<ui::QtLanguageForm&>(windows_->language_form()); }
    // TForm5 ... TForm28.
    ui::QtChooserForm& chooser(int number) { return static_cast<ui::QtChooserForm&>(windows_->chooser(number)); }

private:
    // WindowMaker
    std::unique_ptr<forms::MainWindow> make_main_window(forms::MainWindowSetup setup) override;
    std::unique_ptr<forms::PreviewForm> make_preview(int number, int frame_slot) override;
    std::unique_ptr<forms::LanguageForm> make_language_form(const SettingsStore& settings, forms::LanguageHost& host) override;
    std::unique_ptr<forms::ChooserForm> make_chooser(int number) override;

    forms::StartupWorkGuard started_;
    std::unique_ptr<forms::ProgramWindows> windows_;
};

}  // namespace vetrolet::app
