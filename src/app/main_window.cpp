#include "app/main_window.h"

#include "app/button_rule.h"
#include "app/qt_language.h"
#include "game/vehicles.h"
#include "install/game_paths.h"
#include "platform/cp1251.h"
#include "platform/game_finder.h"
#include "platform/gui/message_box.h"
#include "skin/skin.h"
#include "skin/vehicle_pictures.h"
#include "canvas/qt/qt_canvas.h"
#include "ui/chooser_forms.h"
#include "ui/design_fonts.h"
#include "ui/game_choice.h"
#include "ui/preview_form.h"
#include "ui/qt_text.h"
#include "window_logic/install_flow.h"
#include "window_logic/language_table.h"

#include <QCloseEvent>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <string>

namespace vetrolet::app {

using ui::Label;
using ui::MouseArgs;
using ui::Picture;

namespace {

constexpr int FULL_WIDTH = 964;
constexpr int NARROW_WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr const char* DESIGNED_GAME_FOLDER = "C:\\Program files\\Grand Theft Auto - San Andreas\\";

// The information panel's rows start at the author's row and are 16 pixels apart; a caption and
// its value share at most 155 pixels.
constexpr int ROW_TOP = 296;
constexpr int ROW_PITCH = 16;
constexpr int ROW_GAP = 5;
constexpr int ROW_WIDTH = 155;
constexpr int ROW_CUT_WIDTH = 150;
// The height of the replaced vehicle's name label.
constexpr int NAME_HEIGHT = 25;

QString from_cp1251(std::string_view text) { return QString::fromStdString(cp1251_to_utf8(text_of(text))); }

QFont arial(int height, bool bold) { return ui::design_font("Arial", height, bold); }

}  // namespace

TForm1::TForm1(const MainWindowSetup& setup)
    : Form("TForm1", "Vetrolet mode installer", QSize(FULL_WIDTH, HEIGHT), Border::None),
      program_file_(setup.program_file),
      own_program_(setup.own_program),
      settings_(*setup.settings),
      end_program_(setup.end_program) {
    setFont(ui::design_font("MS Sans Serif", -11, false));
    const StartupWork& started =
        started_.emplace(setup.started.package.valid() ? setup.started
                                                       : start_startup_work(program_file_, THUMBNAIL_BOX, ui::ScreenshotStrip::SLOTS))
            .work();
    create_controls();
    give_pictures(started.backgrounds);
    connect_clicks();
    create_strip();
    PreparedPackage prepared = started.package.get();
    package_ = std::move(prepared.package);
    show_package(prepared);
    if (!prepared.vehicle_picture.isNull()) vehicle_picture_->set_picture(prepared.vehicle_picture);
    screenshot_files_ = std::move(prepared.screenshot_files);
    screenshot_digests_ = std::move(prepared.screenshot_digests);
    InstallWindow& flow_window = *this;
    install_flow_ = std::make_unique<InstallFlow>(
        flow_window, window_services_, InstallFlowSetup{.settings = &settings_, .program_file = program_file_, .own_program = own_program_, .package = &package_});
    centre_on_desktop();
}

TForm1::~TForm1() = default;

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
struct TForm1::ControlRow {
    const char* name;
    QRect place;
    ui::Picture* TForm1::*picture = nullptr;
    ui::Label* TForm1::*label = nullptr;
    Picture::Fit fit = Picture::Fit::Natural;
    int font = 15;  // Arial of this height
    bool bold = true;
    QRgb colour = skin::colour::window_text;
    bool auto_size = true;
    bool shown = true;
    bool hand = false;
    Mouse mouse = Mouse::Surface;
};

void TForm1::create_controls() {
    constexpr QRgb HOT = skin::colour::hot_light;
    static const ControlRow rows[] = {
        {.name = "Image1", .place = {0, 0, 800, 600}, .picture = &TForm1::background_, .mouse = Mouse::Background},
        {.name = "Label1", .place = {32, 472, 276, 15}, .label = &TForm1::folder_caption_},
        {.name = "Label2", .place = {24, 464, 307, 16}, .label = &TForm1::done_caption_, .font = 16, .shown = false},
        {.name = "Image2", .place = {24, 496, 297, 33}, .picture = &TForm1::folder_frame_, .fit = Picture::Fit::Center, .mouse = Mouse::Background},
        {.name = "Label8", .place = {648, 576, 139, 16}, .label = &TForm1::site_link_, .font = 16, .bold = false, .colour = HOT, .hand = true},
        {.name = "Label7", .place = {648, 560, 143, 16}, .label = &TForm1::version_, .font = 16, .bold = false,
         .colour = skin::colour::inactive_caption_text},
        {.name = "ImagePodlogka", .place = {376, 288, 188, 101}, .picture = &TForm1::info_panel_, .fit = Picture::Fit::Center},
        {.name = "Label9", .place = {392, 296, 40, 15}, .label = &TForm1::author_caption_},
        {.name = "Label10", .place = {392, 312, 40, 15}, .label = &TForm1::email_caption_},
        {.name = "Label11", .place = {392, 328, 32, 15}, .label = &TForm1::site_caption_},
        {.name = "Label_author", .place = {432, 296, 60, 15}, .label = &TForm1::author_, .colour = HOT},
        {.name = "Label_email", .place = {432, 312, 60, 15}, .label = &TForm1::email_},
        {.name = "Label_site", .place = {424, 328, 60, 15}, .label = &TForm1::site_},
        {.name = "Label_mode_description", .place = {288, 160, 329, 137}, .label = &TForm1::description_,
         .colour = skin::colour::dark_shadow_3d, .auto_size = false},
        {.name = "LabelToolbar", .place = {72, 480, 211, 16}, .label = &TForm1::toolbar_offer_, .font = 16, .shown = false, .hand = true},
        {.name = "LabelFavorites", .place = {72, 496, 321, 16}, .label = &TForm1::favorites_offer_, .font = 16, .auto_size = false,
         .shown = false, .hand = true},
        {.name = "LabelDesktop", .place = {72, 512, 345, 16}, .label = &TForm1::desktop_offer_, .font = 16, .auto_size = false,
         .shown = false, .hand = true, .mouse = Mouse::Background},
        {.name = "Label_about_toolbar", .place = {288, 480, 72, 16}, .label = &TForm1::toolbar_info_link_, .font = 16, .bold = false,
         .colour = HOT, .shown = false, .hand = true},
        {.name = "Image9", .place = {792, 0, 172, 600}, .picture = &TForm1::strip_background_, .mouse = Mouse::Background},
        {.name = "Label3", .place = {392, 344, 60, 15}, .label = &TForm1::converter_caption_},
        {.name = "Label4", .place = {392, 360, 52, 15}, .label = &TForm1::uploader_caption_},
        {.name = "Label_converter", .place = {456, 344, 60, 15}, .label = &TForm1::converter_},
        {.name = "Label_uploader", .place = {448, 360, 60, 15}, .label = &TForm1::uploader_, .colour = HOT, .hand = true},
        {.name = "Image_zm_podlogka", .place = {278, 12, 345, 145}, .picture = &TForm1::vehicle_panel_, .mouse = Mouse::Background},
        {.name = "Image_nazv_podlogka", .place = {278, 12, 337, 41}, .picture = &TForm1::name_panel_, .shown = false},
        {.name = "Image_zam_model", .place = {414, 29, 204, 125}, .picture = &TForm1::vehicle_picture_},
        {.name = "Label_model_name", .place = {288, 61, 137, 18}, .label = &TForm1::vehicle_name_, .font = 18, .colour = HOT,
         .auto_size = false, .mouse = Mouse::Name},
        {.name = "Label16", .place = {288, 37, 137, 18}, .label = &TForm1::replaces_caption_, .font = 18, .auto_size = false,
         .mouse = Mouse::Name},
        {.name = "Label_mode_name", .place = {292, 16, 297, 18}, .label = &TForm1::mod_name_, .font = 18, .auto_size = false},
    };
    for (const ControlRow& row : rows) {
        QWidget* control = nullptr;
        if (row.picture != nullptr) {
            control = this->*row.picture = new Picture(this, row.name, row.place, row.fit);
        } else {
            control = this->*row.label = new Label(this, row.name, row.place, arial(row.font, row.bold), QColor(row.colour),
                                                   row.auto_size ? Label::AutoSize::On : Label::AutoSize::Off);
        }
        control->setVisible(row.shown);
        if (row.hand) control->setCursor(Qt::PointingHandCursor);
        auto& events = row.picture != nullptr ? (this->*row.picture)->events : (this->*row.label)->events;
        switch (row.mouse) {
            case Mouse::None: break;
            case Mouse::Background:
                events.on_mouse_down = [this](QWidget*, const MouseArgs& a) { background_pressed(a); };
                events.on_mouse_move = [this](QWidget*, const MouseArgs& a) { background_moved(a); };
                break;
            case Mouse::Surface:
                events.on_mouse_down = [this](QWidget*, const MouseArgs& a) { surface_pressed(a); };
                events.on_mouse_move = [this](QWidget*, const MouseArgs& a) { surface_moved(a); };
                break;
            case Mouse::Name:
                events.on_mouse_down = [this](QWidget*, const MouseArgs& a) { surface_pressed(a); };
                events.on_mouse_move = [this](QWidget*, const MouseArgs& a) { background_moved(a); };
                break;
        }
    }
    description_->set_word_wrap(true);
    vehicle_name_->set_centred(true);
    replaces_caption_->set_centred(true);
    show_vehicle_name(std::string(DESIGNED_VEHICLE));

    const int thumb_tops[4] = {40, 175, 310, 445};
    for (std::size_t n = 0; n < thumbs_.size(); ++n) {
        thumbs_[n] = new Picture(this, QStringLiteral("Image_thumb%1").arg(n + 1), QRect(QPoint(817, thumb_tops[n]), THUMBNAIL_BOX),
                                 Picture::Fit::FitCenter);
        thumbs_[n]->setCursor(Qt::PointingHandCursor);
    }
    // The frame piece templates, outside the window's client area as in the design.
    for (int k = 1; k <= 16; ++k) {
        const QImage t = canvas::to_qimage(skin::frame_template(k));
        auto* i = new Picture(this, QStringLiteral("i%1").arg(k), QRect(1024 + (k - 1) % 4 * 64, 184 + (k - 1) / 4 * 44, t.width(), t.height()));
        i->set_picture(t);
        templates_[static_cast<std::size_t>(k - 1)] = t;
    }
    create_button_pairs();

    change_caption_ = new Label(this, "Label_button_change", QRect(307, 87, 97, 26), ui::design_font("Comic Sans MS", -13, true),
                                QColor(skin::colour::window_text), Label::AutoSize::Off);
    change_caption_->set_centred(false);
    change_caption_->setCursor(Qt::PointingHandCursor);
    change_caption_->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { hover(Change, -1); };

    folder_field_ = new ui::Edit(this, "Edit1", QRect(40, 504, 265, 17), QString::fromUtf8(DESIGNED_GAME_FOLDER));
    folder_field_->setFrame(false);
    folder_field_->setFont(ui::design_font("MS Sans Serif", -11, true));
    folder_field_->setFocusPolicy(Qt::ClickFocus);
    QPalette edit_palette = folder_field_->palette();
    edit_palette.setColor(QPalette::Base, Qt::white);
    edit_palette.setColor(QPalette::Text, Qt::black);
    folder_field_->setPalette(edit_palette);
    folder_field_->events.on_mouse_down = [this](QWidget*, const MouseArgs& a) { background_pressed(a); };
    folder_field_->events.on_mouse_move = [this](QWidget*, const MouseArgs& a) { background_moved(a); };

    toolbar_box_ = new ui::CheckBox(this, "CheckBoxToolbar", QRect(48, 480, 17, 17), true);
    favorites_box_ = new ui::CheckBox(this, "CheckBoxFavorites", QRect(48, 496, 17, 17), true);
    desktop_box_ = new ui::CheckBox(this, "CheckBoxDesktop", QRect(48, 512, 17, 17), true);
    for (ui::CheckBox* c : {toolbar_box_, favorites_box_, desktop_box_}) {
        c->setCursor(Qt::PointingHandCursor);
        c->hide();
    }

    // A flag per language, and the design's other three, which never show. Each is drawn when it
    // first shows.
    for (std::size_t n = 0; n < flags_.size(); ++n) {
        const ui::Language& row = ui::languages()[n];
        flags_[n] = new Picture(this, "flag_" + QString::fromUtf8(row.code.data(), static_cast<qsizetype>(row.code.size())),
                                QRect(0, 584, 25, 17), Picture::Fit::Stretch);
        flags_[n]->set_picture([flag = row.flag] { return canvas::to_qimage(skin::flag(flag)); });
        flags_[n]->setToolTip(ui::qt_text(ui::language_text(static_cast<int>(n), ui::text::ChangeLanguageTip)));
    }
    unused_flags_ = {new Picture(this, "flag_fr", QRect(0, 584, 25, 17), Picture::Fit::Stretch),
                     new Picture(this, "flag_it", QRect(0, 584, 25, 17), Picture::Fit::Stretch),
                     new Picture(this, "flag_de", QRect(0, 583, 25, 17), Picture::Fit::Stretch)};
    const skin::Flag unused[] = {skin::Flag::France, skin::Flag::Italy, skin::Flag::Germany};
    for (std::size_t n = 0; n < unused_flags_.size(); ++n) unused_flags_[n]->set_picture([flag = unused[n]] { return canvas::to_qimage(skin::flag(flag)); });
    const auto set_up_flag = [this](Picture* f) {
        f->setCursor(Qt::PointingHandCursor);
        f->hide();
        f->events.on_click = [this](QWidget*) { flag_clicked(); };
    };
    for (Picture* f : flags_) set_up_flag(f);
    for (Picture* f : unused_flags_) set_up_flag(f);

    fade_timer_ = new ui::Timer(this, "Timer1");
    preview_timers_ = {new ui::Timer(this, "Timer_center1"), new ui::Timer(this, "Timer_center2")};
    fade_timer_->on_timer = [this] { SetTransparent(); };

    version_->set_caption("Tarvela v1.31");
    site_link_->set_caption(ui::qt_text(ui::SITE_ADDRESS));
    email_caption_->set_caption("E-mail:");
    // Until a language is applied the captions are the Russian ones of the design.
    for (auto [label, n] : {std::pair{author_caption_, ui::text::Author}, {site_caption_, ui::text::Site},
                            {converter_caption_, ui::text::Converter}, {uploader_caption_, ui::text::Uploader},
                            {replaces_caption_, ui::text::Replaces}, {folder_caption_, ui::text::ChooseFolder},
                            {change_caption_, ui::text::Change}}) {
        label->set_caption(ui::qt_text(ui::language_text(0, n)));
    }
}

TForm1::ButtonPair TForm1::make_pair(const QString& hover_name, const QString& plain_name, const QRect& place, bool shown) {
    ButtonPair pair;
    pair.hover = new Picture(this, hover_name, place);
    pair.plain = new Picture(this, plain_name, place);
    pair.hover->setVisible(shown);
    pair.plain->setVisible(shown);
    pair.hover->setCursor(Qt::PointingHandCursor);
    pair.plain->setCursor(Qt::PointingHandCursor);
    return pair;
}

void TForm1::create_button_pairs() {
    // The buttons with a face per language: design name, place, shown before a language is applied.
    struct FaceRow {
        Pair pair;
        skin::Button face;
        const char* name;
        QRect place;
        bool shown;
    };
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
            const QString code = QString::fromUtf8(row.code.data(), static_cast<qsizetype>(row.code.size()));
            const QString base = QStringLiteral("Image_%1").arg(face.name);
            ButtonPair& p = language_pairs_[static_cast<std::size_t>(face.pair)][lang];
            p = make_pair(base + "2_" + code, base + "_" + code, face.place, face.shown);
            // Most pairs stay hidden at first: each face is drawn when it first shows.
            const std::string caption = ui::button_caption(row, face.face);
            p.hover->set_picture([f = face.face, caption] { return canvas::to_qimage(skin::button(f, caption, true)); });
            p.plain->set_picture([f = face.face, caption] { return canvas::to_qimage(skin::button(f, caption, false)); });
            p.plain->events.on_mouse_move = [this, pair = face.pair, lang](QWidget*, const MouseArgs&) { hover(pair, static_cast<int>(lang)); };
        }
    }
    change_pair_ = make_pair("Image_button_change2", "Image_button_change", QRect(307, 87, 97, 25), true);
    change_pair_.hover->set_picture([] { return canvas::to_qimage(skin::change_button(true)); });
    change_pair_.plain->set_picture([] { return canvas::to_qimage(skin::change_button(false)); });
    arrow_up_ = make_pair("Image_arrow_up2", "Image_arrow_up", QRect(857, 8, 35, 33), true);
    arrow_down_ = make_pair("Image_arrow_down2", "Image_arrow_down", QRect(857, 560, 35, 33), true);
    arrow_up_.hover->set_picture([] { return canvas::to_qimage(skin::arrow(true, true)); });
    arrow_up_.plain->set_picture([] { return canvas::to_qimage(skin::arrow(true, false)); });
    arrow_down_.hover->set_picture([] { return canvas::to_qimage(skin::arrow(false, true)); });
    arrow_down_.plain->set_picture([] { return canvas::to_qimage(skin::arrow(false, false)); });
    change_pair_.plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { hover(Change, -1); };
    arrow_up_.plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { hover(ArrowUp, -1); };
    arrow_down_.plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { hover(ArrowDown, -1); };
}

