/*
 * Builds and runs the installer's main window. The constructor creates the form's pictures,
 * labels, edit, check boxes and timers from design tables, gives them pictures that are drawn on
 * first need, and wires clicks to the install flow. It then sets up the screenshot strip, fills
 * the panels from the prepared package and reads the game folder from settings. hover() sets a
 * flag per button pair when the pointer moves over a plain picture, and clear_hover_marks() clears
 * the flags on a move over the background. change_language() hides every language's buttons, and
 * apply_button_rule() shows the ones that fit the current language, window state and package mode.
 * A timer fades the window in and out, and end_program() deletes the extracted screenshots before
 * passing the exit status on.
 */
#include "window_logic/main_window.h"

#include "game/vehicles.h"
#include "install/game_paths.h"
#include "platform/cp1251.h"
#include "platform/game_finder.h"
#include "skin/skin.h"
#include "skin/vehicle_pictures.h"
#include "window_logic/button_rule.h"
#include "window_logic/chooser_forms.h"
#include "window_logic/preview_form.h"
#include "window_logic/window_fonts.h"
#include "window_logic/window_services.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace vetrolet::forms {

using window::Cursor;
using window::Label;
using window::MouseArgs;
using window::Picture;
using window::PixelRect;

namespace {

// Text the folder field starts with. read_game_folder() replaces it whenever it has a stored,
// found or uninstaller folder.
constexpr const char* DESIGNED_GAME_FOLDER = "C:\\Program files\\Grand Theft Auto - San Andreas\\";

// The information panel's rows start at the author's row and are 16 pixels apart; a caption and
// its value share at most 155 pixels.
constexpr int ROW_TOP = 296;
// Example: with the email row hidden, the site row moves up to 296 + 16 = 312.
constexpr int ROW_PITCH = 16;
// Pixels between a caption and its value, and between the toolbar offer and its link.
constexpr int ROW_GAP = 5;
// Widest a caption, the gap and its value may be before the value is cut.
constexpr int ROW_WIDTH = 155;
// Width a caption and a cut value share. A 40-pixel caption leaves the value 110 pixels.
constexpr int ROW_CUT_WIDTH = 150;
// The height of the replaced vehicle's name label.
constexpr int NAME_HEIGHT = 25;

// Every header string from the package passes through this before a label shows it.
std::string from_cp1251(std::string_view text) { return cp1251_to_utf8(text_of(text)); }

// Every design label uses Arial. Only the height and weight vary.
canvas::Font arial(int height, bool bold) { return window::design_font("Arial", height, bold); }

// Turns a design colour constant into a canvas colour.
canvas::Colour colour(canvas::Argb argb) { return canvas::Colour::from_argb(argb); }

// Every "\r\n" of `text` as "\n".
std::string plain_line_ends(std::string text) {
    // Erasing only the '\r' leaves the '\n' at `at`, where the next search starts, so "a\r\nb"
    // becomes "a\nb".
    std::string::size_type at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1);
    return text;
}

}  // namespace

// The order of steps matters. Controls must exist before they get pictures and clicks. The strip
// needs the thumbnails, arrows and timers. show_package() reads package_, which is moved out of
// prepared_ just before it runs.
MainWindow::MainWindow(window::Form& form, MainWindowSetup setup)
    : form_(form),
      program_file_(std::move(setup.program_file)),
      own_program_(std::move(setup.own_program)),
      settings_(*setup.settings),
      end_program_(std::move(setup.end_program)),
      services_(*setup.services),
      use_system_language_(std::move(setup.use_system_language)),
      prepared_(std::move(setup.prepared)),
      backgrounds_(std::move(setup.backgrounds)) {
    // Creates every control and stores it in its member. Later steps dereference these members
    // without checks.
    create_controls();
    give_pictures();
    // The clicks capture this and reach install_flow_ only when clicked. By then the flow exists,
    // even though it is created further down.
    connect_clicks();
    create_strip();
    // Only the package moves out. prepared_ keeps the screenshot files, digests and thumbnails for
    // show_screenshots() and end_program().
    package_ = std::move(prepared_.package);
    show_package();
    // A prepared picture is given only when it is not empty. Otherwise the picture control keeps
    // whatever it had.
    if (!prepared_.vehicle_picture.empty()) vehicle_picture_->set_picture(std::move(prepared_.vehicle_picture));
    // The flow reaches this window only through its InstallWindow interface.
    app::InstallWindow& flow_window = *this;
    // The flow holds pointers to settings_ and package_. Both are members of this window and must
    // outlive it.
    install_flow_ = std::make_unique<app::InstallFlow>(
        flow_window, services_,
        app::InstallFlowSetup{.settings = &settings_, .program_file = program_file_, .own_program = own_program_, .package = &package_});
    form_.on_close([this] {
        // Closed by the window system (the only command of its menu): the program ends normally.
        fade_timer_->set_interval(0);
        end_program(0);
    });
    // Recentred again by show_screenshots() if the window narrows.
    form_.centre_on_desktop();
}

MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------------------------------------
// Building

// How a control of the table reacts to the mouse.
enum class Mouse : std::uint8_t {
    None,        // its own events only
    Background,  // a press anchors a drag, a move drags the window and its previews and ends hovers
    Surface,     // a press anchors a drag, a move drags the window alone
    Name,        // a press anchors a drag, a move drags as the background does
};

// A picture or a label of the window, in painting order.
struct MainWindow::ControlRow {
    // Design name handed to the form.
    const char* name;
    PixelRect place;
    // Member that receives a created picture. When this is null, a label is created instead.
    window::Picture* MainWindow::*picture = nullptr;
    window::Label* MainWindow::*label = nullptr;
    // Used only for pictures.
    Picture::Fit fit = Picture::Fit::Natural;
    // The font, bold, colour and auto_size fields apply only to labels.
    int font = 15;  // Arial of this height
    bool bold = true;
    canvas::Argb colour = skin::colour::window_text;
    bool auto_size = true;
    // Visibility right after creation. Hidden rows wait for show_package(), the finished stage or
    // a language.
    bool shown = true;
    bool hand = false;
    // A row that names no mouse behaviour drags the window alone.
    Mouse mouse = Mouse::Surface;
};

