#include "app/main_window.h"

#include "app/button_rule.h"
#include "app/install_flow.h"
#include "app/qt_language.h"
#include "game/vehicles.h"
#include "install/game_paths.h"
#include "platform/cp1251.h"
#include "platform/game_finder.h"
#include "platform/gui/message_box.h"
#include "skin/skin.h"
#include "skin/vehicle_pictures.h"
#include "ui/chooser_forms.h"
#include "ui/game_choice.h"
#include "ui/language_table.h"
#include "ui/preview_form.h"

#include <QCloseEvent>

#include <algorithm>
#include <future>
#include <stdexcept>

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

QString from_cp1251(std::string_view text) { return QString::fromStdString(cp1251_to_utf8(text_of(text))); }

QFont arial(int height, bool bold) { return skin::design_font("Arial", height, bold); }

}  // namespace

TForm1::TForm1(const MainWindowSetup& setup)
    : Form("TForm1", "Vetrolet mode installer", QSize(FULL_WIDTH, HEIGHT), Border::None),
      program_file_(setup.program_file),
      own_program_(setup.own_program),
      settings_(*setup.settings),
      end_program_(setup.end_program) {
    setFont(skin::design_font("MS Sans Serif", -11, false));
    const StartupWork& started =
        started_.emplace(setup.started.package.valid() ? setup.started
                                                       : start_startup_work(program_file_, THUMBNAIL_BOX, ui::ScreenshotStrip::SLOTS))
            .work();
    build_controls(started.backgrounds);
    PreparedPackage prepared = started.package.get();
    package_ = std::move(prepared.package);
    show_package(prepared);
    if (!prepared.vehicle_picture.isNull()) Image_zam_model->set_picture(prepared.vehicle_picture);
    screenshot_files_ = std::move(prepared.screenshot_files);
    screenshot_digests_ = std::move(prepared.screenshot_digests);
    install_flow_ = std::make_unique<InstallFlow>(*this);
    centre_on_desktop();
}

TForm1::~TForm1() = default;

TForm1::ButtonPair TForm1::make_pair(const QString& hover_name, const QString& plain_name, const QRect& place, bool shown) {
    ButtonPair pair;
    pair.hover = new Picture(this, hover_name, place);
    pair.plain = new Picture(this, plain_name, place);
    pair.hover->setVisible(shown);
    pair.plain->setVisible(shown);
    return pair;
}

