#pragma once

// The main window, TForm1: a borderless skinned window shaped by the colour key, faded in and
// out, dragged by its surface, with buttons made of a plain picture lying over its hover
// picture. Building it reads the package of the program's own file and shows the mod.

#include "package/mod_package.h"
#include "platform/settings_store.h"
#include "ui/controls.h"
#include "ui/frame_slot.h"
#include "ui/language_form.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace vetrolet::ui {
class PreviewForm;
class ChooserForm;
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

    // Throws PackageError when the file holds no sound package, and std::runtime_error when the
    // screenshots cannot be written.
    explicit TForm1(const MainWindowSetup& setup);

    // The windows created after this one, which it acts on.
    void attach_previews(ui::PreviewForm* first, ui::PreviewForm* second);
    void attach_chooser(ui::ChooserForm* tabbed);
    void attach_language_form(ui::TFormLanguage* chooser);

    // LanguageHost
    void change_language(int language) override;
    void start_window_fade() override;
    void keep_hidden_on_start() override { shown_on_start_ = false; }
    void show_main_window() override;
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
    // The install button moves the window to its finished stage (2); there is no way back.
    void set_window_state(int state) { window_state_ = state; }
    int package_mode() const { return package_.header.package_mode; }
    bool hover_flag(Pair pair) const { return hover_flags_[pair]; }
    QPoint drag_anchor() const { return drag_anchor_; }
    const ModPackage& package() const { return package_; }
    const std::filesystem::path& program_file() const { return program_file_; }
    const std::filesystem::path& own_program() const { return own_program_; }

    // The screenshot files written at start-up; an index from screenshot_count() on has none.
    int screenshot_count() const { return static_cast<int>(screenshot_paths_.size()); }
    std::optional<std::filesystem::path> screenshot_path(int index) const;
    // Whether strip slot `n` (1-4) takes clicks: only a slot that shows a screenshot does, and it
    // alone has the hand cursor.
    bool thumb_clickable(int n) const;

    // The strip: the index of the screenshot in its first slot.
    int scroll_position() const { return scroll_position_; }
    // Loads the screenshots from scroll_position() on into the four slots and frames them. A
    // screenshot that cannot be loaded leaves its slot empty and unclickable; a slot past the
    // last screenshot is left as it is.
    void scr_refresh();
    // Shows the arrows of the directions the strip can scroll in.
    void scr_buttons_refresh();

    // The frame piece templates i1 ... i16.
    const ui::FrameTemplates& frame_templates() const { return templates_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct ButtonPair {
        ui::Picture* hover = nullptr;  // lies beneath and carries the click
        ui::Picture* plain = nullptr;  // lies on top and reacts to the pointer
    };

    void build_controls();
    ButtonPair make_pair(const QString& hover_name, const QString& plain_name, const QRect& place, bool shown);
    void show_package();
    void write_screenshots();
    // Slot index 0-3.
    void set_thumb_clickable(int slot, bool clickable);
    void read_game_folder();
    void hover(Pair pair, int language);
    void clear_hover_marks();
    void apply_button_rule();
    void move_by(const ui::MouseArgs& args, bool with_previews);
    void bring_preview_forward();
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
    std::vector<std::string> screenshot_paths_;  // file names in the private temporary folder
    int scroll_position_ = 0;
    std::array<bool, FRAME_SLOTS> thumb_clickable_{true, true, true, true};

    ui::PreviewForm* form2_ = nullptr;
    ui::PreviewForm* form4_ = nullptr;
    ui::ChooserForm* form5_ = nullptr;
    ui::TFormLanguage* language_form_ = nullptr;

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
};

}  // namespace vetrolet::app