// Controls are created in painting order, so the full-window background comes first and everything
// later lies above it.
void MainWindow::create_controls() {
    constexpr canvas::Argb HOT = skin::colour::hot_light;
    // Static because the table holds only constants and member pointers, which need no object.
    static const ControlRow rows[] = {
        {.name = "Image1", .place = {0, 0, 800, 600}, .picture = &MainWindow::background_, .mouse = Mouse::Background},
        {.name = "Label1", .place = {32, 472, 276, 15}, .label = &MainWindow::folder_caption_},
        {.name = "Label2", .place = {24, 464, 307, 16}, .label = &MainWindow::done_caption_, .font = 16, .shown = false},
        {.name = "Image2", .place = {24, 496, 297, 33}, .picture = &MainWindow::folder_frame_, .fit = Picture::Fit::Center, .mouse = Mouse::Background},
        {.name = "Label8", .place = {648, 576, 139, 16}, .label = &MainWindow::site_link_, .font = 16, .bold = false, .colour = HOT, .hand = true},
        {.name = "Label7", .place = {648, 560, 143, 16}, .label = &MainWindow::version_, .font = 16, .bold = false,
         .colour = skin::colour::inactive_caption_text},
        {.name = "ImagePodlogka", .place = {376, 288, 188, 101}, .picture = &MainWindow::info_panel_, .fit = Picture::Fit::Center},
        {.name = "Label9", .place = {392, 296, 40, 15}, .label = &MainWindow::author_caption_},
        {.name = "Label10", .place = {392, 312, 40, 15}, .label = &MainWindow::email_caption_},
        {.name = "Label11", .place = {392, 328, 32, 15}, .label = &MainWindow::site_caption_},
        {.name = "Label_author", .place = {432, 296, 60, 15}, .label = &MainWindow::author_, .colour = HOT},
        {.name = "Label_email", .place = {432, 312, 60, 15}, .label = &MainWindow::email_},
        {.name = "Label_site", .place = {424, 328, 60, 15}, .label = &MainWindow::site_},
        {.name = "Label_mode_description", .place = {288, 160, 329, 137}, .label = &MainWindow::description_,
         .colour = skin::colour::dark_shadow_3d, .auto_size = false},
        {.name = "LabelToolbar", .place = {72, 480, 211, 16}, .label = &MainWindow::toolbar_offer_, .font = 16, .shown = false, .hand = true},
        {.name = "LabelFavorites", .place = {72, 496, 321, 16}, .label = &MainWindow::favorites_offer_, .font = 16, .auto_size = false,
         .shown = false, .hand = true},
        {.name = "LabelDesktop", .place = {72, 512, 345, 16}, .label = &MainWindow::desktop_offer_, .font = 16, .auto_size = false,
         .shown = false, .hand = true, .mouse = Mouse::Background},
        {.name = "Label_about_toolbar", .place = {288, 480, 72, 16}, .label = &MainWindow::toolbar_info_link_, .font = 16, .bold = false,
         .colour = HOT, .shown = false, .hand = true},
        {.name = "Image9", .place = {792, 0, 172, 600}, .picture = &MainWindow::strip_background_, .mouse = Mouse::Background},
        {.name = "Label3", .place = {392, 344, 60, 15}, .label = &MainWindow::converter_caption_},
        {.name = "Label4", .place = {392, 360, 52, 15}, .label = &MainWindow::uploader_caption_},
        {.name = "Label_converter", .place = {456, 344, 60, 15}, .label = &MainWindow::converter_},
        {.name = "Label_uploader", .place = {448, 360, 60, 15}, .label = &MainWindow::uploader_, .colour = HOT, .hand = true},
        {.name = "Image_zm_podlogka", .place = {278, 12, 345, 145}, .picture = &MainWindow::vehicle_panel_, .mouse = Mouse::Background},
        {.name = "Image_nazv_podlogka", .place = {278, 12, 337, 41}, .picture = &MainWindow::name_panel_, .shown = false},
        {.name = "Image_zam_model", .place = {414, 29, 204, 125}, .picture = &MainWindow::vehicle_picture_},
        {.name = "Label_model_name", .place = {288, 61, 137, 18}, .label = &MainWindow::vehicle_name_, .font = 18, .colour = HOT,
         .auto_size = false, .mouse = Mouse::Name},
        {.name = "Label16", .place = {288, 37, 137, 18}, .label = &MainWindow::replaces_caption_, .font = 18, .auto_size = false,
         .mouse = Mouse::Name},
        {.name = "Label_mode_name", .place = {292, 16, 297, 18}, .label = &MainWindow::mod_name_, .font = 18, .auto_size = false},
    };
    // Each row becomes a picture or a label. It is then stored in its member and given its
    // visibility, cursor and mouse handlers.
    for (const ControlRow& row : rows) {
        window::Control* control = nullptr;
        if (row.picture != nullptr) {
            // Assigns the new picture to the member the row names, and keeps it as a Control for
            // the shared steps below.
            control = this->*row.picture = form_.create_picture(row.name, row.place, row.fit);
        } else {
            // Labels get Arial at the row's height and weight, in the row's colour.
            control = this->*row.label = form_.create_label(row.name, row.place, arial(row.font, row.bold), colour(row.colour), row.auto_size);
        }
        control->set_visible(row.shown);
        if (row.hand) control->set_cursor(Cursor::Hand);
        switch (row.mouse) {
            case Mouse::None: break;
            case Mouse::Background:
                // Presses on background rows also bring a preview forward. Moves on them drag the
                // previews as well and end hovers.
                control->on_mouse_down([this](const MouseArgs& a) { background_pressed(a); });
                control->on_mouse_move([this](const MouseArgs& a) { background_moved(a); });
                break;
            case Mouse::Surface:
                control->on_mouse_down([this](const MouseArgs& a) { surface_pressed(a); });
                control->on_mouse_move([this](const MouseArgs& a) { surface_moved(a); });
                break;
            case Mouse::Name:
                // The name labels start a drag like a surface, but they move the previews and end
                // hovers like the background.
                control->on_mouse_down([this](const MouseArgs& a) { surface_pressed(a); });
                control->on_mouse_move([this](const MouseArgs& a) { background_moved(a); });
                break;
        }
    }
    // The description is a fixed box and wraps, unlike the auto-sized labels.
    description_->set_word_wrap(true);
    vehicle_name_->set_centred(true);
    replaces_caption_->set_centred(true);
    // The designed vehicle's name shows until show_package() replaces it with the package's own.
    show_vehicle_name(std::string(DESIGNED_VEHICLE));

    // The thumbnails sit at x 817 with tops 135 pixels apart down the strip.
    const int thumb_tops[4] = {40, 175, 310, 445};
    for (std::size_t n = 0; n < thumbs_.size(); ++n) {
        // Named from Image_thumb1 upward, one-based, while the array index is zero-based.
        thumbs_[n] = form_.create_picture("Image_thumb" + std::to_string(n + 1),
                                          {817, thumb_tops[n], THUMBNAIL_BOX.width, THUMBNAIL_BOX.height}, Picture::Fit::FitCenter);
        thumbs_[n]->set_cursor(Cursor::Hand);
    }
    // The frame piece templates, outside the window's client area as in the design.
    for (int k = 1; k <= 16; ++k) {
        canvas::Bitmap t = skin::frame_template(k);
        // Four templates per row, 64 pixels apart from x 1024 and 44 pixels apart down from y 184.
        // For example, k = 6 lands at (1088, 228).
        Picture* i = form_.create_picture("i" + std::to_string(k), {1024 + (k - 1) % 4 * 64, 184 + (k - 1) / 4 * 44, t.width, t.height});
        // The picture receives t before t moves into templates_. The reverse order would hand it a
        // moved-from bitmap.
        i->set_picture(t);
        templates_[static_cast<std::size_t>(k - 1)] = std::move(t);
    }
    // The button pairs are created after the labels, so they paint above the panels. The change
    // caption comes after them and so lies over the change button.
    create_button_pairs();

    // The caption overlays the change button's place, so its text reads on top of the button.
    change_caption_ = form_.create_label("Label_button_change", {307, 87, 97, 26}, window::design_font("Comic Sans MS", -13, true),
                                         colour(skin::colour::window_text), false);
    change_caption_->set_centred(false);
    change_caption_->set_cursor(Cursor::Hand);
    // A move over the caption highlights the button beneath, as a move over the button itself
    // does.
    change_caption_->on_mouse_move([this](const MouseArgs&) { hover(Change, -1); });

    // The field first holds DESIGNED_GAME_FOLDER.
    folder_field_ = form_.create_edit("Edit1", {40, 504, 265, 17}, window::design_font("MS Sans Serif", -11, true), DESIGNED_GAME_FOLDER);
    // A press and a move on the field behave like the background: they drag the window and end
    // hovers.
    folder_field_->on_mouse_down([this](const MouseArgs& a) { background_pressed(a); });
    folder_field_->on_mouse_move([this](const MouseArgs& a) { background_moved(a); });

    // All three offers start ticked and hidden. show_finished_stage() shows them.
    toolbar_box_ = form_.create_check_box("CheckBoxToolbar", {48, 480, 17, 17}, true);
    favorites_box_ = form_.create_check_box("CheckBoxFavorites", {48, 496, 17, 17}, true);
    desktop_box_ = form_.create_check_box("CheckBoxDesktop", {48, 512, 17, 17}, true);
    for (window::CheckBox* c : {toolbar_box_, favorites_box_, desktop_box_}) {
        c->set_cursor(Cursor::Hand);
        c->hide();
    }

    // A flag per language, and the design's other three, which never show. Each is drawn when it
    // first shows.
    for (std::size_t n = 0; n < flags_.size(); ++n) {
        // flags_ is indexed like ui::languages(), so the flag for language n is flags_[n].
        const ui::Language& row = ui::languages()[n];
        // Every flag shares one spot at the bottom left. show_flag() shows at most one of them.
        flags_[n] = form_.create_picture("flag_" + std::string(row.code), {0, 584, 25, 17}, Picture::Fit::Stretch);
        flags_[n]->set_picture([flag = row.flag] { return skin::flag(flag); });
        // Each flag's tooltip is written in that flag's own language, not in the current one.
        flags_[n]->set_tooltip(ui::language_text(static_cast<int>(n), ui::text::ChangeLanguageTip));
    }
    // These take clicks like the others but only ever hide, because show_flag() shows only flags_.
    unused_flags_ = {form_.create_picture("flag_fr", {0, 584, 25, 17}, Picture::Fit::Stretch),
                     form_.create_picture("flag_it", {0, 584, 25, 17}, Picture::Fit::Stretch),
                     form_.create_picture("flag_de", {0, 583, 25, 17}, Picture::Fit::Stretch)};
    const skin::Flag unused[] = {skin::Flag::France, skin::Flag::Italy, skin::Flag::Germany};
    for (std::size_t n = 0; n < unused_flags_.size(); ++n) unused_flags_[n]->set_picture([flag = unused[n]] { return skin::flag(flag); });
    const auto set_up_flag = [this](Picture* f) {
        f->set_cursor(Cursor::Hand);
        f->hide();
        // Any flag opens the language chooser, if one has been attached.
        f->on_click([this] { flag_clicked(); });
    };
    for (Picture* f : flags_) set_up_flag(f);
    for (Picture* f : unused_flags_) set_up_flag(f);

    // The fade timer also stops in the close handler and in SetTransparent.
    fade_timer_ = form_.create_timer("Timer1");
    // These go to the screenshot strip in create_strip().
    preview_timers_ = {form_.create_timer("Timer_center1"), form_.create_timer("Timer_center2")};
    fade_timer_->on_timer([this] { SetTransparent(); });

    // These three captions are the same in every language, so change_language() leaves them alone.
    version_->set_caption("Tarvela v1.31");
    site_link_->set_caption(ui::SITE_ADDRESS);
    email_caption_->set_caption("E-mail:");
    // Until a language is applied the captions are the Russian ones of the design.
    for (auto [label, n] : {std::pair{author_caption_, ui::text::Author}, {site_caption_, ui::text::Site},
                            {converter_caption_, ui::text::Converter}, {uploader_caption_, ui::text::Uploader},
                            {replaces_caption_, ui::text::Replaces}, {folder_caption_, ui::text::ChooseFolder},
                            {change_caption_, ui::text::Change}}) {
        // Language index 0 gives the design's captions.
        label->set_caption(ui::language_text(0, n));
    }
}

