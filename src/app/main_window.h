#pragma once

// The main window, TForm1: a borderless skinned window shaped by the colour key, faded in and
// out, dragged by its surface, with buttons made of a plain picture lying over its hover
// picture. Building it reads the package of the program's own file and shows the mod.

#include "app/startup_work.h"
#include "package/mod_package.h"
#include "platform/game_finder.h"
#include "platform/settings_store.h"
#include "ui/controls.h"
#include "ui/frame_slot.h"
#include "ui/language_form.h"
#include "ui/qt_window_services.h"
#include "ui/screenshot_strip.h"
#include "window_logic/install_flow.h"
#include "window_logic/language_table.h"

#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vetrolet::ui {
class PreviewForm;
class ChooserForm;
class GameChoice;
}  // namespace vetrolet::ui

namespace vetrolet::app {

// What the main window is built from.
struct MainWindowSetup {
    std::filesystem::path program_file;  // the file whose package the window shows
    const SettingsStore* settings = nullptr;
    std::function<void(int status)> end_program;  // ends the program at once
    // Our own program, whose first PACKAGE_OFFSET bytes begin the uninstaller
    // (ApplyRequest::executable_part); not the shown file when that came from elsewhere.
    std::filesystem::path own_program = "/proc/self/exe";
    // The work the program started before the window (start_startup_work); when none is given
    // the window starts it.
    StartupWork started;
};

// The main window. Its controls carry the design's names as object names (Label1, Image_zam_model,
// ...), which the tests and the window's description use; the members are named by their role.
class TForm1 : public ui::Form, public ui::LanguageHost, private InstallWindow {
    Q_OBJECT
public:
    // The kinds of button pairs, also the index of their hover mark.
    enum Pair { Browse, Exit, Install, Delete, Finish, Change, ArrowUp, ArrowDown, PairCount };
    // The pairs that have a face per language, Browse ... Finish.
    static constexpr int LANGUAGE_PAIRS = Finish + 1;

    static constexpr int FADE_INTERVAL = 25;
    static constexpr int FADE_STEP = 16;
    static constexpr int FADE_START = 15;
    static constexpr int FRAME_SLOTS = 4;
    // The size of a screenshot's slot in the strip.
    static constexpr QSize THUMBNAIL_BOX{115, 115};

    // Throws PackageError when the file holds no usable mod package, and std::runtime_error when the
    // screenshots cannot be written.
    explicit TForm1(const MainWindowSetup& setup);
    ~TForm1() override;

    // The windows created after this one, which it acts on. The tabbed chooser takes the tab
    // captions of the language shown.
    void attach_previews(ui::PreviewForm* first, ui::PreviewForm* second);
    void attach_chooser(ui::ChooserForm* tabbed);
    void attach_language_form(ui::TFormLanguage* chooser);
    // The chooser windows TForm5 ... TForm28, by number.
    void attach_choosers(std::function<ui::ChooserForm*(int number)> window);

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
    void set_shadow(const ui::Picture& image, int slot);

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
    QPoint drag_anchor() const { return drag_anchor_; }
    const ModPackage& package() const { return package_; }
    const std::filesystem::path& program_file() const { return program_file_; }
    const std::filesystem::path& own_program() const { return own_program_; }

    // The screenshot strip and its previews; the screenshot files written at start-up.
    ui::ScreenshotStrip& strip() { return *strip_; }
    int screenshot_count() const { return strip_->screenshot_count(); }
    std::optional<std::filesystem::path> screenshot_path(int index) const { return strip_->screenshot_path(index); }
    bool thumb_clickable(int n) const { return strip_->thumb_clickable(n); }
    int scroll_position() const { return strip_->scroll_position(); }
    void scr_refresh() { strip_->scr_refresh(); }
    void scr_buttons_refresh() { strip_->scr_buttons_refresh(); }