void TForm1::build_controls(const std::shared_future<skin::WindowBackgrounds>& backgrounds) {
    using skin::Button;
    const QColor black(skin::colour::window_text);
    const QColor hot(skin::colour::hot_light);
    const QRect browse_place(320, 496, 57, 33), exit_place(720, 16, 57, 33), wide_place(120, 528, 97, 33);
    auto& browse = language_pairs_[Browse];
    auto& exit = language_pairs_[Exit];
    auto& install = language_pairs_[Install];
    auto& remove = language_pairs_[Delete];
    auto& finish = language_pairs_[Finish];
    Image1 = new Picture(this, "Image1", QRect(0, 0, 800, 600));
    Label1 = new Label(this, "Label1", QRect(32, 472, 276, 15), arial(15, true), black);
    Label2 = new Label(this, "Label2", QRect(24, 464, 307, 16), arial(16, true), black);
    Label2->hide();
    Image2 = new Picture(this, "Image2", QRect(24, 496, 297, 33), Picture::Fit::Center);
    browse[0] = make_pair("Image_browse2_ru", "Image_browse_ru", browse_place, true);
    exit[0] = make_pair("Image_exit2_ru", "Image_exit_ru", exit_place, true);
    Label8 = new Label(this, "Label8", QRect(648, 576, 139, 16), arial(16, false), hot);
    Label8->setCursor(Qt::PointingHandCursor);
    Label7 = new Label(this, "Label7", QRect(648, 560, 143, 16), arial(16, false), QColor(skin::colour::inactive_caption_text));
    install[0] = make_pair("Image_install2_ru", "Image_install_ru", wide_place, false);
    ImagePodlogka = new Picture(this, "ImagePodlogka", QRect(376, 288, 188, 101), Picture::Fit::Center);
    Label9 = new Label(this, "Label9", QRect(392, 296, 40, 15), arial(15, true), black);
    Label10 = new Label(this, "Label10", QRect(392, 312, 40, 15), arial(15, true), black);
    Label11 = new Label(this, "Label11", QRect(392, 328, 32, 15), arial(15, true), black);
    Label_author = new Label(this, "Label_author", QRect(432, 296, 60, 15), arial(15, true), hot);
    Label_email = new Label(this, "Label_email", QRect(432, 312, 60, 15), arial(15, true), black);
    Label_site = new Label(this, "Label_site", QRect(424, 328, 60, 15), arial(15, true), black);
    Label_mode_description = new Label(this, "Label_mode_description", QRect(288, 160, 329, 137), arial(15, true),
                                       QColor(skin::colour::dark_shadow_3d), Label::AutoSize::Off);
    Label_mode_description->set_word_wrap(true);
    LabelToolbar = new Label(this, "LabelToolbar", QRect(72, 480, 211, 16), arial(16, true), black);
    LabelFavorites = new Label(this, "LabelFavorites", QRect(72, 496, 321, 16), arial(16, true), black, Label::AutoSize::Off);
    LabelDesktop = new Label(this, "LabelDesktop", QRect(72, 512, 345, 16), arial(16, true), black, Label::AutoSize::Off);
    for (Label* l : {LabelToolbar, LabelFavorites, LabelDesktop}) {
        l->setCursor(Qt::PointingHandCursor);
        l->hide();
    }
    remove[0] = make_pair("Image_delete2_ru", "Image_delete_ru", wide_place, false);
    finish[0].hover = new Picture(this, "Image_finish2_ru", wide_place);
    finish[0].hover->hide();
    Label_about_toolbar = new Label(this, "Label_about_toolbar", QRect(288, 480, 72, 16), arial(16, false), hot);
    Label_about_toolbar->setCursor(Qt::PointingHandCursor);
    Label_about_toolbar->hide();
    Image9 = new Picture(this, "Image9", QRect(792, 0, 172, 600));
    const int thumb_tops[4] = {40, 175, 310, 445};
    for (int n = 0; n < 4; ++n) {
        Image_thumb[static_cast<std::size_t>(n)] = new Picture(this, QStringLiteral("Image_thumb%1").arg(n + 1),
                                                              QRect(QPoint(817, thumb_tops[n]), THUMBNAIL_BOX), Picture::Fit::FitCenter);
        Image_thumb[static_cast<std::size_t>(n)]->setCursor(Qt::PointingHandCursor);
    }
    for (int k = 1; k <= 16; ++k) {
        const QImage t = skin::frame_template(k);
        auto* i = new Picture(this, QStringLiteral("i%1").arg(k),
                              QRect(1024 + (k - 1) % 4 * 64, 184 + (k - 1) / 4 * 44, t.width(), t.height()));
        i->set_picture(t);
        i_templates[static_cast<std::size_t>(k - 1)] = i;
        templates_[static_cast<std::size_t>(k - 1)] = t;
    }
    Label3 = new Label(this, "Label3", QRect(392, 344, 60, 15), arial(15, true), black);
    Label4 = new Label(this, "Label4", QRect(392, 360, 52, 15), arial(15, true), black);
    flag_ru = new Picture(this, "flag_ru", QRect(0, 584, 25, 17), Picture::Fit::Stretch);
    flag_en = new Picture(this, "flag_en", QRect(0, 584, 25, 17), Picture::Fit::Stretch);
    flag_fr = new Picture(this, "flag_fr", QRect(0, 584, 25, 17), Picture::Fit::Stretch);
    flag_it = new Picture(this, "flag_it", QRect(0, 584, 25, 17), Picture::Fit::Stretch);
    flag_de = new Picture(this, "flag_de", QRect(0, 583, 25, 17), Picture::Fit::Stretch);
    // One flag shows at a time: each is drawn when it first shows.
    flag_ru->set_picture([] { return skin::flag(skin::Flag::Russia); });
    flag_en->set_picture([] { return skin::flag(skin::Flag::England); });
    flag_fr->set_picture([] { return skin::flag(skin::Flag::France); });
    flag_it->set_picture([] { return skin::flag(skin::Flag::Italy); });
    flag_de->set_picture([] { return skin::flag(skin::Flag::Germany); });
    flag_ru->setToolTip(QStringLiteral("Нажмите, чтобы сменить язык"));
    flag_en->setToolTip(QStringLiteral("Click to change language"));
    for (Picture* f : {flag_ru, flag_en, flag_fr, flag_it, flag_de}) {
        f->setCursor(Qt::PointingHandCursor);
        f->hide();
        f->events.on_click = [this](QWidget*) { flag_Click(); };
    }
    remove[1] = make_pair("Image_delete2_en", "Image_delete_en", wide_place, false);
    finish[1] = make_pair("Image_finish2_en", "Image_finish_en", wide_place, false);
    install[1] = make_pair("Image_install2_en", "Image_install_en", wide_place, false);
    exit[1] = make_pair("Image_exit2_en", "Image_exit_en", exit_place, true);
    browse[1] = make_pair("Image_browse2_en", "Image_browse_en", browse_place, true);
    arrow_up_.hover = new Picture(this, "Image_arrow_up2", QRect(857, 8, 35, 33));
    arrow_down_.hover = new Picture(this, "Image_arrow_down2", QRect(857, 560, 35, 33));
    Label_converter = new Label(this, "Label_converter", QRect(456, 344, 60, 15), arial(15, true), black);
    Label_uploader = new Label(this, "Label_uploader", QRect(448, 360, 60, 15), arial(15, true), hot);
    Label_uploader->setCursor(Qt::PointingHandCursor);
    arrow_down_.plain = new Picture(this, "Image_arrow_down", QRect(857, 560, 35, 33));
    arrow_up_.plain = new Picture(this, "Image_arrow_up", QRect(857, 8, 35, 33));
    finish[0].plain = new Picture(this, "Image_finish_ru", wide_place);
    finish[0].plain->hide();
    Image_zm_podlogka = new Picture(this, "Image_zm_podlogka", QRect(278, 12, 345, 145));
    Image_nazv_podlogka = new Picture(this, "Image_nazv_podlogka", QRect(278, 12, 337, 41));
    Image_nazv_podlogka->hide();
    Image_zam_model = new Picture(this, "Image_zam_model", QRect(414, 29, 204, 125));
    Label_model_name = new Label(this, "Label_model_name", QRect(288, 61, 137, 18), arial(18, true), hot, Label::AutoSize::Off);
    Label_model_name->set_centred(true);
    show_vehicle_name(std::string(DESIGNED_VEHICLE));
    Label16 = new Label(this, "Label16", QRect(288, 37, 137, 18), arial(18, true), black, Label::AutoSize::Off);
    Label16->set_centred(true);
    Label_mode_name = new Label(this, "Label_mode_name", QRect(292, 16, 297, 18), arial(18, true), black, Label::AutoSize::Off);
    change_pair_ = make_pair("Image_button_change2", "Image_button_change", QRect(307, 87, 97, 25), true);
    Label_button_change = new Label(this, "Label_button_change", QRect(307, 87, 97, 26),
                                    skin::design_font("Comic Sans MS", -13, true), black, Label::AutoSize::Off);
    Label_button_change->set_centred(false);
    Label_button_change->setCursor(Qt::PointingHandCursor);
    Edit1 = new ui::Edit(this, "Edit1", QRect(40, 504, 265, 17), QString::fromUtf8(DESIGNED_GAME_FOLDER));
    Edit1->setFrame(false);
    Edit1->setFont(skin::design_font("MS Sans Serif", -11, true));
    Edit1->setFocusPolicy(Qt::ClickFocus);
    QPalette edit_palette = Edit1->palette();
    edit_palette.setColor(QPalette::Base, Qt::white);
    edit_palette.setColor(QPalette::Text, Qt::black);
    Edit1->setPalette(edit_palette);
    CheckBoxToolbar = new ui::CheckBox(this, "CheckBoxToolbar", QRect(48, 480, 17, 17), true);
    CheckBoxFavorites = new ui::CheckBox(this, "CheckBoxFavorites", QRect(48, 496, 17, 17), true);
    CheckBoxDesktop = new ui::CheckBox(this, "CheckBoxDesktop", QRect(48, 512, 17, 17), true);
    for (ui::CheckBox* c : {CheckBoxToolbar, CheckBoxFavorites, CheckBoxDesktop}) {
        c->setCursor(Qt::PointingHandCursor);
        c->hide();
    }
    Timer1 = new ui::Timer(this, "Timer1");
    Timer_center1 = new ui::Timer(this, "Timer_center1");
    Timer_center2 = new ui::Timer(this, "Timer_center2");
    Timer1->on_timer = [this] { SetTransparent(); };

    // Pictures of the skin.
    Image1->set_picture([backgrounds] { return backgrounds.get().main; });
    Image2->set_picture([backgrounds] { return backgrounds.get().field; });
    Image9->set_picture([backgrounds] { return backgrounds.get().strip; });
    // Only the two backgrounds show the colour key, or let the form's key through.
    set_shape_pictures({Image1, Image9});
    ImagePodlogka->set_picture([backgrounds] { return backgrounds.get().info; });
    Image_zm_podlogka->set_picture([backgrounds] { return backgrounds.get().vehicle; });
    Image_nazv_podlogka->set_picture(skin::name_panel);
    const Button buttons[] = {Button::Browse, Button::Exit, Button::Install, Button::Delete, Button::Finish};
    for (int pair = Browse; pair <= Finish; ++pair) {
        for (int lang = 0; lang < 2; ++lang) {
            ButtonPair& p = language_pairs_[static_cast<std::size_t>(pair)][static_cast<std::size_t>(lang)];
            const auto language = static_cast<skin::Language>(lang);
            // Most pairs stay hidden at first: each face is drawn when it first shows.
            const Button face = buttons[pair];
            p.hover->set_picture([face, language] { return skin::button(face, language, true); });
            p.plain->set_picture([face, language] { return skin::button(face, language, false); });
            p.hover->setCursor(Qt::PointingHandCursor);
            p.plain->setCursor(Qt::PointingHandCursor);
        }
    }
    change_pair_.hover->set_picture([] { return skin::change_button(true); });
    change_pair_.plain->set_picture([] { return skin::change_button(false); });
    arrow_up_.hover->set_picture([] { return skin::arrow(true, true); });
    arrow_up_.plain->set_picture([] { return skin::arrow(true, false); });
    arrow_down_.hover->set_picture([] { return skin::arrow(false, true); });
    arrow_down_.plain->set_picture([] { return skin::arrow(false, false); });
    for (const ButtonPair* p : {&arrow_up_, &arrow_down_}) {
        p->hover->setCursor(Qt::PointingHandCursor);
        p->plain->setCursor(Qt::PointingHandCursor);
    }

    Label7->set_caption("Tarvela v1.31");
    Label8->set_caption(QString::fromUtf8(ui::SITE_ADDRESS.data(), static_cast<qsizetype>(ui::SITE_ADDRESS.size())));
    Label10->set_caption("E-mail:");
    // Until a language is applied the captions are the Russian ones of the design.
    for (auto [label, n] : {std::pair{Label9, 2}, {Label11, 5}, {Label3, 4}, {Label4, 3}, {Label16, 0}, {Label1, 1},
                            {Label_button_change, 17}}) {
        label->set_caption(ui::language_text(0, n));
    }

    // Events.
    const auto background_down = [this](QWidget*, const MouseArgs& a) { Image1MouseDown(a); };
    const auto background_move = [this](QWidget*, const MouseArgs& a) { Image1MouseMove(a); };
    const auto plain_down = [this](QWidget*, const MouseArgs& a) { MouseDown(a); };
    const auto plain_move = [this](QWidget*, const MouseArgs& a) { MouseMove(a); };
    for (ui::Control* c : std::initializer_list<ui::Control*>{Image1, Image2, Image9, Image_zm_podlogka, LabelDesktop}) {
        c->events.on_mouse_down = background_down;
        c->events.on_mouse_move = background_move;
    }
    Edit1->events.on_mouse_down = background_down;
    Edit1->events.on_mouse_move = background_move;
    for (Label* l : {Label_model_name, Label16}) {
        l->events.on_mouse_down = plain_down;
        l->events.on_mouse_move = background_move;
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             Label1, Label2, Label3, Label4, Label7, Label8, Label9, Label10, Label11, Label_author, Label_email,
             Label_site, Label_converter, Label_uploader, Label_mode_description, Label_mode_name, LabelToolbar,
             LabelFavorites, Label_about_toolbar, ImagePodlogka, Image_nazv_podlogka, Image_zam_model}) {
        c->events.on_mouse_down = plain_down;
        c->events.on_mouse_move = plain_move;
    }
    browse[0].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_browse_ruMouseMove(); };
    browse[1].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_browse_enMouseMove(); };
    exit[0].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_exit_ruMouseMove(); };
    exit[1].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_exit_enMouseMove(); };
    install[0].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_install_ruMouseMove(); };
    install[1].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_install_enMouseMove(); };
    remove[0].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_delete_ruMouseMove(); };
    remove[1].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_delete_enMouseMove(); };
    finish[0].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_finish_ruMouseMove(); };
    finish[1].plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_finish_enMouseMove(); };
    change_pair_.plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_button_changeMouseMove(); };
    Label_button_change->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_button_changeMouseMove(); };
    arrow_up_.plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_arrow_upMouseMove(); };
    arrow_down_.plain->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_arrow_downMouseMove(); };
    // Each offer's label ticks and unticks its box.
    LabelToolbar->events.on_click = [this](QWidget*) { CheckBoxToolbar->toggle(); };
    LabelFavorites->events.on_click = [this](QWidget*) { CheckBoxFavorites->toggle(); };
    LabelDesktop->events.on_click = [this](QWidget*) { CheckBoxDesktop->toggle(); };
    Label_button_change->events.on_click = [this](QWidget*) { Label_button_changeClick(); };
    exit[0].hover->events.on_click = [this](QWidget*) { Image_exit2_ruClick(); };
    exit[1].hover->events.on_click = [this](QWidget*) { Image_exit2_ruClick(); };
    for (std::size_t lang = 0; lang < 2; ++lang) {
        browse[lang].hover->events.on_click = [this](QWidget*) { install_flow_->Image_browse2_ruClick(); };
        install[lang].hover->events.on_click = [this](QWidget*) { install_flow_->Image_install2_ruClick(); };
        remove[lang].hover->events.on_click = [this](QWidget*) { install_flow_->Image_install2_ruClick(); };
        finish[lang].hover->events.on_click = [this](QWidget*) { install_flow_->Exit(); };
    }
    Label8->events.on_click = [this](QWidget*) { install_flow_->Label7Click(); };
    Label_uploader->events.on_click = [this](QWidget*) { install_flow_->Label_uploaderClick(); };
    Label_about_toolbar->events.on_click = [this](QWidget*) { install_flow_->Label_about_toolbarClick(); };

    ui::StripControls strip;
    strip.main = this;
    strip.thumbs = Image_thumb;
    strip.arrow_up = arrow_up_.plain;
    strip.arrow_up2 = arrow_up_.hover;
    strip.arrow_down = arrow_down_.plain;
    strip.arrow_down2 = arrow_down_.hover;
    strip.arrow_up_mark = &hover_flags_[ArrowUp];
    strip.arrow_down_mark = &hover_flags_[ArrowDown];
    strip.first_timer = Timer_center1;
    strip.second_timer = Timer_center2;
    strip.frames = &frame_slots_;
    strip.templates = &templates_;
    strip_ = std::make_unique<ui::ScreenshotStrip>(strip);
}