// Creates the hover picture first and the plain one second at the same place. The plain one
// therefore lies above it, and hiding the plain one uncovers the hover one.
MainWindow::ButtonPair MainWindow::make_pair(const std::string& hover_name, const std::string& plain_name, const PixelRect& place, bool shown) {
    ButtonPair pair;
    pair.hover = form_.create_picture(hover_name, place);
    pair.plain = form_.create_picture(plain_name, place);
    // Both pictures share the starting visibility and the hand cursor.
    for (Picture* p : {pair.hover, pair.plain}) {
        p->set_visible(shown);
        p->set_cursor(Cursor::Hand);
    }
    return pair;
}

// Creates one pair per face and language, plus the change button and the two strip arrows. These
// language-independent three start shown.
void MainWindow::create_button_pairs() {
    // The buttons with a face per language: design name, place, shown before a language is applied.
    struct FaceRow {
        Pair pair;
        skin::Button face;
        const char* name;
        PixelRect place;
        bool shown;
    };
    // Install, Delete and Finish share one place. apply_button_rule() decides which of them shows.
    static const FaceRow faces[] = {
        {Browse, skin::Button::Browse, "browse", {320, 496, 57, 33}, true},
        {Exit, skin::Button::Exit, "exit", {720, 16, 57, 33}, true},
        {Install, skin::Button::Install, "install", {120, 528, 97, 33}, false},
        {Delete, skin::Button::Delete, "delete", {120, 528, 97, 33}, false},
        {Finish, skin::Button::Finish, "finish", {120, 528, 97, 33}, false},
    };
    for (const FaceRow& face : faces) {
        for (std::size_t lang = 0; lang < ui::languages().size(); ++lang) {
            const ui::Language& row = ui::languages()[lang];
            const std::string code(row.code);
            const std::string base = std::string("Image_") + face.name;
            // language_pairs_ is indexed first by the Pair value and then by the language's
            // position.
            ButtonPair& p = language_pairs_[static_cast<std::size_t>(face.pair)][lang];
            // For example, the browse face in a language with code C gets hover "Image_browse2_C"
            // and plain "Image_browse_C".
            p = make_pair(base + "2_" + code, base + "_" + code, face.place, face.shown);
            // Most pairs stay hidden at first: each face is drawn when it first shows.
            const std::string caption = ui::button_caption(row, face.face);
            // The caption is captured by value, because drawing may happen long after this loop
            // ends.
            p.hover->set_picture([f = face.face, caption] { return skin::button(f, caption, true); });
            p.plain->set_picture([f = face.face, caption] { return skin::button(f, caption, false); });
            // Only the plain picture reacts to moves. The pointer reaches a pair through it, and
            // hover() then hides it.
            p.plain->on_mouse_move([this, pair = face.pair, lang](const MouseArgs&) { hover(pair, static_cast<int>(lang)); });
        }
    }
    change_pair_ = make_pair("Image_button_change2", "Image_button_change", {307, 87, 97, 25}, true);
    change_pair_.hover->set_picture([] { return skin::change_button(true); });
    change_pair_.plain->set_picture([] { return skin::change_button(false); });
    arrow_up_ = make_pair("Image_arrow_up2", "Image_arrow_up", {857, 8, 35, 33}, true);
    arrow_down_ = make_pair("Image_arrow_down2", "Image_arrow_down", {857, 560, 35, 33}, true);
    arrow_up_.hover->set_picture([] { return skin::arrow(true, true); });
    arrow_up_.plain->set_picture([] { return skin::arrow(true, false); });
    arrow_down_.hover->set_picture([] { return skin::arrow(false, true); });
    arrow_down_.plain->set_picture([] { return skin::arrow(false, false); });
    // These pairs have no language, so -1 is passed. hover() does not use the language for them.
    change_pair_.plain->on_mouse_move([this](const MouseArgs&) { hover(Change, -1); });
    arrow_up_.plain->on_mouse_move([this](const MouseArgs&) { hover(ArrowUp, -1); });
    arrow_down_.plain->on_mouse_move([this](const MouseArgs&) { hover(ArrowDown, -1); });
}