void TForm1::give_pictures(const std::shared_future<skin::WindowBackgrounds>& backgrounds) {
    background_->set_picture([backgrounds] { return canvas::to_qimage(backgrounds.get().main); });
    folder_frame_->set_picture([backgrounds] { return canvas::to_qimage(backgrounds.get().field); });
    strip_background_->set_picture([backgrounds] { return canvas::to_qimage(backgrounds.get().strip); });
    // Only the two backgrounds show the colour key, or let the form's key through.
    set_shape_pictures({background_, strip_background_});
    info_panel_->set_picture([backgrounds] { return canvas::to_qimage(backgrounds.get().info); });
    vehicle_panel_->set_picture([backgrounds] { return canvas::to_qimage(backgrounds.get().vehicle); });
    name_panel_->set_picture([] { return canvas::to_qimage(skin::name_panel()); });
}

void TForm1::connect_clicks() {
    // Each offer's label ticks and unticks its box.
    toolbar_offer_->events.on_click = [this](QWidget*) { toolbar_box_->toggle(); };
    favorites_offer_->events.on_click = [this](QWidget*) { favorites_box_->toggle(); };
    desktop_offer_->events.on_click = [this](QWidget*) { desktop_box_->toggle(); };
    change_caption_->events.on_click = [this](QWidget*) { change_clicked(); };
    for (std::size_t lang = 0; lang < ui::languages().size(); ++lang) {
        language_pairs_[Exit][lang].hover->events.on_click = [this](QWidget*) { exit_clicked(); };
        language_pairs_[Browse][lang].hover->events.on_click = [this](QWidget*) { install_flow_->browse(); };
        language_pairs_[Install][lang].hover->events.on_click = [this](QWidget*) { install_flow_->install_or_remove(); };
        language_pairs_[Delete][lang].hover->events.on_click = [this](QWidget*) { install_flow_->install_or_remove(); };
        language_pairs_[Finish][lang].hover->events.on_click = [this](QWidget*) { install_flow_->finish(); };
    }
    site_link_->events.on_click = [this](QWidget*) { install_flow_->open_site(); };
    uploader_->events.on_click = [this](QWidget*) { install_flow_->open_uploader_page(); };
    toolbar_info_link_->events.on_click = [this](QWidget*) { install_flow_->open_toolbar_page(); };
}

