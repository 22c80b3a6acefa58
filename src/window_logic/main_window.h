#pragma once

// The main window, TForm1: a borderless skinned window shaped by the colour key, faded in and
// out, dragged by its surface, with buttons made of a plain picture lying over its hover
// picture. It shows the prepared package of the program's file: the mod, the vehicle it replaces,
// the screenshot strip and the folder field; its buttons and links run the install flow.

#include "platform/path.h"
#include "platform/settings_store.h"
#include "window_logic/frame_slot.h"
#include "window_logic/install_flow.h"
#include "window_logic/language_form.h"
#include "window_logic/language_table.h"
#include "window_logic/prepared_package.h"
#include "window_logic/screenshot_strip.h"
#include "window_logic/window_layer.h"
#include "skin/window_backgrounds.h"

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vetrolet {
struct FoundGame;
}  // namespace vetrolet

namespace vetrolet::ui {
class WindowServices;
}  // namespace vetrolet::ui

namespace vetrolet::forms {

class PreviewForm;
class ChooserForm;

// What the main window is built from.
struct MainWindowSetup {
    Path program_file;  // the file whose package the window shows
    const SettingsStore* settings = nullptr;
    std::function<void(int status)> end_program;  // ends the program at once
    // Our own program, whose first PACKAGE_OFFSET bytes begin the uninstaller.
    Path own_program;
    // The package read and its screenshots written (prepare_package), and the skin's backgrounds,
    // drawn on another thread.
    PreparedPackage prepared;
    std::shared_future<skin::WindowBackgrounds> backgrounds;
    // The window system's message boxes, dialogs and desktop, over this window.
    ui::WindowServices* services = nullptr;
    // Turns the window system's own texts (its dialogs' buttons) to a language of the table.
    std::function<void(int language)> use_system_language;
};

class MainWindow : public LanguageHost, private app::InstallWindow {
public:
    // The kinds of button pairs, also the index of their hover mark.
    enum Pair { Browse, Exit, Install, Delete, Finish, Change, ArrowUp, ArrowDown, PairCount };
    // The pairs that have a face per language, Browse ... Finish.
    static constexpr int LANGUAGE_PAIRS = Finish + 1;

    static constexpr int FADE_INTERVAL = 25;
    static constexpr int FADE_STEP = 16;
    static constexpr int FADE_START = 15;
    static constexpr int FRAME_SLOTS = 4;
    // The window's client size, and its size without the screenshot strip.
    static constexpr window::PixelSize SIZE{964, 600};
    static constexpr window::PixelSize NARROW_SIZE{800, 600};
    // The size of a screenshot's slot in the strip.
    static constexpr window::PixelSize THUMBNAIL_BOX{115, 115};

    // Fills `form`, a borderless window of SIZE named TForm1, with the window's controls and
    // shows the prepared package.
    MainWindow(window::Form& form, MainWindowSetup setup);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    window::Form& form() { return form_; }

    // The windows created after this one, which it acts on. The tabbed chooser takes the tab
    // captions of the language shown.
    void attach_previews(PreviewForm* first, PreviewForm* second);
    void attach_chooser(ChooserForm* tabbed);
    void attach_language_form(LanguageForm* chooser);
    // The chooser windows TForm5 ... TForm28, by number.
    void attach_choosers(std::function<ChooserForm*(int number)> window);

    // LanguageHost
    void change_language(int language) override;
    void start_window_fade() override;
    void keep_hidden_on_start() override { shown_on_start_ = false; }
    void show_main_window() override;
    // Deletes the screenshots written at start-up, then ends the program.
    void end_program(int status) override;

    bool shown_on_start() const { return shown_on_start_; }

    // One step of the fade, in or out; the fade-out's last step ends the program.
    void SetTransparent();

    // The replaced vehicle. The change button opens the chooser of its category; a pick there
    // makes the picked vehicle the replaced one, which the install then targets.
    void change_model(const std::string& display_name);
    // The vehicle chosen last (at first the package's), Windows-1251 as the catalogue and the
    // package spell it.
    const std::string& chosen_vehicle() const { return chosen_vehicle_; }
    // Shows the chosen vehicle's picture; none when no catalogue row has its name.
    void show_chosen_picture();