// Each picture draws from the shared background future when first needed. get() waits there until
// the backgrounds are ready, and every copy of the future returns the same result.
void MainWindow::give_pictures() {
    // A local copy lets each lambda capture the future itself rather than this.
    const std::shared_future<skin::WindowBackgrounds> backgrounds = backgrounds_;
    background_->set_picture([backgrounds] { return backgrounds.get().main; });
    folder_frame_->set_picture([backgrounds] { return backgrounds.get().field; });
    strip_background_->set_picture([backgrounds] { return backgrounds.get().strip; });
    // Only the two backgrounds show the colour key, or let the form's key through.
    form_.set_shape_pictures({background_, strip_background_});
    info_panel_->set_picture([backgrounds] { return backgrounds.get().info; });
    vehicle_panel_->set_picture([backgrounds] { return backgrounds.get().vehicle; });
    // The name panel is the only picture here that does not come from the shared backgrounds.
    name_panel_->set_picture([] { return skin::name_panel(); });
}

void MainWindow::connect_clicks() {
    // Each offer's label ticks and unticks its box.
    toolbar_offer_->on_click([this] { toolbar_box_->set_checked(!toolbar_box_->checked()); });
    favorites_offer_->on_click([this] { favorites_box_->set_checked(!favorites_box_->checked()); });
    desktop_offer_->on_click([this] { desktop_box_->set_checked(!desktop_box_->checked()); });
    change_caption_->on_click([this] { change_clicked(); });
    // Only each pair's hover picture takes clicks. hover() hides the plain one as soon as the
    // pointer moves over it.
    for (std::size_t lang = 0; lang < ui::languages().size(); ++lang) {
        language_pairs_[Exit][lang].hover->on_click([this] { exit_clicked(); });
        language_pairs_[Browse][lang].hover->on_click([this] { install_flow_->browse(); });
        language_pairs_[Install][lang].hover->on_click([this] { install_flow_->install_or_remove(); });
        language_pairs_[Delete][lang].hover->on_click([this] { install_flow_->install_or_remove(); });
        language_pairs_[Finish][lang].hover->on_click([this] { install_flow_->finish(); });
    }
    // The links go through the install flow, like the buttons.
    site_link_->on_click([this] { install_flow_->open_site(); });
    uploader_->on_click([this] { install_flow_->open_uploader_page(); });
    toolbar_info_link_->on_click([this] { install_flow_->open_toolbar_page(); });
}

// Gives the strip the controls it drives. The arrow hover flags, frame slots and templates are
// passed by pointer, so the strip sees the frame slots that show_package() fills later, and
// clear_hover_marks() works on the same flags.
void MainWindow::create_strip() {
    StripControls strip;
    strip.main = &form_;
    strip.thumbs = thumbs_;
    strip.arrow_up = arrow_up_.plain;
    strip.arrow_up2 = arrow_up_.hover;
    strip.arrow_down = arrow_down_.plain;
    strip.arrow_down2 = arrow_down_.hover;
    strip.arrow_up_mark = &hover_flags_[ArrowUp];
    strip.arrow_down_mark = &hover_flags_[ArrowDown];
    strip.first_timer = preview_timers_[0];
    strip.second_timer = preview_timers_[1];
    strip.frames = &frame_slots_;
    strip.templates = &templates_;
    strip_ = std::make_unique<ScreenshotStrip>(strip);
}