    // The install, delete and finish buttons, the folder and the site links.
    InstallFlow& install_flow() { return *install_flow_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ButtonPair {
        ui::Picture* hover = nullptr;  // lies beneath and carries the click
        ui::Picture* plain = nullptr;  // lies on top and reacts to the pointer
    };
    struct ControlRow;

    // InstallWindow
    int interface_language() const override { return language_index_; }
    std::string game_folder_text() const override;
    void set_game_folder_text(const std::string& folder) override;
    std::string target_vehicle() const override { return chosen_vehicle_; }
    void enable_work_buttons(bool enabled) override;
    void show_finished_stage() override;
    TickedOffers ticked_offers() const override;
    void untick_toolbar_offer() override;
    void fade_out() override;
    std::string uploader_name() const override;

    // Building.
    void create_controls();
    void create_button_pairs();
    void give_pictures(const std::shared_future<skin::WindowBackgrounds>& backgrounds);
    void connect_mouse();
    void connect_clicks();
    void create_strip();
    ButtonPair make_pair(const QString& hover_name, const QString& plain_name, const QRect& place, bool shown);
    void show_package(const PreparedPackage& prepared);
    void show_screenshots(const PreparedPackage& prepared);
    void read_game_folder();
    // With several copies of the game found, the folder field offers the others.
    void offer_other_games(const std::vector<FoundGame>& games);
    void caption_chooser_tabs();

    // Pointer and mouse.
    void background_pressed(const ui::MouseArgs& args);
    void background_moved(const ui::MouseArgs& args);
    void surface_pressed(const ui::MouseArgs& args);
    void surface_moved(const ui::MouseArgs& args);
    void move_by(const ui::MouseArgs& args, bool with_previews);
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

    std::optional<StartupWorkGuard> started_;
    std::filesystem::path program_file_;
    std::filesystem::path own_program_;
    const SettingsStore& settings_;
    std::function<void(int)> end_program_;
    ModPackage package_;

    int fade_opacity_ = FADE_START;
    int fade_step_ = FADE_STEP;
    QPoint drag_anchor_;
    std::array<bool, PairCount> hover_flags_{};
    int window_state_ = 1;
    int language_index_ = 0;
    bool shown_on_start_ = true;

    ui::PreviewForm* form2_ = nullptr;
    ui::PreviewForm* form4_ = nullptr;
    ui::ChooserForm* form5_ = nullptr;
    ui::TFormLanguage* language_form_ = nullptr;
    std::function<ui::ChooserForm*(int)> choosers_;
    std::string chosen_vehicle_;

    // Controls, by role; the design name follows each.
    ui::Picture* background_ = nullptr;            // Image1
    ui::Label* folder_caption_ = nullptr;          // Label1
    ui::Label* done_caption_ = nullptr;            // Label2
    ui::Picture* folder_frame_ = nullptr;          // Image2
    ui::Label* site_link_ = nullptr;               // Label8
    ui::Label* version_ = nullptr;                 // Label7
    ui::Picture* info_panel_ = nullptr;            // ImagePodlogka
    ui::Label* author_caption_ = nullptr;          // Label9
    ui::Label* email_caption_ = nullptr;           // Label10
    ui::Label* site_caption_ = nullptr;            // Label11
    ui::Label* converter_caption_ = nullptr;       // Label3
    ui::Label* uploader_caption_ = nullptr;        // Label4
    ui::Label* author_ = nullptr;                  // Label_author
    ui::Label* email_ = nullptr;                   // Label_email
    ui::Label* site_ = nullptr;                    // Label_site
    ui::Label* converter_ = nullptr;               // Label_converter
    ui::Label* uploader_ = nullptr;                // Label_uploader
    ui::Label* description_ = nullptr;             // Label_mode_description
    ui::Label* toolbar_offer_ = nullptr;           // LabelToolbar
    ui::Label* favorites_offer_ = nullptr;         // LabelFavorites
    ui::Label* desktop_offer_ = nullptr;           // LabelDesktop
    ui::Label* toolbar_info_link_ = nullptr;       // Label_about_toolbar
    ui::Picture* strip_background_ = nullptr;      // Image9
    std::array<ui::Picture*, 4> thumbs_{};         // Image_thumb1 ... 4
    ui::Picture* vehicle_panel_ = nullptr;         // Image_zm_podlogka
    ui::Picture* name_panel_ = nullptr;            // Image_nazv_podlogka
    ui::Picture* vehicle_picture_ = nullptr;       // Image_zam_model
    ui::Label* vehicle_name_ = nullptr;            // Label_model_name
    ui::Label* replaces_caption_ = nullptr;        // Label16
    ui::Label* mod_name_ = nullptr;                // Label_mode_name
    ui::Label* change_caption_ = nullptr;          // Label_button_change
    ui::Edit* folder_field_ = nullptr;             // Edit1
    ui::CheckBox* toolbar_box_ = nullptr;          // CheckBoxToolbar
    ui::CheckBox* favorites_box_ = nullptr;        // CheckBoxFavorites
    ui::CheckBox* desktop_box_ = nullptr;          // CheckBoxDesktop
    ui::Timer* fade_timer_ = nullptr;              // Timer1
    std::array<ui::Timer*, 2> preview_timers_{};   // Timer_center1, Timer_center2
    // The flag of each language (flag_<code>), then the design's three flags that never show.
    std::array<ui::Picture*, ui::LANGUAGE_COUNT> flags_{};
    std::array<ui::Picture*, 3> unused_flags_{};  // flag_fr, flag_it, flag_de

    // Browse, exit, install, delete, finish per language; change; the arrows.
    std::array<std::array<ButtonPair, ui::LANGUAGE_COUNT>, LANGUAGE_PAIRS> language_pairs_{};
    ButtonPair change_pair_;
    ButtonPair arrow_up_;
    ButtonPair arrow_down_;

    ui::FrameTemplates templates_;
    std::array<ui::FrameSlot, FRAME_SLOTS> frame_slots_{};

    std::unique_ptr<ui::ScreenshotStrip> strip_;
    // The dialogs, message boxes and desktop of the install flow, over this window.
    ui::QtWindowServices window_services_{this};
    std::unique_ptr<InstallFlow> install_flow_;
    // The screenshot files written at start-up and the digests of their bytes, deleted when the
    // program ends.
    std::vector<std::string> screenshot_files_;
    std::vector<std::size_t> screenshot_digests_;
    ui::GameChoice* game_choice_ = nullptr;  // owned by the folder field
};

}  // namespace vetrolet::app