    // Lays out the information panel and the names for the current texts.
    void set_label_auto_size();
    void set_shadow(const window::Picture& image, int slot);

    // State.
    int fade_opacity() const { return fade_opacity_; }
    int fade_step() const { return fade_step_; }
    int language_index() const { return language_index_; }
    int window_state() const { return window_state_; }
    // The install button moves the window to its finished stage (2); there is no way back, and
    // the replaced vehicle can no longer be changed.
    void set_window_state(int state);
    int package_mode() const { return package_.header.package_mode; }
    bool hover_flag(Pair pair) const { return hover_flags_[pair]; }
    window::PixelPoint drag_anchor() const { return drag_anchor_; }
    const ModPackage& package() const { return package_; }
    const Path& program_file() const { return program_file_; }
    const Path& own_program() const { return own_program_; }
    const SettingsStore& settings() const { return settings_; }

    // The screenshot strip and its previews; the screenshot files written at start-up.
    ScreenshotStrip& strip() { return *strip_; }
    int screenshot_count() const { return strip_->screenshot_count(); }
    std::optional<Path> screenshot_path(int index) const { return strip_->screenshot_path(index); }
    bool thumb_clickable(int n) const { return strip_->thumb_clickable(n); }
    int scroll_position() const { return strip_->scroll_position(); }
    void scr_refresh() { strip_->scr_refresh(); }
    void scr_buttons_refresh() { strip_->scr_buttons_refresh(); }

    // The install, delete and finish buttons, the folder and the site links.
    app::InstallFlow& install_flow() { return *install_flow_; }

private:
    struct ButtonPair {
        window::Picture* hover = nullptr;  // lies beneath and carries the click
        window::Picture* plain = nullptr;  // lies on top and reacts to the pointer
    };
    struct ControlRow;

    // InstallWindow
    int interface_language() const override { return language_index_; }
    std::string game_folder_text() const override;
    void set_game_folder_text(const std::string& folder) override;
    std::string target_vehicle() const override { return chosen_vehicle_; }
    void enable_work_buttons(bool enabled) override;
    void show_finished_stage() override;
    app::TickedOffers ticked_offers() const override;
    void untick_toolbar_offer() override;
    void fade_out() override;
    std::string uploader_name() const override;

    // Building.
    void create_controls();
    void create_button_pairs();
    void give_pictures();
    void connect_clicks();
    void create_strip();
    ButtonPair make_pair(const std::string& hover_name, const std::string& plain_name, const window::PixelRect& place, bool shown);
    void show_package();
    void show_screenshots();
    void read_game_folder();
    // With several copies of the game found, the folder field offers the others.
    void offer_other_games(const std::vector<FoundGame>& games);
    void caption_chooser_tabs();

    // Pointer and mouse.
    void background_pressed(const window::MouseArgs& args);
    void background_moved(const window::MouseArgs& args);
    void surface_pressed(const window::MouseArgs& args);
    void surface_moved(const window::MouseArgs& args);
    void move_by(const window::MouseArgs& args, bool with_previews);
    void hover(Pair pair, int language);
    void clear_hover_marks();
    void exit_clicked();
    void change_clicked();
    void flag_clicked();

    // Languages and layout.
    void apply_button_rule();
    void show_vehicle_name(const std::string& display_name);
    void fit_vehicle_name();
    void fit_mod_name();
    // The flag of the language shown, unless a screenshot preview lies over it.
    void show_flag();
    ButtonPair& language_pair(Pair pair, int language);

    window::Form& form_;
    Path program_file_;
    Path own_program_;
    const SettingsStore& settings_;
    std::function<void(int)> end_program_;
    ui::WindowServices& services_;
    std::function<void(int)> use_system_language_;
    PreparedPackage prepared_;
    std::shared_future<skin::WindowBackgrounds> backgrounds_;
    ModPackage package_;