void TForm1::show_package(const PreparedPackage& prepared) {
    const PackageHeader& h = package_.header;
    Label_mode_name->set_caption(from_cp1251(h.mod_name));
    show_vehicle_name(first_shown_vehicle(h));
    if (Label_model_name->caption().isEmpty()) {
        // The mod replaces no vehicle: the description takes the replacement panel's place.
        for (QWidget* w : std::initializer_list<QWidget*>{Image_zm_podlogka, Image_zam_model, Label16, Label_model_name,
                                                          Label_button_change, change_pair_.plain, change_pair_.hover}) {
            w->hide();
        }
        Label_mode_description->setGeometry(Label_mode_description->x(), 48, Label_mode_description->width(), 217);
        Image_nazv_podlogka->show();
    }
    Label_mode_description->set_caption(from_cp1251(h.description).replace("\r\n", "\n"));
    Label_author->set_caption(from_cp1251(h.author));
    Label_email->set_caption(from_cp1251(h.email));
    Label_site->set_caption(from_cp1251(h.site));
    Label_converter->set_caption(from_cp1251(h.converter));
    Label_uploader->set_caption(from_cp1251(h.uploader));
    set_label_auto_size();
    insert_shadow_controls();
    if (h.package_mode == 2) {
        // An uninstaller always restores over the vehicle it was written for.
        for (QWidget* w : std::initializer_list<QWidget*>{Label_button_change, change_pair_.plain, change_pair_.hover}) w->hide();
    }
    show_screenshots(prepared);
    read_game_folder();
}

