/*
 * Builds the program's windows through the window logic's ProgramWindows, with Installer serving
 * as the WindowMaker that turns each of its window requests into a Qt window. The constructor
 * first secures the start-up work, then builds the main window's setup from that work and hands
 * the setup and itself to ProgramWindows, which calls back into the make_ methods.
 */
#include "app/installer.h"

#include "window_logic/screenshot_strip.h"

#include <QThreadPool>

#include <utility>

namespace vetrolet::app {

forms::StartupWork start_startup_work(const Path& program_file) {
    return forms::start_startup_work(program_file, forms::MainWindow::THUMBNAIL_BOX, forms::ScreenshotStrip::SLOTS,
                                     [](std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); });
}

Installer::Installer(const Path& program_file, const SettingsStore& settings, std::function<void(int)> end_program, Path own_program,
                     forms::StartupWork started)
    : started_(started.package.valid() ? std::move(started) : start_startup_work(program_file)) {
    forms::MainWindowSetup setup =
        forms::main_window_setup(program_file, settings, std::move(end_program), std::move(own_program), started_.work());
    windows_ = std::make_unique<forms::ProgramWindows>(static_cast<forms::WindowMaker&>(*this), std::move(setup));
}

Installer::~Installer() = default;

std::unique_ptr<forms::MainWindow> Installer::make_main_window(forms::MainWindowSetup setup) {
    return std::make_unique<TForm1>(std::move(setup));
}

std::unique_ptr<forms::PreviewForm> Installer::make_preview(int number, int frame_slot) {
    return std::make_unique<ui::QtPreviewForm>(QStringLiteral("TForm%1").arg(number), frame_slot);
}

std::unique_ptr<forms::LanguageForm> Installer::make_language_form(const SettingsStore& settings, forms::LanguageHost& host) {
    return std::make_unique<ui::QtLanguageForm>(settings, host);
}

std::unique_ptr<forms::ChooserForm> Installer::make_chooser(int number) { return std::make_unique<ui::QtChooserForm>(number); }

}  // namespace vetrolet::app