void TForm1::create_strip() {
    ui::StripControls strip;
    strip.main = this;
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
    strip_ = std::make_unique<ui::ScreenshotStrip>(strip);
}

void TForm1::show_package(const PreparedPackage& prepared) {
    const PackageHeader& h = package_.header;
    mod_name_->set_caption(from_cp1251(h.mod_name));
    show_vehicle_name(first_shown_vehicle(h));
    if (vehicle_name_->caption().isEmpty()) {
        // The mod replaces no vehicle: the description takes the replacement panel's place.
        for (QWidget* w : std::initializer_list<QWidget*>{vehicle_panel_, vehicle_picture_, replaces_caption_, vehicle_name_,
                                                          change_caption_, change_pair_.plain, change_pair_.hover}) {
            w->hide();
        }
        description_->setGeometry(description_->x(), 48, description_->width(), 217);
        name_panel_->show();
    }
    description_->set_caption(from_cp1251(h.description).replace("\r\n", "\n"));
    author_->set_caption(from_cp1251(h.author));
    email_->set_caption(from_cp1251(h.email));
    site_->set_caption(from_cp1251(h.site));
    converter_->set_caption(from_cp1251(h.converter));
    uploader_->set_caption(from_cp1251(h.uploader));
    set_label_auto_size();
    for (int slot = 0; slot < FRAME_SLOTS; ++slot) frame_slots_[static_cast<std::size_t>(slot)] = ui::insert_frame_slot(this, slot);
    if (h.package_mode == 2) {
        // An uninstaller always restores over the vehicle it was written for.
        for (QWidget* w : std::initializer_list<QWidget*>{change_caption_, change_pair_.plain, change_pair_.hover}) w->hide();
    }
    show_screenshots(prepared);
    read_game_folder();
}