void TForm1::show_screenshots(const PreparedPackage& prepared) {
    if (prepared.screenshot_files.empty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Image_thumb[0], Image_thumb[1], Image_thumb[2], Image_thumb[3],
                                                          Image9, arrow_up_.plain, arrow_up_.hover, arrow_down_.plain,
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
                if (stored) Edit1->setText(QString::fromStdString(*stored));
                // A stored folder that holds the game stays; else (the first start, the default an
                // earlier start stored, a game moved since) the game where the player has it.
                const std::optional<std::string> typed = stored ? utf8_to_cp1251(*stored) : std::nullopt;
                if (!typed || check_game_folder(*typed) != GameFolderCheck::Ok) {
                    const std::vector<FoundGame> games = find_games();
                    if (!games.empty()) Edit1->setText(QString::fromStdString(games.front().field_text));
                    offer_other_games(games);
                }
            }
            key->close();
        }
    } catch (const SettingsError& e) {
        gui::show_message(nullptr, QString::fromStdString(e.what()), gui::MessageKind::Warning);
    }
    if (own_game) Edit1->setText(QString::fromStdString(*own_game));
}

void TForm1::offer_other_games(const std::vector<FoundGame>& games) {
    if (games.size() < 2) return;
    std::vector<ui::GameChoiceItem> items;
    for (const FoundGame& game : games) items.push_back({QString::fromStdString(game.field_text), QString::fromStdString(game.launcher)});
    game_choice_ = new ui::GameChoice(Edit1, std::move(items));
    game_choice_->set_tooltip(ui::language_text(language_index_, OTHER_GAMES_TEXT));
}