// Fills the window from the package header. It then lays out the labels, inserts the frame slots,
// sets up the strip and reads the game folder.
void MainWindow::show_package() {
    const PackageHeader& h = package_.header;
    mod_name_->set_caption(from_cp1251(h.mod_name));
    // An empty vehicle name from the header is what the check below detects.
    show_vehicle_name(first_shown_vehicle(h));
    if (vehicle_name_->caption().empty()) {
        // The mod replaces no vehicle: the description takes the replacement panel's place.
        for (window::Control* c : std::initializer_list<window::Control*>{vehicle_panel_, vehicle_picture_, replaces_caption_, vehicle_name_,
                                                                          change_caption_, change_pair_.plain, change_pair_.hover}) {
            c->hide();
        }
        const PixelRect d = description_->place();
        // Keeps the description's x and width, but moves it up to 48 and makes it 217 pixels tall.
        description_->set_place({d.x, 48, d.width, 217});
        name_panel_->show();
    }
    // Line ends are made plain after the conversion, so the wrapped description shows no stray
    // carriage returns.
    description_->set_caption(plain_line_ends(from_cp1251(h.description)));
    author_->set_caption(from_cp1251(h.author));
    email_->set_caption(from_cp1251(h.email));
    site_->set_caption(from_cp1251(h.site));
    converter_->set_caption(from_cp1251(h.converter));
    uploader_->set_caption(from_cp1251(h.uploader));
    // Runs only after every caption is set, because it measures them.
    set_label_auto_size();
    // One slot per frame, each inserted on the form. set_shadow() draws into them.
    for (int slot = 0; slot < FRAME_SLOTS; ++slot) frame_slots_[static_cast<std::size_t>(slot)] = insert_frame_slot(form_, slot);
    if (h.package_mode == 2) {
        // An uninstaller always restores over the vehicle it was written for.
        for (window::Control* c : std::initializer_list<window::Control*>{change_caption_, change_pair_.plain, change_pair_.hover}) c->hide();
    }
    // Needs the frame slots just filled, which reach the strip through its pointer.
    show_screenshots();
    read_game_folder();
}

// Without screenshots, the strip's controls hide and the window shrinks to NARROW_SIZE and
// recentres. The strip is still set up, with an empty list.
void MainWindow::show_screenshots() {
    if (prepared_.screenshot_files.empty()) {
        for (window::Control* c : std::initializer_list<window::Control*>{thumbs_[0], thumbs_[1], thumbs_[2], thumbs_[3], strip_background_,
                                                                          arrow_up_.plain, arrow_up_.hover, arrow_down_.plain,
                                                                          arrow_down_.hover}) {
            c->hide();
        }
        strip_->set_up({});
        form_.set_client_size(NARROW_SIZE);
        form_.centre_on_desktop();
        return;
    }
    // The file list stays in prepared_ for end_program() to delete, while the thumbnails move into
    // the strip.
    strip_->set_up(prepared_.screenshot_files, std::move(prepared_.thumbnails));
}

void MainWindow::read_game_folder() {
    // An uninstaller in a game's Vetrolet folder removes from that game, whichever folder was
    // stored last or would be found first: with two copies of the game they differ.
    std::optional<std::string> own_game;
    // Mode 2 is the uninstaller mode named in show_package().
    if (package_mode() == 2) {
        // own_game stays empty when the program file is not in a game's folder.
        if (const std::optional<Path> game = uninstaller_game_folder(program_file_)) own_game = game_field_text(*game);
    }
    try {
        // If the key cannot be opened, the stored and found folders are skipped, but an
        // uninstaller's folder still applies below.
        if (auto key = settings_.open(SETTINGS_KEY, true)) {
            std::optional<std::string> stored;
            // On a first start the default is written but stored stays empty, so the search below
            // runs.
            if (key->value_exists(GAME_FOLDER_VALUE)) {
                stored = key->read_string(GAME_FOLDER_VALUE);
            } else {
                key->write_string(GAME_FOLDER_VALUE, DEFAULT_GAME_FOLDER);
            }
            if (!own_game) {
                if (stored) folder_field_->set_text(*stored);
                // A stored folder that holds the game stays; else (the first start, the default an
                // earlier start stored, a game moved since) the game where the player has it.
                const std::optional<std::string> typed = stored ? utf8_to_cp1251(*stored) : std::nullopt;
                if (!typed || check_game_folder(*typed) != GameFolderCheck::Ok) {
                    const std::vector<FoundGame> games = find_games();
                    // The first game found fills the field. With two or more found, the others are
                    // offered as a list.
                    if (!games.empty()) folder_field_->set_text(games.front().field_text);
                    offer_other_games(games);
                }
            }
            // Not reached when a read or write throws.
            key->close();
        }
    } catch (const SettingsError& e) {
        // A settings failure is only shown as a warning, and the window keeps its current folder
        // text.
        services_.show_message(e.what(), ui::MessageKind::Warning);
    }
    // Set last, so an uninstaller's own game wins over the stored and found folders, even after a
    // settings error.
    if (own_game) folder_field_->set_text(*own_game);
}

void MainWindow::offer_other_games(const std::vector<FoundGame>& games) {
    // With fewer than two games found there is nothing else to choose.
    if (games.size() < 2) return;
    std::vector<std::string> items;
    std::vector<std::string> folders;
    for (const FoundGame& game : games) {
        // Each item reads as the folder, three spaces, then the launcher in brackets.
        items.push_back(game.field_text + "   (" + game.launcher + ")");
        folders.push_back(game.field_text);
    }
    // The lambda keeps its own copy of the folders. An index outside the list leaves the field as
    // it is.
    folder_field_->offer_list(std::move(items), [this, folders](int n) {
        if (n >= 0 && static_cast<std::size_t>(n) < folders.size()) folder_field_->set_text(folders[static_cast<std::size_t>(n)]);
    });
    folder_field_->set_list_tooltip(ui::language_text(language_index_, ui::text::OtherGames));
    // Lets change_language() translate the list's tooltip once it exists.
    other_games_offered_ = true;
}

// Either preview may be null. Every use of form2_ and form4_ checks for that.
void MainWindow::attach_previews(PreviewForm* first, PreviewForm* second) {
    form2_ = first;
    form4_ = second;
    // The strip reads language_index_ through the lambda each time it needs it, so it follows
    // later language changes.
    strip_->attach_previews(first, second, [this] { return language_index_; });
    for (PreviewForm* preview : {first, second}) {
        // The flag is rechecked whenever a preview shows or hides.
        if (preview != nullptr) preview->form().on_visibility([this](bool) { show_flag(); });
    }
}

void MainWindow::attach_chooser(ChooserForm* tabbed) {
    form5_ = tabbed;
    caption_chooser_tabs();
}

// Does nothing until both a chooser and a known language exist. attach_chooser() and
// change_language() both call it, so their order does not matter.
void MainWindow::caption_chooser_tabs() {
    if (form5_ == nullptr || ui::language_row(language_index_) == nullptr) return;
    // The tab texts are taken from consecutive ids starting at FirstTab.
    for (int tab = 0; tab < TAB_COUNT; ++tab) form5_->set_tab_caption(tab, ui::language_text(language_index_, ui::text::FirstTab + tab));
}

void MainWindow::attach_language_form(LanguageForm* chooser) { language_form_ = chooser; }

void MainWindow::attach_choosers(std::function<ChooserForm*(int)> window) { choosers_ = std::move(window); }

// In state 2 the change caption and both change pictures are hidden.
void MainWindow::set_window_state(int state) {
    window_state_ = state;
    if (state == 2) {
        for (window::Control* c : std::initializer_list<window::Control*>{change_caption_, change_pair_.plain, change_pair_.hover}) c->hide();
    }
}