void TForm1::show_screenshots(const PreparedPackage& prepared) {
    if (prepared.screenshot_files.empty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{thumbs_[0], thumbs_[1], thumbs_[2], thumbs_[3],
                                                          strip_background_, arrow_up_.plain, arrow_up_.hover, arrow_down_.plain,
                                                          arrow_down_.hover}) {
            w->hide();
        }
        strip_->set_up({});
        setFixedSize(NARROW_WIDTH, HEIGHT);
        centre_on_desktop();
        return;
    }
    strip_->set_up(prepared.screenshot_files, prepared.thumbnails);
}

void TForm1::read_game_folder() {
    // An uninstaller in a game's Vetrolet folder removes from that game, whichever folder was
    // stored last or would be found first: with two copies of the game they differ.
    std::optional<std::string> own_game;
    if (package_mode() == 2) {
        if (const std::optional<std::filesystem::path> game = uninstaller_game_folder(program_file_)) {
            own_game = game_field_text(*game);
        }
    }
    try {
        if (auto key = settings_.open(SETTINGS_KEY, true)) {
            std::optional<std::string> stored;
            if (key->value_exists(GAME_FOLDER_VALUE)) {
                stored = key->read_string(GAME_FOLDER_VALUE);
            } else {
                key->write_string(GAME_FOLDER_VALUE, DEFAULT_GAME_FOLDER);
            }
            if (!own_game) {
                if (stored) folder_field_->setText(QString::fromStdString(*stored));
                // A stored folder that holds the game stays; else (the first start, the default an
                // earlier start stored, a game moved since) the game where the player has it.
                const std::optional<std::string> typed = stored ? utf8_to_cp1251(*stored) : std::nullopt;
                if (!typed || check_game_folder(*typed) != GameFolderCheck::Ok) {
                    const std::vector<FoundGame> games = find_games();
                    if (!games.empty()) folder_field_->setText(QString::fromStdString(games.front().field_text));
                    offer_other_games(games);
                }
            }
            key->close();
        }
    } catch (const SettingsError& e) {
        gui::show_message(nullptr, QString::fromStdString(e.what()), gui::MessageKind::Warning);
    }
    if (own_game) folder_field_->setText(QString::fromStdString(*own_game));
}

