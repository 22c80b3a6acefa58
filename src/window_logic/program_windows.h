#pragma once

// The whole program's windows, created once and kept until the program ends: the main window,
// the two preview windows and the language chooser at once; the tabbed model chooser TForm5 and
// the model galleries TForm6 ... TForm28 after the main window's first frame, or when one of
// them is first asked for. A window layer makes each window with its logic (WindowMaker).

#include "window_logic/chooser_forms.h"
#include "window_logic/chooser_rules.h"
#include "window_logic/language_form.h"
#include "window_logic/main_window.h"
#include "window_logic/preview_form.h"
#include "window_logic/startup_work.h"

#include <array>
#include <functional>
#include <memory>

namespace vetrolet::forms {

// Makes the program's windows: each a window of the layer filled by its logic.
class WindowMaker {
public:
    virtual ~WindowMaker() = default;
    virtual std::unique_ptr<MainWindow> make_main_window(MainWindowSetup setup) = 0;
    // TForm2 with frame slot 4, TForm4 with slot 5.
    virtual std::unique_ptr<PreviewForm> make_preview(int number, int frame_slot) = 0;
    virtual std::unique_ptr<LanguageForm> make_language_form(const SettingsStore& settings, LanguageHost& host) = 0;
    // TForm<number>, FIRST_CHOOSER ... LAST_CHOOSER.
    virtual std::unique_ptr<ChooserForm> make_chooser(int number) = 0;
};

// The main window's setup: the program's file, settings, end and own program, and what the
// start-up work prepared (waited for here; it throws what prepare_package throws).
MainWindowSetup main_window_setup(const Path& program_file, const SettingsStore& settings, std::function<void(int)> end_program,
                                  Path own_program, const StartupWork& started);

class ProgramWindows {
public:
    // Builds the windows; the language chooser applies the stored language or asks at once.
    ProgramWindows(WindowMaker& maker, MainWindowSetup setup);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Shows the main window, unless the language chooser is asking first.
    void start();

    MainWindow& main_window() { return *form1_; }
    PreviewForm& first_preview() { return *form2_; }
    PreviewForm& second_preview() { return *form4_; }
    LanguageForm& language_form() { return *language_; }
    // TForm5 ... TForm28.
    ChooserForm& chooser(int number);

private:
    void build_choosers();

    WindowMaker& maker_;
    std::unique_ptr<MainWindow> form1_;
    std::unique_ptr<PreviewForm> form2_;
    std::unique_ptr<PreviewForm> form4_;
    std::unique_ptr<ChooserForm> form5_;
    std::unique_ptr<LanguageForm> language_;
    std::array<std::unique_ptr<ChooserForm>, ui::LAST_CHOOSER - ui::FIRST_CHOOSER> galleries_;  // TForm6 ...
};

}  // namespace vetrolet::forms