// ---------------------------------------------------------------------------------------------
// What the install flow asks of the window

std::string MainWindow::game_folder_text() const { return folder_field_->text(); }

// The tooltip shows the whole folder, even when the field is too narrow for it.
void MainWindow::set_game_folder_text(const std::string& folder) {
    folder_field_->set_text(folder);
    folder_field_->set_tooltip(folder);
}

// Without a known language there are no pairs to enable.
void MainWindow::enable_work_buttons(bool enabled) {
    if (ui::language_row(language_index_) == nullptr) return;
    // Both pictures of each pair change, so the button looks the same hovered or not.
    for (Pair pair : {Install, Delete}) {
        language_pair(pair, language_index_).plain->set_enabled(enabled);
        language_pair(pair, language_index_).hover->set_enabled(enabled);
    }
}

// Switches the window from choosing a folder to the finished stage, with the offers in place of
// the folder field.
void MainWindow::show_finished_stage() {
    const bool known_language = ui::language_row(language_index_) != nullptr;
    // In mode 2 the done caption tells of removal. change_language() keeps this choice.
    if (package_mode() == 2) done_caption_->set_caption(ui::language_text(language_index_, ui::text::RemovalDone));
    if (known_language) {
        for (Picture* p : {language_pair(Browse, language_index_).plain, language_pair(Browse, language_index_).hover}) {
            p->hide();
            p->set_enabled(false);
        }
    }
    // The folder controls hide and the offers show in their place.
    for (window::Control* c : std::initializer_list<window::Control*>{folder_field_, folder_frame_, folder_caption_}) c->hide();
    for (window::Control* c : std::initializer_list<window::Control*>{done_caption_, toolbar_offer_, toolbar_info_link_, toolbar_box_,
                                                                      favorites_offer_, favorites_box_, desktop_offer_, desktop_box_}) {
        c->show();
    }
    // The state is set before any later apply_button_rule() call reads it.
    set_window_state(app::STATE_FINISHED);
    // The flags match what is on screen, so the next move over the background shows Finish's plain
    // picture again, and hover(Finish) does nothing until then.
    hover_flags_[Install] = false;
    hover_flags_[Delete] = false;
    hover_flags_[Finish] = true;
    if (known_language) {
        for (Pair pair : {Install, Delete}) {
            language_pair(pair, language_index_).plain->hide();
            language_pair(pair, language_index_).hover->hide();
        }
        // The pointer is on the button: it shows hovered until the next move over the window.
        language_pair(Finish, language_index_).hover->show();
        language_pair(Finish, language_index_).plain->hide();
    }
}

app::TickedOffers MainWindow::ticked_offers() const {
    return {.toolbar = toolbar_box_->checked(), .favorites = favorites_box_->checked(), .desktop = desktop_box_->checked()};
}

void MainWindow::untick_toolbar_offer() { toolbar_box_->set_checked(false); }

// A negative step makes SetTransparent count the opacity down to FADE_START and then end the
// program.
void MainWindow::fade_out() {
    fade_step_ = -FADE_STEP;
    fade_timer_->set_interval(FADE_INTERVAL);
}

std::string MainWindow::uploader_name() const { return uploader_->caption(); }

// ---------------------------------------------------------------------------------------------
// The replaced vehicle

void MainWindow::show_vehicle_name(const std::string& display_name) {
    // chosen_vehicle_ keeps the name unconverted for vehicle_index() and the chooser. Only the
    // label gets the converted text.
    chosen_vehicle_ = display_name;
    vehicle_name_->set_caption(from_cp1251(display_name));
}

// For example, a name too wide at the design size shrinks one pixel at a time down to 11. If it is
// still too wide there, it wraps and keeps shrinking down to 8.
void MainWindow::fit_vehicle_name() {
    // The design's font where the name fits across its label; else a smaller one, down to a size
    // that still reads; else two lines in a font small enough for both.
    constexpr int SMALLEST = 11;
    constexpr int SMALLEST_TWO_LINES = 8;
    canvas::Font font = arial(18, true);
    const std::string& name = vehicle_name_->caption();
    const int width = vehicle_name_->place().width;
    // Restores the height first, in case an earlier call left the label a different size.
    vehicle_name_->resize(width, NAME_HEIGHT);
    const auto fits = [&](const canvas::Font& f, bool wrapped) {
        // Measures the text unwrapped, or wrapped at the label's width, against the label's box.
        const window::PixelSize size = form_.text_size(f, name, wrapped ? width : 0);
        return size.width <= width && size.height <= NAME_HEIGHT;
    };
    while (!fits(font, false) && font.pixel_size > SMALLEST) font.pixel_size -= 1;
    // Two lines only when even the smallest single-line size is too wide.
    const bool two_lines = !fits(font, false);
    while (two_lines && !fits(font, true) && font.pixel_size > SMALLEST_TWO_LINES) font.pixel_size -= 1;
    // The wrapped font may end at 8 and still not fit. The loop stops there regardless.
    vehicle_name_->set_font(font);
    vehicle_name_->set_word_wrap(two_lines);
}

// With the design places, the picture starts at x 414. A name up to 122 pixels wide therefore
// keeps the design font and place.
void MainWindow::fit_mod_name() {
    // The name runs to the right over the panel's top; where the vehicle's picture shows, a name
    // that reaches over the picture takes a smaller font in the band above it.
    constexpr PixelRect DESIGN{292, 16, 297, 18};
    constexpr int SMALLEST = 9;
    canvas::Font font = arial(18, true);
    const std::string& name = mod_name_->caption();
    // The design place and an empty tooltip are restored first, so a band or tooltip from an
    // earlier name does not linger.
    mod_name_->set_place(DESIGN);
    mod_name_->set_tooltip("");
    // A hidden picture leaves an empty rect, and the name then always keeps the design font.
    const PixelRect picture = vehicle_picture_->visible() ? vehicle_picture_->place() : PixelRect{};
    if (picture.empty() || DESIGN.x + form_.text_size(font, name).width <= picture.x) {
        mod_name_->set_font(font);
        return;
    }
    // The band runs from 2 pixels below the vehicle panel's top down to the picture's top. With
    // the design places that is y 14, 15 pixels high.
    const PixelRect band{DESIGN.x, vehicle_panel_->place().y + 2, DESIGN.width, picture.y - vehicle_panel_->place().y - 2};
    // Shrinks one pixel at a time until the name fits the band, stopping at size 9.
    while (font.pixel_size > SMALLEST) {
        const window::PixelSize size = form_.text_size(font, name);
        if (size.height <= band.height && size.width <= band.width) break;
        font.pixel_size -= 1;
    }
    mod_name_->set_font(font);
    mod_name_->set_place(band);
    // A name still too wide at the smallest size is cut on screen, and the full name goes in the
    // tooltip.
    if (form_.text_size(font, name).width > band.width) mod_name_->set_tooltip(name);
}