void TForm1::offer_other_games(const std::vector<FoundGame>& games) {
    if (games.size() < 2) return;
    std::vector<ui::GameChoiceItem> items;
    for (const FoundGame& game : games) items.push_back({QString::fromStdString(game.field_text), QString::fromStdString(game.launcher)});
    game_choice_ = new ui::GameChoice(folder_field_, std::move(items));
    game_choice_->set_tooltip(ui::qt_text(ui::language_text(language_index_, ui::text::OtherGames)));
}

void TForm1::attach_previews(ui::PreviewForm* first, ui::PreviewForm* second) {
    form2_ = first;
    form4_ = second;
    strip_->attach_previews(first, second, [this] { return language_index_; });
    for (ui::PreviewForm* preview : {first, second}) {
        if (preview != nullptr) preview->installEventFilter(this);
    }
}

void TForm1::attach_chooser(ui::ChooserForm* tabbed) {
    form5_ = tabbed;
    caption_chooser_tabs();
}

void TForm1::caption_chooser_tabs() {
    if (form5_ == nullptr || ui::language_row(language_index_) == nullptr) return;
    for (int tab = 0; tab < ui::TAB_COUNT; ++tab) form5_->set_tab_caption(tab, ui::qt_text(ui::language_text(language_index_, ui::text::FirstTab + tab)));
}

