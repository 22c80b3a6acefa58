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
#include "ui/screenshot_strip.h"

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

class InstallFlow;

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

class TForm1 : public ui::Form, public ui::LanguageHost {
    Q_OBJECT
public:
    // The kinds of button pairs, also the index of their hover mark.
    enum Pair { Browse, Exit, Install, Delete, Finish, Change, ArrowUp, ArrowDown, PairCount };

    static constexpr int FADE_INTERVAL = 25;
    static constexpr int FADE_STEP = 16;
    static constexpr int FADE_START = 15;
    static constexpr int FRAME_SLOTS = 4;
    // The size of a screenshot's slot in the strip.
    static constexpr QSize THUMBNAIL_BOX{115, 115};

    // Throws PackageError when the file holds no sound package, and std::runtime_error when the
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

    // Handlers.
    void SetTransparent();
    void Image_exit2_ruClick();
    void Image1MouseDown(const ui::MouseArgs& args);
    void Image1MouseMove(const ui::MouseArgs& args);
    void MouseDown(const ui::MouseArgs& args);
    void MouseMove(const ui::MouseArgs& args);
    void Image_browse_ruMouseMove() { hover(Browse, 0); }
    void Image_browse_enMouseMove() { hover(Browse, 1); }
    void Image_exit_ruMouseMove() { hover(Exit, 0); }
    void Image_exit_enMouseMove() { hover(Exit, 1); }
    void Image_install_ruMouseMove() { hover(Install, 0); }
    void Image_install_enMouseMove() { hover(Install, 1); }
    void Image_delete_ruMouseMove() { hover(Delete, 0); }
    void Image_delete_enMouseMove() { hover(Delete, 1); }
    void Image_finish_ruMouseMove() { hover(Finish, 0); }
    void Image_finish_enMouseMove() { hover(Finish, 1); }
    void Image_button_changeMouseMove() { hover(Change, -1); }
    void Image_arrow_upMouseMove() { hover(ArrowUp, -1); }
    void Image_arrow_downMouseMove() { hover(ArrowDown, -1); }
    void flag_Click();

    // The replaced vehicle. The change button opens the chooser of its category; a pick there
    // makes the picked vehicle the replaced one, which the install then targets.
    void Label_button_changeClick();
    void change_model(const std::string& display_name);
    // The vehicle chosen last (at first the package's), Windows-1251 as the catalogue and the
    // package spell it.
    const std::string& chosen_vehicle() const { return chosen_vehicle_; }
    // Shows the chosen vehicle's picture; none when no catalogue row has its name.
    void show_chosen_picture();

    // Lays out the information panel for the current texts.
    void set_label_auto_size();
    // Creates the frame slots of the four screenshot slots.
    void insert_shadow_controls();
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

    // The frame piece templates i1 ... i16.
    const ui::FrameTemplates& frame_templates() const { return templates_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void caption_chooser_tabs();
    // With several copies of the game found, the folder field offers the others.
    void offer_other_games(const std::vector<FoundGame>& games);
    static constexpr int OTHER_GAMES_TEXT = 23;

    std::optional<StartupWorkGuard> started_;
    // The buttons' work acts on the controls of both stages.
    friend class InstallFlow;

    struct ButtonPair {
        ui::Picture* hover = nullptr;  // lies beneath and carries the click
        ui::Picture* plain = nullptr;  // lies on top and reacts to the pointer
    };

    void build_controls(const std::shared_future<skin::WindowBackgrounds>& backgrounds);
    ButtonPair make_pair(const QString& hover_name, const QString& plain_name, const QRect& place, bool shown);
    void show_package(const PreparedPackage& prepared);
    void show_screenshots(const PreparedPackage& prepared);
    void read_game_folder();
    void hover(Pair pair, int language);
    void clear_hover_marks();
    void apply_button_rule();
    void show_vehicle_name(const std::string& display_name);
    void move_by(const ui::MouseArgs& args, bool with_previews);
    ButtonPair& language_pair(Pair pair, int language);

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

    // Controls, in painting order where it matters.
    ui::Picture* Image1;
    ui::Label* Label1;
    ui::Label* Label2;
    ui::Picture* Image2;
    ui::Label* Label8;
    ui::Label* Label7;
    ui::Picture* ImagePodlogka;
    ui::Label* Label9;
    ui::Label* Label10;
    ui::Label* Label11;
    ui::Label* Label_author;
    ui::Label* Label_email;
    ui::Label* Label_site;
    ui::Label* Label_mode_description;
    ui::Label* LabelToolbar;
    ui::Label* LabelFavorites;
    ui::Label* LabelDesktop;
    ui::Label* Label_about_toolbar;
    ui::Picture* Image9;
    std::array<ui::Picture*, 4> Image_thumb{};
    std::array<ui::Picture*, 16> i_templates{};
    ui::Label* Label3;
    ui::Label* Label4;
    ui::Picture* flag_ru;
    ui::Picture* flag_en;
    ui::Picture* flag_fr;
    ui::Picture* flag_it;
    ui::Picture* flag_de;
    ui::Label* Label_converter;
    ui::Label* Label_uploader;
    ui::Picture* Image_zm_podlogka;
    ui::Picture* Image_nazv_podlogka;
    ui::Picture* Image_zam_model;
    ui::Label* Label_model_name;
    ui::Label* Label16;
    ui::Label* Label_mode_name;
    ButtonPair change_pair_;
    ui::Label* Label_button_change;
    ui::Edit* Edit1;
    ui::CheckBox* CheckBoxToolbar;
    ui::CheckBox* CheckBoxFavorites;
    ui::CheckBox* CheckBoxDesktop;
    ui::Timer* Timer1;
    ui::Timer* Timer_center1;
    ui::Timer* Timer_center2;

    // Browse, exit, install, delete, finish per language; the arrows.
    std::array<std::array<ButtonPair, 2>, 5> language_pairs_{};
    ButtonPair arrow_up_;
    ButtonPair arrow_down_;

    ui::FrameTemplates templates_;
    std::array<ui::FrameSlot, FRAME_SLOTS> frame_slots_{};

    std::unique_ptr<ui::ScreenshotStrip> strip_;
    std::unique_ptr<InstallFlow> install_flow_;
    // The screenshot files written at start-up and the digests of their bytes, deleted when the
    // program ends.
    std::vector<std::string> screenshot_files_;
    std::vector<std::size_t> screenshot_digests_;
    ui::GameChoice* game_choice_ = nullptr;  // owned by Edit1
};

}  // namespace vetrolet::app