void TForm1::attach_previews(ui::PreviewForm* first, ui::PreviewForm* second) {
    form2_ = first;
    form4_ = second;
    strip_->attach_previews(first, second, [this] { return language_index_; });
}

void TForm1::attach_chooser(ui::ChooserForm* tabbed) {
    form5_ = tabbed;
    caption_chooser_tabs();
}

void TForm1::caption_chooser_tabs() {
    if (form5_ == nullptr || (language_index_ != 0 && language_index_ != 1)) return;
    for (int tab = 0; tab < ui::TAB_COUNT; ++tab) form5_->set_tab_caption(tab, ui::language_text(language_index_, 18 + tab));
}

void TForm1::attach_language_form(ui::TFormLanguage* chooser) { language_form_ = chooser; }

void TForm1::attach_choosers(std::function<ui::ChooserForm*(int)> window) { choosers_ = std::move(window); }

void TForm1::set_window_state(int state) {
    window_state_ = state;
    if (state == 2) {
        for (QWidget* w : std::initializer_list<QWidget*>{Label_button_change, change_pair_.plain, change_pair_.hover}) w->hide();
    }
}

// ---------------------------------------------------------------------------------------------
// The replaced vehicle

void TForm1::show_vehicle_name(const std::string& display_name) {
    chosen_vehicle_ = display_name;
    Label_model_name->set_caption(from_cp1251(display_name));
}