void TForm1::attach_language_form(ui::TFormLanguage* chooser) { language_form_ = chooser; }

void TForm1::attach_choosers(std::function<ui::ChooserForm*(int)> window) { choosers_ = std::move(window); }

void TForm1::set_window_state(int state) {
    window_state_ = state;
    if (state == 2) {
        for (QWidget* w : std::initializer_list<QWidget*>{change_caption_, change_pair_.plain, change_pair_.hover}) w->hide();
    }
}

// ---------------------------------------------------------------------------------------------
// What the install flow asks of the window

std::string TForm1::game_folder_text() const { return folder_field_->text().toStdString(); }

void TForm1::set_game_folder_text(const std::string& folder) {
    const QString text = ui::qt_text(folder);
    folder_field_->setText(text);
    folder_field_->setToolTip(text);
}

void TForm1::enable_work_buttons(bool enabled) {
    if (ui::language_row(language_index_) == nullptr) return;
    for (Pair pair : {Install, Delete}) {
        language_pair(pair, language_index_).plain->setEnabled(enabled);
        language_pair(pair, language_index_).hover->setEnabled(enabled);
    }
}

void TForm1::show_finished_stage() {
    const bool known_language = ui::language_row(language_index_) != nullptr;
    if (package_mode() == 2) done_caption_->set_caption(ui::qt_text(ui::language_text(language_index_, ui::text::RemovalDone)));
    if (known_language) {
        for (Picture* p : {language_pair(Browse, language_index_).plain, language_pair(Browse, language_index_).hover}) {
            p->hide();
            p->setEnabled(false);
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{folder_field_, folder_frame_, folder_caption_}) w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{done_caption_, toolbar_offer_, toolbar_info_link_, toolbar_box_, favorites_offer_,
                                                      favorites_box_, desktop_offer_, desktop_box_}) {
        w->show();
    }
    set_window_state(STATE_FINISHED);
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

TickedOffers TForm1::ticked_offers() const {
    return {.toolbar = toolbar_box_->checked(), .favorites = favorites_box_->checked(), .desktop = desktop_box_->checked()};
}

void TForm1::untick_toolbar_offer() { toolbar_box_->set_checked(false); }

void TForm1::fade_out() {
    fade_step_ = -FADE_STEP;
    fade_timer_->set_interval(FADE_INTERVAL);
}

std::string TForm1::uploader_name() const { return uploader_->caption().toStdString(); }

// ---------------------------------------------------------------------------------------------
// The replaced vehicle

void TForm1::show_vehicle_name(const std::string& display_name) {
    chosen_vehicle_ = display_name;
    vehicle_name_->set_caption(from_cp1251(display_name));
}

void TForm1::fit_vehicle_name() {
    // The design's font where the name fits across its label; else a smaller one, down to a size
    // that still reads; else two lines in a font small enough for both.
    constexpr int SMALLEST = 11;
    constexpr int SMALLEST_TWO_LINES = 8;
    QFont font = arial(18, true);
    const QString name = vehicle_name_->caption();
    vehicle_name_->resize(vehicle_name_->width(), NAME_HEIGHT);
    const QRect room(0, 0, vehicle_name_->width(), NAME_HEIGHT);
    const auto fits = [&](const QFont& f, int flags) {
        return room.contains(QFontMetrics(f).boundingRect(room, Qt::AlignCenter | flags, name));
    };
    while (!fits(font, 0) && font.pixelSize() > SMALLEST) font.setPixelSize(font.pixelSize() - 1);
    const bool two_lines = !fits(font, 0);
    while (two_lines && !fits(font, Qt::TextWordWrap) && font.pixelSize() > SMALLEST_TWO_LINES) font.setPixelSize(font.pixelSize() - 1);
    vehicle_name_->setFont(font);
    vehicle_name_->set_word_wrap(two_lines);
}

void TForm1::fit_mod_name() {
    // The name runs to the right over the panel's top; where the vehicle's picture shows, a name
    // that reaches over the picture takes a smaller font in the band above it.
    constexpr QRect DESIGN(292, 16, 297, 18);
    constexpr int SMALLEST = 9;
    QFont font = arial(18, true);
    const QString name = mod_name_->caption();
    mod_name_->setGeometry(DESIGN);
    mod_name_->setToolTip(QString());
    const QRect picture = vehicle_picture_->isHidden() ? QRect() : vehicle_picture_->geometry();
    if (picture.isEmpty() || DESIGN.x() + QFontMetrics(font).horizontalAdvance(name) <= picture.left()) {
        mod_name_->setFont(font);
        return;
    }
    const QRect band(DESIGN.x(), vehicle_panel_->y() + 2, DESIGN.width(), picture.top() - vehicle_panel_->y() - 2);
    while ((QFontMetrics(font).height() > band.height() || QFontMetrics(font).horizontalAdvance(name) > band.width()) &&
           font.pixelSize() > SMALLEST) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    mod_name_->setFont(font);
    mod_name_->setGeometry(band);
    if (QFontMetrics(font).horizontalAdvance(name) > band.width()) mod_name_->setToolTip(name);
}

void TForm1::show_chosen_picture() {
    const int row = vehicle_index(chosen_vehicle_);
    if (row >= 0) vehicle_picture_->set_picture(canvas::to_qimage(skin::vehicle_picture(static_cast<std::size_t>(row))));
}

void TForm1::change_clicked() {
    if (choosers_) ui::open_chooser(chosen_vehicle_, choosers_);
}

void TForm1::change_model(const std::string& display_name) {
    show_vehicle_name(display_name);
    vehicle_picture_->clear_picture();
    show_chosen_picture();
    fit_vehicle_name();
    // Back to the normal look, ready to highlight again when the pointer comes back.
    hover_flags_[Change] = false;
    change_pair_.plain->show();
    change_caption_->set_colour(QColor(skin::colour::window_text));
}

// ---------------------------------------------------------------------------------------------
// Fade

void TForm1::start_window_fade() {
    set_layered(fade_opacity_);
    fade_timer_->set_interval(FADE_INTERVAL);
}

void TForm1::SetTransparent() {
    if (fade_step_ == FADE_STEP && fade_opacity_ < 255) {
        fade_opacity_ += FADE_STEP;
    } else if (fade_step_ == -FADE_STEP) {
        // A fade-out started before the fade-in's first step would pass 15 and never end.
        fade_opacity_ = std::max(FADE_START, fade_opacity_ - FADE_STEP);
    } else {
        fade_timer_->set_interval(0);
    }
    set_layered(fade_opacity_);
    if (fade_opacity_ == FADE_START && fade_step_ == -FADE_STEP) {
        fade_timer_->set_interval(0);
        end_program(1);
    }
}

void TForm1::exit_clicked() {
    // The folder dialog cannot open while the window fades out.
    for (ButtonPair& browse : language_pairs_[Browse]) browse.hover->events.on_click = nullptr;
    fade_out();
}

void TForm1::show_main_window() {
    // Shown at the fade's first opacity, never for a moment at full opacity.
    set_layered(fade_opacity_);
    show();
    raise();
    activateWindow();
}

void TForm1::end_program(int status) {
    // Every way out comes here: the fade-out's end, and closing this window or the language
    // chooser.
    delete_screenshot_files(screenshot_files_, screenshot_digests_);
    screenshot_files_.clear();
    screenshot_digests_.clear();
    if (end_program_) end_program_(status);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closed by the window system (the only command of its menu): the program ends normally.
    event->accept();
    fade_timer_->set_interval(0);
    end_program(0);
}

// ---------------------------------------------------------------------------------------------
// Dragging and hover

void TForm1::background_pressed(const MouseArgs& args) {
    drag_anchor_ = QPoint(args.x, args.y);
    strip_->bring_preview_forward();
}

void TForm1::surface_pressed(const MouseArgs& args) { drag_anchor_ = QPoint(args.x, args.y); }

void TForm1::background_moved(const MouseArgs& args) {
    clear_hover_marks();
    if (args.buttons & Qt::LeftButton) move_by(args, true);
}

void TForm1::surface_moved(const MouseArgs& args) {
    if (args.buttons & Qt::LeftButton) move_by(args, false);
}

void TForm1::move_by(const MouseArgs& args, bool with_previews) {
    const QPoint delta(args.x - drag_anchor_.x(), args.y - drag_anchor_.y());
    move(pos() + delta);
    if (!with_previews) return;
    for (ui::PreviewForm* preview : {form2_, form4_}) {
        if (preview != nullptr) preview->move(preview->pos() + delta);
    }
}

TForm1::ButtonPair& TForm1::language_pair(Pair pair, int language) {
    return language_pairs_[static_cast<std::size_t>(pair)][static_cast<std::size_t>(language)];
}

void TForm1::hover(Pair pair, int language) {
    if (hover_flags_[pair]) return;
    hover_flags_[pair] = true;
    switch (pair) {
        case Change:
            change_pair_.plain->hide();
            change_caption_->set_colour(Qt::white);
            break;
        case ArrowUp: arrow_up_.plain->hide(); break;
        case ArrowDown: arrow_down_.plain->hide(); break;
        default: {
            ButtonPair& p = language_pair(pair, language);
            p.plain->hide();
            if (pair == Install || pair == Delete || pair == Finish) p.hover->show();
        }
    }
}

void TForm1::clear_hover_marks() {
    for (Pair pair : {Browse, Exit, Install, Delete, Finish}) {
        if (!hover_flags_[pair]) continue;
        hover_flags_[pair] = false;
        if (ui::language_row(language_index_) != nullptr) language_pair(pair, language_index_).plain->show();
    }
    if (hover_flags_[Change]) {
        hover_flags_[Change] = false;
        change_pair_.plain->show();
        change_caption_->set_colour(QColor(skin::colour::window_text));
    }
    strip_->clear_arrow_marks();
}

// ---------------------------------------------------------------------------------------------
// Languages and layout

void TForm1::change_language(int language) {
    language_index_ = language;
    use_qt_language(language);
    if (ui::language_row(language) != nullptr) {
        namespace text = ui::text;
        for (auto [label, n] : {std::pair{replaces_caption_, text::Replaces}, {folder_caption_, text::ChooseFolder},
                                {author_caption_, text::Author}, {uploader_caption_, text::Uploader}, {converter_caption_, text::Converter},
                                {site_caption_, text::Site}, {done_caption_, package_mode() == 2 ? text::RemovalDone : text::InstallDone},
                                {toolbar_offer_, text::ToolbarOffer}, {toolbar_info_link_, text::MoreInfo},
                                {favorites_offer_, text::FavoritesOffer}, {desktop_offer_, text::DesktopOffer}, {change_caption_, text::Change}}) {
            label->set_caption(ui::qt_text(ui::language_text(language, n)));
        }
        caption_chooser_tabs();
        if (game_choice_ != nullptr) game_choice_->set_tooltip(ui::qt_text(ui::language_text(language, text::OtherGames)));
    }
    set_label_auto_size();
    for (int lang = 0; lang < ui::LANGUAGE_COUNT; ++lang) {
        for (Pair pair : {Install, Browse, Finish, Delete, Exit}) {
            language_pair(pair, lang).plain->hide();
            language_pair(pair, lang).hover->hide();
        }
        for (ui::PreviewForm* preview : {form2_, form4_}) {
            if (preview == nullptr) continue;
            preview->close_plain(lang)->hide();
            preview->close_hover(lang)->hide();
        }
    }
    show_flag();
    apply_button_rule();
}

void TForm1::show_flag() {
    for (Picture* f : flags_) f->hide();
    for (Picture* f : unused_flags_) f->hide();
    if (ui::language_row(language_index_) == nullptr) return;
    // A preview lies exactly over this window: its rounded corner would let the flag show through.
    for (const ui::PreviewForm* preview : {form2_, form4_}) {
        if (preview != nullptr && preview->isVisible()) return;
    }
    flags_[static_cast<std::size_t>(language_index_)]->show();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const bool preview = watched != nullptr && (watched == form2_ || watched == form4_);
    if (preview && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) show_flag();
    return Form::eventFilter(watched, event);
}

void TForm1::apply_button_rule() {
    if (ui::language_row(language_index_) == nullptr) return;
    const auto show_pair = [](Picture* hover, Picture* plain) {
        hover->show();
        plain->show();
    };
    const auto show_language_pair = [&](Pair pair) {
        ButtonPair& p = language_pair(pair, language_index_);
        show_pair(p.hover, p.plain);
    };
    for (RulePair rule : visible_pairs(language_index_, window_state_, package_mode())) {
        switch (rule) {
            case RulePair::Install: show_language_pair(Install); break;
            case RulePair::Delete: show_language_pair(Delete); break;
            case RulePair::Browse: show_language_pair(Browse); break;
            case RulePair::Finish: show_language_pair(Finish); break;
            case RulePair::Exit: show_language_pair(Exit); break;
            case RulePair::PreviewClose1:
                if (form2_ != nullptr) show_pair(form2_->close_hover(language_index_), form2_->close_plain(language_index_));
                break;
            case RulePair::PreviewClose2:
                if (form4_ != nullptr) show_pair(form4_->close_hover(language_index_), form4_->close_plain(language_index_));
                break;
        }
    }
}

void TForm1::set_label_auto_size() {
    fit_vehicle_name();
    fit_mod_name();
    int row = 0;
    bool any = false;
    for (auto [caption, value] : {std::pair{author_caption_, author_}, {email_caption_, email_}, {site_caption_, site_},
                                  {converter_caption_, converter_}, {uploader_caption_, uploader_}}) {
        if (value->caption().isEmpty()) {
            caption->hide();
            continue;
        }
        any = true;
        caption->show();
        const int top = ROW_TOP + ROW_PITCH * row++;
        // Measure the value's whole text again, so that a value cut for a wider caption gets
        // its room back under a narrower one.
        value->set_auto_size(Label::AutoSize::On);
        value->move(caption->x() + caption->width() + ROW_GAP, top);
        caption->move(caption->x(), top);
        if (caption->width() + value->width() + ROW_GAP > ROW_WIDTH) {
            value->set_auto_size(Label::AutoSize::Off);
            value->resize(ROW_CUT_WIDTH - caption->width(), value->height());
            value->setToolTip(value->caption());
        } else {
            value->setToolTip(QString());
        }
    }
    if (!any) info_panel_->hide();
    toolbar_info_link_->move(toolbar_offer_->x() + toolbar_offer_->width() + ROW_GAP, toolbar_info_link_->y());
}

void TForm1::flag_clicked() {
    if (language_form_ == nullptr) return;
    language_form_->centre_on_desktop();
    language_form_->show();
    language_form_->raise();
}

// ---------------------------------------------------------------------------------------------
// Picture frames

void TForm1::set_shadow(const Picture& image, int slot) {
    if (slot < 0 || slot >= FRAME_SLOTS) return;
    ui::set_shadow(image, frame_slots_[static_cast<std::size_t>(slot)], templates_);
}

}  // namespace vetrolet::app
