#include "app/installer.h"

namespace vetrolet::app {

Installer::Installer(std::filesystem::path program_file, const SettingsStore& settings, std::function<void(int)> end_program,
                     std::filesystem::path own_program, StartupWork started) {
    form1_ = std::make_unique<TForm1>(MainWindowSetup{std::move(program_file), &settings, std::move(end_program),
                                                      std::move(own_program), std::move(started)});
    form2_ = std::make_unique<ui::PreviewForm>("TForm2", 4);
    form4_ = std::make_unique<ui::PreviewForm>("TForm4", 5);
    form1_->attach_previews(form2_.get(), form4_.get());
    language_ = std::make_unique<ui::TFormLanguage>(settings, *form1_);
    form1_->attach_language_form(language_.get());
    form1_->attach_choosers([this](int n) { return &chooser(n); });
    // The first frame shows none of the chooser windows: they are built once the main window
    // is on the screen, or when one is asked for before.
    form1_->after_first_paint([this] { build_choosers(); });
}

Installer::~Installer() = default;

void Installer::start() {
    if (form1_->shown_on_start()) form1_->show_main_window();
}

void Installer::build_choosers() {
    if (form5_) return;
    form5_ = std::make_unique<ui::ChooserForm>(ui::FIRST_CHOOSER);
    for (int n = ui::FIRST_CHOOSER + 1; n <= ui::LAST_CHOOSER; ++n) {
        galleries_[static_cast<std::size_t>(n - ui::FIRST_CHOOSER - 1)] = std::make_unique<ui::ChooserForm>(n);
    }
    TForm1* main = form1_.get();
    for (int n = ui::FIRST_CHOOSER; n <= ui::LAST_CHOOSER; ++n) {
        chooser(n).on_pick = [main](const std::string& display_name) { main->change_model(display_name); };
    }
    form1_->attach_chooser(form5_.get());
}

ui::ChooserForm& Installer::chooser(int number) {
    build_choosers();
    if (number == ui::FIRST_CHOOSER) return *form5_;
    return *galleries_.at(static_cast<std::size_t>(number - ui::FIRST_CHOOSER - 1));
}

}  // namespace vetrolet::app