    int fade_opacity_ = FADE_START;
    int fade_step_ = FADE_STEP;
    window::PixelPoint drag_anchor_;
    std::array<bool, PairCount> hover_flags_{};
    int window_state_ = 1;
    int language_index_ = 0;
    bool shown_on_start_ = true;
    bool other_games_offered_ = false;

    PreviewForm* form2_ = nullptr;
    PreviewForm* form4_ = nullptr;
    ChooserForm* form5_ = nullptr;
    LanguageForm* language_form_ = nullptr;
    std::function<ChooserForm*(int)> choosers_;
    std::string chosen_vehicle_;

    // Controls, by role; the design name follows each.
    window::Picture* background_ = nullptr;            // Image1
    window::Label* folder_caption_ = nullptr;          // Label1
    window::Label* done_caption_ = nullptr;            // Label2
    window::Picture* folder_frame_ = nullptr;          // Image2
    window::Label* site_link_ = nullptr;               // Label8
    window::Label* version_ = nullptr;                 // Label7
    window::Picture* info_panel_ = nullptr;            // ImagePodlogka
    window::Label* author_caption_ = nullptr;          // Label9
    window::Label* email_caption_ = nullptr;           // Label10
    window::Label* site_caption_ = nullptr;            // Label11
    window::Label* converter_caption_ = nullptr;       // Label3
    window::Label* uploader_caption_ = nullptr;        // Label4
    window::Label* author_ = nullptr;                  // Label_author
    window::Label* email_ = nullptr;                   // Label_email
    window::Label* site_ = nullptr;                    // Label_site
    window::Label* converter_ = nullptr;               // Label_converter
    window::Label* uploader_ = nullptr;                // Label_uploader
    window::Label* description_ = nullptr;             // Label_mode_description
    window::Label* toolbar_offer_ = nullptr;           // LabelToolbar
    window::Label* favorites_offer_ = nullptr;         // LabelFavorites
    window::Label* desktop_offer_ = nullptr;           // LabelDesktop
    window::Label* toolbar_info_link_ = nullptr;       // Label_about_toolbar
    window::Picture* strip_background_ = nullptr;      // Image9
    std::array<window::Picture*, 4> thumbs_{};         // Image_thumb1 ... 4
    window::Picture* vehicle_panel_ = nullptr;         // Image_zm_podlogka
    window::Picture* name_panel_ = nullptr;            // Image_nazv_podlogka
    window::Picture* vehicle_picture_ = nullptr;       // Image_zam_model
    window::Label* vehicle_name_ = nullptr;            // Label_model_name
    window::Label* replaces_caption_ = nullptr;        // Label16
    window::Label* mod_name_ = nullptr;                // Label_mode_name
    window::Label* change_caption_ = nullptr;          // Label_button_change
    window::Edit* folder_field_ = nullptr;             // Edit1
    window::CheckBox* toolbar_box_ = nullptr;          // CheckBoxToolbar
    window::CheckBox* favorites_box_ = nullptr;        // CheckBoxFavorites
    window::CheckBox* desktop_box_ = nullptr;          // CheckBoxDesktop
    window::Timer* fade_timer_ = nullptr;              // Timer1
    std::array<window::Timer*, 2> preview_timers_{};   // Timer_center1, Timer_center2
    // The flag of each language (flag_<code>), then the design's three flags that never show.
    std::array<window::Picture*, ui::LANGUAGE_COUNT> flags_{};
    std::array<window::Picture*, 3> unused_flags_{};  // flag_fr, flag_it, flag_de

    // Browse, exit, install, delete, finish per language; change; the arrows.
    std::array<std::array<ButtonPair, ui::LANGUAGE_COUNT>, LANGUAGE_PAIRS> language_pairs_{};
    ButtonPair change_pair_;
    ButtonPair arrow_up_;
    ButtonPair arrow_down_;

    FrameTemplates templates_;
    std::array<FrameSlot, FRAME_SLOTS> frame_slots_{};

    std::unique_ptr<ScreenshotStrip> strip_;
    std::unique_ptr<app::InstallFlow> install_flow_;
};

}  // namespace vetrolet::forms
