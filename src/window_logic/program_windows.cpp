/*
 * Gathers the main window's setup and builds the program's windows through a WindowMaker. The main
 * window, both previews and the language form are made and linked in the constructor. The chooser
 * windows are built once, either after the main window's first paint or at the first chooser()
 * call, whichever comes first.
 */
#include "window_logic/program_windows.h"

#include <utility>

namespace vetrolet::forms {

MainWindowSetup main_window_setup(const Path& program_file, const SettingsStore& settings, std::function<void(int)> end_program,
                                  Path own_program, const StartupWork& started) {
    MainWindowSetup setup;
    setup.program_file = program_file;
    setup.settings = &settings;
    setup.end_program = std::move(end_program);
    setup.own_program = std::move(own_program);
    // Per the header, this call may throw what prepare_package throws, so the setup fails before
    // any window is made.
    setup.prepared = started.package.get();
    setup.backgrounds = started.backgrounds;
    return setup;
}

ProgramWindows::ProgramWindows(WindowMaker& maker, MainWindowSetup setup) : maker_(maker) {
    // Made first: the previews and the language form are attached to it, and the language form
    // reads its settings.
    form1_ = maker_.make_main_window(std::move(setup));
    form2_ = maker_.make_preview(2, 4);
    form4_ = maker_.make_preview(4, 5);
    form1_->attach_previews(form2_.get(), form4_.get());
    language_ = maker_.make_language_form(form1_->settings(), *form1_);
    form1_->attach_language_form(language_.get());
    // Chooser requests go through chooser(), which builds every chooser on demand.
    form1_->attach_choosers([this](int n) { return &chooser(n); });
    // The first frame shows none of the chooser windows: they are built once the main window
    // is on the screen, or when one is asked for before.
    form1_->form().after_first_paint([this] { build_choosers(); });
}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::start() {
    if (form1_->shown_on_start()) form1_->show_main_window();
}

void ProgramWindows::build_choosers() {
    // form5_ serves as the built mark, so a later paint or chooser() call builds nothing again.
    if (form5_) return;
    form5_ = maker_.make_chooser(ui::FIRST_CHOOSER);
    for (int n = ui::FIRST_CHOOSER + 1; n <= ui::LAST_CHOOSER; ++n) {
        // Galleries start one above FIRST_CHOOSER. If FIRST_CHOOSER is 5, as the header's TForm5
        // suggests, chooser 6 goes to index 0.
        galleries_[static_cast<std::size_t>(n - ui::FIRST_CHOOSER - 1)] = maker_.make_chooser(n);
    }
    MainWindow* main = form1_.get();
    for (int n = ui::FIRST_CHOOSER; n <= ui::LAST_CHOOSER; ++n) {
        // A pick in any chooser changes the main window's model. The main window is owned here and
        // outlives the choosers' handlers.
        chooser(n).on_pick = [main](const std::string& display_name) { main->change_model(display_name); };
    }
    form1_->attach_chooser(form5_.get());
}

ChooserForm& ProgramWindows::chooser(int number) {
    build_choosers();
    if (number == ui::FIRST_CHOOSER) return *form5_;
    return *galleries_.at(static_cast<std::size_t>(number - ui::FIRST_CHOOSER - 1));
}

}  // namespace vetrolet::forms