void MainWindow::show_chosen_picture() {
    // A negative row means the name is not a known vehicle. The picture is then left as it is.
    const int row = vehicle_index(chosen_vehicle_);
    if (row >= 0) vehicle_picture_->set_picture(skin::vehicle_picture(static_cast<std::size_t>(row)));
}

void MainWindow::change_clicked() {
    // Does nothing until attach_choosers() has supplied the chooser windows.
    if (choosers_) open_chooser(chosen_vehicle_, choosers_);
}

void MainWindow::change_model(const std::string& display_name) {
    show_vehicle_name(display_name);
    // Cleared first, so a name without a known picture shows no picture rather than the old
    // vehicle's.
    vehicle_picture_->clear_picture();
    show_chosen_picture();
    // Refitted because the new name may need a smaller font or two lines.
    fit_vehicle_name();
    // Back to the normal look, ready to highlight again when the pointer comes back.
    hover_flags_[Change] = false;
    change_pair_.plain->show();
    change_caption_->set_colour(colour(skin::colour::window_text));
}

// ---------------------------------------------------------------------------------------------
// Fade

void MainWindow::start_window_fade() {
    // Layered at the current opacity before the first tick, so the window never shows at a
    // different opacity.
    form_.set_layered(fade_opacity_);
    fade_timer_->set_interval(FADE_INTERVAL);
}

// While fading in, each tick adds FADE_STEP as long as the opacity is under 255, and the first
// tick that finds it at 255 or more stops the timer. While fading out, the opacity drops and is
// held at FADE_START. The tick that reaches FADE_START stops the timer and ends the program with
// status 1. Any other step stops the timer.
void MainWindow::SetTransparent() {
    if (fade_step_ == FADE_STEP && fade_opacity_ < 255) {
        fade_opacity_ += FADE_STEP;
    } else if (fade_step_ == -FADE_STEP) {
        // A fade-out started before the fade-in's first step would pass 15 and never end.
        fade_opacity_ = std::max(FADE_START, fade_opacity_ - FADE_STEP);
    } else {
        fade_timer_->set_interval(0);
    }
    form_.set_layered(fade_opacity_);
    if (fade_opacity_ == FADE_START && fade_step_ == -FADE_STEP) {
        fade_timer_->set_interval(0);
        end_program(1);
    }
}

void MainWindow::exit_clicked() {
    // The folder dialog cannot open while the window fades out.
    for (ButtonPair& browse : language_pairs_[Browse]) browse.hover->on_click(nullptr);
    fade_out();
}

void MainWindow::show_main_window() {
    // Shown at the fade's first opacity, never for a moment at full opacity.
    form_.set_layered(fade_opacity_);
    form_.show();
    form_.bring_forward();
}

void MainWindow::end_program(int status) {
    // Every way out comes here: the fade-out's end, and closing this window or the language
    // chooser.
    delete_screenshot_files(prepared_.screenshot_files, prepared_.screenshot_digests);
    // Emptied so that a second way out deletes nothing twice.
    prepared_.screenshot_files.clear();
    prepared_.screenshot_digests.clear();
    // Callers need not supply this callback. Without it, only the files are deleted.
    if (end_program_) end_program_(status);
}

// ---------------------------------------------------------------------------------------------
// Dragging and hover

void MainWindow::background_pressed(const MouseArgs& args) {
    // The anchor is where the pointer went down. Each move then shifts the window by the pointer's
    // offset from it.
    drag_anchor_ = {args.x, args.y};
    strip_->bring_preview_forward();
}

// Same anchor as the background, but without bringing a preview forward.
void MainWindow::surface_pressed(const MouseArgs& args) { drag_anchor_ = {args.x, args.y}; }

void MainWindow::background_moved(const MouseArgs& args) {
    // Any move over the background ends every hover, so buttons return to their plain look once
    // the pointer leaves them.
    clear_hover_marks();
    // Only a move with the left button held drags.
    if (args.left_held) move_by(args, true);
}

void MainWindow::surface_moved(const MouseArgs& args) {
    if (args.left_held) move_by(args, false);
}

// For example, a press at (10, 10) followed by a move reported at (14, 7) moves each form 4 right
// and 3 up.
void MainWindow::move_by(const MouseArgs& args, bool with_previews) {
    const int dx = args.x - drag_anchor_.x;
    const int dy = args.y - drag_anchor_.y;
    const auto moved = [dx, dy](window::Form& f) {
        const window::PixelPoint at = f.position();
        f.move_to({at.x + dx, at.y + dy});
    };
    moved(form_);
    if (!with_previews) return;
    // The previews move by the same offset, so they keep their place over this window.
    for (PreviewForm* preview : {form2_, form4_}) {
        if (preview != nullptr) moved(preview->form());
    }
}

// Indexes by pair, then by language. Callers such as enable_work_buttons() check the language with
// language_row() first.
MainWindow::ButtonPair& MainWindow::language_pair(Pair pair, int language) {
    return language_pairs_[static_cast<std::size_t>(pair)][static_cast<std::size_t>(language)];
}

void MainWindow::hover(Pair pair, int language) {
    // The flag makes repeated moves over the same button do nothing until clear_hover_marks()
    // resets it.
    if (hover_flags_[pair]) return;
    hover_flags_[pair] = true;
    switch (pair) {
        case Change:
            change_pair_.plain->hide();
            // The change button has one picture pair, so its caption turns white to mark the
            // hover.
            change_caption_->set_colour(canvas::white);
            break;
        case ArrowUp: arrow_up_.plain->hide(); break;
        case ArrowDown: arrow_down_.plain->hide(); break;
        default: {
            ButtonPair& p = language_pair(pair, language);
            p.plain->hide();
            // For Install, Delete and Finish the hover picture is also shown outright, not just
            // uncovered.
            if (pair == Install || pair == Delete || pair == Finish) p.hover->show();
        }
    }
}

void MainWindow::clear_hover_marks() {
    // Each set flag is cleared. With a known language, that pair's plain picture shows again over
    // the hover one.
    for (Pair pair : {Browse, Exit, Install, Delete, Finish}) {
        if (!hover_flags_[pair]) continue;
        hover_flags_[pair] = false;
        if (ui::language_row(language_index_) != nullptr) language_pair(pair, language_index_).plain->show();
    }
    if (hover_flags_[Change]) {
        hover_flags_[Change] = false;
        change_pair_.plain->show();
        change_caption_->set_colour(colour(skin::colour::window_text));
    }
    // The strip clears its own arrow marks, which are the ArrowUp and ArrowDown flags it was
    // given.
    strip_->clear_arrow_marks();
}

