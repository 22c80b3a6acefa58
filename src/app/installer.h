#pragma once

// The whole program's windows, created once and kept until the program ends: the main window,
// the two preview windows and the language chooser at once; the tabbed model chooser TForm5 and
// the model galleries TForm6 ... TForm28 after the main window's first frame, or when one of
// them is first asked for.

#include "app/main_window.h"
#include "platform/settings_store.h"
#include "ui/chooser_forms.h"
#include "ui/language_form.h"
#include "ui/preview_form.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

namespace vetrolet::app {

class Installer {
public:
    // Builds the windows on the package of `program_file`; `own_program` is our program, which
    // begins the uninstaller, and `started` what the program started of the main window's work.
    // Throws PackageError when `program_file` carries no usable mod package and std::runtime_error
    // when the start-up cannot write its files.
    Installer(std::filesystem::path program_file, const SettingsStore& settings, std::function<void(int)> end_program,
              std::filesystem::path own_program = "/proc/self/exe", StartupWork started = {});
    ~Installer();

    // Shows the main window, unless the language chooser is asking first.
    void start();

    TForm1& main_window() { return *form1_; }
    ui::PreviewForm& first_preview() { return *form2_; }
    ui::PreviewForm& second_preview() { return *form4_; }
    ui::TFormLanguage& language_form() { return *language_; }
    // TForm5 ... TForm28.
    ui::ChooserForm& chooser(int number);

private:
    void build_choosers();

    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<ui::PreviewForm> form2_;
    std::unique_ptr<ui::PreviewForm> form4_;
    std::unique_ptr<ui::ChooserForm> form5_;
    std::unique_ptr<ui::TFormLanguage> language_;
    std::array<std::unique_ptr<ui::ChooserForm>, ui::LAST_CHOOSER - ui::FIRST_CHOOSER> galleries_;  // TForm6 ...
};

}  // namespace vetrolet::app