void TForm1::show_chosen_picture() {
    const int row = vehicle_index(chosen_vehicle_);
    if (row >= 0) Image_zam_model->set_picture(skin::vehicle_picture(static_cast<std::size_t>(row)));
}

void TForm1::Label_button_changeClick() {
    if (choosers_) ui::open_chooser(chosen_vehicle_, choosers_);
}

void TForm1::change_model(const std::string& display_name) {
    show_vehicle_name(display_name);
    Image_zam_model->clear_picture();
    show_chosen_picture();
    // Back to the normal look, ready to highlight again when the pointer comes back.
    hover_flags_[Change] = false;
    change_pair_.plain->show();
    Label_button_change->set_colour(QColor(skin::colour::window_text));
}

// ---------------------------------------------------------------------------------------------
// Fade

void TForm1::start_window_fade() {
    set_layered(fade_opacity_);
    Timer1->set_interval(FADE_INTERVAL);
}

void TForm1::SetTransparent() {
    if (fade_step_ == FADE_STEP && fade_opacity_ < 255) {
        fade_opacity_ += FADE_STEP;
    } else if (fade_step_ == -FADE_STEP) {
        // A fade-out started before the fade-in's first step would pass 15 and never end.
        fade_opacity_ = std::max(FADE_START, fade_opacity_ - FADE_STEP);
    } else {
        Timer1->set_interval(0);
    }
    set_layered(fade_opacity_);
    if (fade_opacity_ == FADE_START && fade_step_ == -FADE_STEP) {
        Timer1->set_interval(0);
        end_program(1);
    }
}