// ---------------------------------------------------------------------------------------------
// Languages and layout

void MainWindow::change_language(int language) {
    language_index_ = language;
    // Passes the choice on to the callback the setup supplied, if there is one.
    if (use_system_language_) use_system_language_(language);
    // An unknown language leaves every caption in the language it had before.
    if (ui::language_row(language) != nullptr) {
        namespace text = ui::text;
        for (auto [label, n] : {std::pair{replaces_caption_, text::Replaces}, {folder_caption_, text::ChooseFolder},
                                {author_caption_, text::Author}, {uploader_caption_, text::Uploader}, {converter_caption_, text::Converter},
                                {site_caption_, text::Site}, {done_caption_, package_mode() == 2 ? text::RemovalDone : text::InstallDone},
                                {toolbar_offer_, text::ToolbarOffer}, {toolbar_info_link_, text::MoreInfo},
                                {favorites_offer_, text::FavoritesOffer}, {desktop_offer_, text::DesktopOffer}, {change_caption_, text::Change}}) {
            label->set_caption(ui::language_text(language, n));
        }
        caption_chooser_tabs();
        if (other_games_offered_) folder_field_->set_list_tooltip(ui::language_text(language, text::OtherGames));
    }
    // The captions have new widths, so the info rows, the names and the toolbar link are laid out
    // again.
    set_label_auto_size();
    // Every language's buttons and the previews' close buttons hide. show_flag() and
    // apply_button_rule() then show the current language's. With an unknown language nothing shows
    // again.
    for (int lang = 0; lang < ui::LANGUAGE_COUNT; ++lang) {
        for (Pair pair : {Install, Browse, Finish, Delete, Exit}) {
            language_pair(pair, lang).plain->hide();
            language_pair(pair, lang).hover->hide();
        }
        for (PreviewForm* preview : {form2_, form4_}) {
            if (preview == nullptr) continue;
            preview->close_plain(lang)->hide();
            preview->close_hover(lang)->hide();
        }
    }
    show_flag();
    apply_button_rule();
}

void MainWindow::show_flag() {
    // Every flag hides first, so at most one shows afterwards.
    for (Picture* f : flags_) f->hide();
    for (Picture* f : unused_flags_) f->hide();
    if (ui::language_row(language_index_) == nullptr) return;
    // A preview lies exactly over this window: its rounded corner would let the flag show through.
    for (PreviewForm* preview : {form2_, form4_}) {
        if (preview != nullptr && preview->form().visible()) return;
    }
    // The flag for the current language is the only one shown.
    flags_[static_cast<std::size_t>(language_index_)]->show();
}

void MainWindow::apply_button_rule() {
    // With an unknown language, every button stays hidden.
    if (ui::language_row(language_index_) == nullptr) return;
    const auto show_pair = [](Picture* hover, Picture* plain) {
        hover->show();
        plain->show();
    };
    // Shows both pictures of the current language's pair. The plain one lies on top until a hover
    // hides it.
    const auto show_language_pair = [&](Pair pair) {
        ButtonPair& p = language_pair(pair, language_index_);
        show_pair(p.hover, p.plain);
    };
    // The rule lists the pairs that should show for this language, state and mode. Pairs it leaves
    // out stay as change_language() left them.
    for (app::RulePair rule : app::visible_pairs(language_index_, window_state_, package_mode())) {
        switch (rule) {
            case app::RulePair::Install: show_language_pair(Install); break;
            case app::RulePair::Delete: show_language_pair(Delete); break;
            case app::RulePair::Browse: show_language_pair(Browse); break;
            case app::RulePair::Finish: show_language_pair(Finish); break;
            case app::RulePair::Exit: show_language_pair(Exit); break;
            case app::RulePair::PreviewClose1:
                // The close buttons belong to the previews and are shown only for previews that
                // are attached.
                if (form2_ != nullptr) show_pair(form2_->close_hover(language_index_), form2_->close_plain(language_index_));
                break;
            case app::RulePair::PreviewClose2:
                if (form4_ != nullptr) show_pair(form4_->close_hover(language_index_), form4_->close_plain(language_index_));
                break;
        }
    }
}

// Fits the two names, then lays out the info rows. A row with an empty value hides its caption,
// and the rows below it close up. If every value is empty, the panel hides.
void MainWindow::set_label_auto_size() {
    fit_vehicle_name();
    fit_mod_name();
    int row = 0;
    bool any = false;
    for (auto [caption, value] : {std::pair{author_caption_, author_}, {email_caption_, email_}, {site_caption_, site_},
                                  {converter_caption_, converter_}, {uploader_caption_, uploader_}}) {
        // An empty value hides its caption and takes no row, so the rows below move up by
        // ROW_PITCH.
        if (value->caption().empty()) {
            caption->hide();
            continue;
        }
        any = true;
        caption->show();
        // For example, the third shown row gets a top of 296 + 16 × 2 = 328.
        const int top = ROW_TOP + ROW_PITCH * row++;
        // Measure the value's whole text again, so that a value cut for a wider caption gets
        // its room back under a narrower one.
        value->set_auto_size(true);
        const PixelRect c = caption->place();
        // The value starts ROW_GAP pixels to the right of its caption.
        value->move_to(c.x + c.width + ROW_GAP, top);
        caption->move_to(c.x, top);
        // For example, a 40-pixel caption with a 120-pixel value needs 165 pixels, which is over
        // 155. The value is cut to 110 pixels, and its full text goes in the tooltip.
        if (c.width + value->place().width + ROW_GAP > ROW_WIDTH) {
            value->set_auto_size(false);
            value->resize(ROW_CUT_WIDTH - c.width, value->place().height);
            value->set_tooltip(value->caption());
        } else {
            value->set_tooltip("");
        }
    }
    // Once hidden here, the panel is never shown again by this code.
    if (!any) info_panel_->hide();
    const PixelRect offer = toolbar_offer_->place();
    // The link follows the offer's width, which changes with the language's wording.
    toolbar_info_link_->move_to(offer.x + offer.width + ROW_GAP, toolbar_info_link_->place().y);
}

void MainWindow::flag_clicked() {
    // Does nothing until attach_language_form() has run.
    if (language_form_ != nullptr) language_form_->ask();
}

// ---------------------------------------------------------------------------------------------
// Picture frames

void MainWindow::set_shadow(const Picture& image, int slot) {
    // A slot outside 0 to FRAME_SLOTS - 1 draws nothing.
    if (slot < 0 || slot >= FRAME_SLOTS) return;
    // Draws the frame for the image into that slot from the templates create_controls() kept.
    forms::set_shadow(image, frame_slots_[static_cast<std::size_t>(slot)], templates_);
}

}  // namespace vetrolet::forms
