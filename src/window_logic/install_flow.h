#pragma once

// What the main window's buttons and links do, from the folder to the end of the program: the
// browse button picks the game folder, the install button (the delete button of an uninstaller)
// checks the folder, stores it, applies the package and turns the window to its finished stage,
// and the finish button carries out the ticked offers and fades the window out. The site links
// open their pages. Everything it shows or opens goes through the window's services; its texts
// are UTF-8.

#include "platform/path.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vetrolet {
enum class SpecialFolder;
class SettingsStore;
struct ModPackage;
class Fd;
}  // namespace vetrolet

namespace vetrolet::ui {
class WindowServices;
}  // namespace vetrolet::ui

namespace vetrolet::app {

// The offers of the finished stage that the user left ticked.
struct TickedOffers {
    bool toolbar = false;
    bool favorites = false;
    bool desktop = false;
};

// What the flow asks of the window whose buttons it serves.
class InstallWindow {
public:
    virtual ~InstallWindow() = default;
    virtual int interface_language() const = 0;
    virtual std::string game_folder_text() const = 0;
    virtual void set_game_folder_text(const std::string& folder) = 0;
    // The vehicle the install targets, Windows-1251.
    virtual std::string target_vehicle() const = 0;
    // The install and delete buttons take no press while the work runs.
    virtual void enable_work_buttons(bool enabled) = 0;
    // Turns to the finished stage: the folder goes, the offers and the finish button come.
    virtual void show_finished_stage() = 0;
    virtual TickedOffers ticked_offers() const = 0;
    virtual void untick_toolbar_offer() = 0;
    virtual void fade_out() = 0;
    // The uploader's name as the window shows it.
    virtual std::string uploader_name() const = 0;
};

// What the flow works on besides its window.
struct InstallFlowSetup {
    const SettingsStore* settings = nullptr;
    Path program_file;  // the file whose package is installed or removed
    Path own_program;   // the running program, which begins every uninstaller
    const ModPackage* package = nullptr; // the package the window shows
};

class InstallFlow {
public:
    // `services` are those of `window`: its dialogs open over it.
    InstallFlow(InstallWindow& window, ui::WindowServices& services, InstallFlowSetup setup);
    ~InstallFlow();
    InstallFlow(const InstallFlow&) = delete;
    InstallFlow& operator=(const InstallFlow&) = delete;

    // The buttons and links.
    void browse();
    // The install button, and the delete button of an uninstaller.
    void install_or_remove();
    // The finish button: carries out the ticked offers, then fades the window out.
    void finish();
    void open_site();
    void open_uploader_page();
    void open_toolbar_page();

    // The file positions of the two toolbar blobs' size fields, noted by the last install or
    // removal that read the package.
    const std::array<std::uint64_t, 2>& toolbar_offsets() const { return toolbar_offsets_; }

    // For tests: called before every change the install or removal makes.
    void set_before_change(std::function<void(std::string_view what)> hook) { before_change_ = std::move(hook); }

private:
    void untick_present_toolbar();
    void write_site_shortcut(SpecialFolder folder);
    void run_toolbar();

    InstallWindow& window_;
    ui::WindowServices& services_;
    InstallFlowSetup setup_;
    std::array<std::uint64_t, 2> toolbar_offsets_{};
    std::unique_ptr<Fd> program_fd_;  // the package's file, open since the first press
    std::function<void(std::string_view)> before_change_;
    bool exiting_ = false;
};

}  // namespace vetrolet::app