void TForm1::Image_exit2_ruClick() {
    language_pairs_[Browse][0].hover->events.on_click = nullptr;
    language_pairs_[Browse][1].hover->events.on_click = nullptr;
    fade_step_ = -FADE_STEP;
    Timer1->set_interval(FADE_INTERVAL);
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
    Timer1->set_interval(0);
    end_program(0);
}

// ---------------------------------------------------------------------------------------------
// Dragging and hover

void TForm1::Image1MouseDown(const MouseArgs& args) {
    drag_anchor_ = QPoint(args.x, args.y);
    strip_->bring_preview_forward();
}

void TForm1::MouseDown(const MouseArgs& args) { drag_anchor_ = QPoint(args.x, args.y); }

void TForm1::Image1MouseMove(const MouseArgs& args) {
    clear_hover_marks();
    if (args.buttons & Qt::LeftButton) move_by(args, true);
}

void TForm1::MouseMove(const MouseArgs& args) {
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
            Label_button_change->set_colour(Qt::white);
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
        if (language_index_ == 0 || language_index_ == 1) language_pair(pair, language_index_).plain->show();
    }
    if (hover_flags_[Change]) {
        hover_flags_[Change] = false;
        change_pair_.plain->show();
        Label_button_change->set_colour(QColor(skin::colour::window_text));
    }
    strip_->clear_arrow_marks();
}

