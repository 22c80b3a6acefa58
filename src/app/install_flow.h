#pragma once

// What the main window's buttons and links do, from the folder to the end of the program: the
// browse button picks the game folder, the install button (the delete button of an uninstaller)
// checks the folder, stores it, applies the package and turns the window to its finished stage,
// and the finish button carries out the ticked offers and fades the window out. The site links
// open their pages.

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vetrolet {
enum class SpecialFolder;
}

namespace vetrolet::app {

class TForm1;

class InstallFlow {
public:
    explicit InstallFlow(TForm1& form);

    // Handlers.
    void Image_browse2_ruClick();
    void Image_install2_ruClick();
    void Exit();
    void Label7Click();
    void Label_uploaderClick();
    void Label_about_toolbarClick();

    // The file positions of the two toolbar blobs' size fields, noted by the last install or
    // removal that read the package.
    const std::array<std::uint64_t, 2>& toolbar_offsets() const { return toolbar_offsets_; }

    // For tests: called before every change the install or removal makes.
    void set_before_change(std::function<void(std::string_view what)> hook) { before_change_ = std::move(hook); }

private:
    void finish_stage();
    void untick_present_toolbar();
    void write_site_shortcut(SpecialFolder folder);
    void run_toolbar();

    TForm1& f_;
    std::array<std::uint64_t, 2> toolbar_offsets_{};
    std::unique_ptr<std::ifstream> program_stream_;  // the package's file as the last run read it
    std::function<void(std::string_view)> before_change_;
    bool exiting_ = false;
};

}  // namespace vetrolet::app