// ---------------------------------------------------------------------------------------------
// Languages and layout

void TForm1::change_language(int language) {
    language_index_ = language;
    use_qt_language(language);
    if (language == 0 || language == 1) {
        for (auto [label, n] : {std::pair{Label16, 0}, {Label1, 1}, {Label9, 2}, {Label4, 3}, {Label3, 4}, {Label11, 5},
                                {Label2, package_mode() == 2 ? 13 : 6}, {LabelToolbar, 7}, {Label_about_toolbar, 14}, {LabelFavorites, 8},
                                {LabelDesktop, 9}, {Label_button_change, 17}}) {
            label->set_caption(ui::language_text(language, n));
        }
        caption_chooser_tabs();
        if (game_choice_ != nullptr) game_choice_->set_tooltip(ui::language_text(language, OTHER_GAMES_TEXT));
    }
    set_label_auto_size();
    for (Picture* f : {flag_ru, flag_en, flag_fr, flag_de, flag_it}) f->hide();
    for (int lang = 0; lang < 2; ++lang) {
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
    if (language == 0) flag_ru->show();
    if (language == 1) flag_en->show();
    apply_button_rule();
}

void TForm1::apply_button_rule() {
    const auto show_pair = [](Picture* hover, Picture* plain) {
        hover->show();
        plain->show();
    };
    for (RulePair rule : visible_pairs(language_index_, window_state_, package_mode())) {
        switch (rule) {
            case RulePair::Install: show_pair(language_pair(Install, language_index_).hover, language_pair(Install, language_index_).plain); break;
            case RulePair::Delete: show_pair(language_pair(Delete, language_index_).hover, language_pair(Delete, language_index_).plain); break;
            case RulePair::Browse: show_pair(language_pair(Browse, language_index_).hover, language_pair(Browse, language_index_).plain); break;
            case RulePair::Finish: show_pair(language_pair(Finish, language_index_).hover, language_pair(Finish, language_index_).plain); break;
            case RulePair::Exit: show_pair(language_pair(Exit, language_index_).hover, language_pair(Exit, language_index_).plain); break;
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
    Label_model_name->resize(Label_model_name->width(), 25);
    int row = 0;
    bool any = false;
    for (auto [caption, value] : {std::pair{Label9, Label_author}, {Label10, Label_email}, {Label11, Label_site},
                                  {Label3, Label_converter}, {Label4, Label_uploader}}) {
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
    if (!any) ImagePodlogka->hide();
    Label_about_toolbar->move(LabelToolbar->x() + LabelToolbar->width() + ROW_GAP, Label_about_toolbar->y());
}

void TForm1::flag_Click() {
    if (language_form_ == nullptr) return;
    language_form_->centre_on_desktop();
    language_form_->show();
    language_form_->raise();
}

// ---------------------------------------------------------------------------------------------
// Picture frames

void TForm1::insert_shadow_controls() {
    for (int s = 0; s < FRAME_SLOTS; ++s) frame_slots_[static_cast<std::size_t>(s)] = ui::insert_frame_slot(this, s);
}

void TForm1::set_shadow(const Picture& image, int slot) {
    if (slot < 0 || slot >= FRAME_SLOTS) return;
    ui::set_shadow(image, frame_slots_[static_cast<std::size_t>(slot)], templates_);
}

}  // namespace vetrolet::app
