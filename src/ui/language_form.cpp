#include "ui/language_form.h"

#include "platform/gui/message_box.h"
#include "skin/skin.h"
#include "ui/language_table.h"

#include <QCloseEvent>
#include <QPainter>

#include <charconv>

namespace vetrolet::ui {

TFormLanguage::TFormLanguage(const SettingsStore& settings, LanguageHost& host)
    : Form("TForm_language", "Language", QSize(116, 64), Border::None), settings_(settings), host_(host) {
    set_colour(QColor(skin::colour::gradient_active_caption));
    setFont(skin::design_font("MS Sans Serif", -11, false));
    const QFont font = skin::design_font("Comic Sans MS", -13, true);
    auto* english_flag = new Picture(this, "Image1", QRect(8, 8, 25, 17), Picture::Fit::Stretch);
    auto* russian_flag = new Picture(this, "Image2", QRect(8, 32, 25, 17), Picture::Fit::Stretch);
    auto* english = new Label(this, "Label1", QRect(40, 8, 44, 19), font, QColor(skin::colour::window_text));
    auto* russian = new Label(this, "Label2", QRect(40, 32, 50, 19), font, QColor(skin::colour::window_text));
    english_flag->set_picture(skin::flag(skin::Flag::England));
    russian_flag->set_picture(skin::flag(skin::Flag::Russia));
    english->set_caption("English");
    russian->set_caption(QStringLiteral("Русский"));
    for (Control* c : std::initializer_list<Control*>{english_flag, english}) {
        c->setCursor(Qt::PointingHandCursor);
        c->events.on_click = [this](QWidget*) { Label1Click(); };
    }
    for (Control* c : std::initializer_list<Control*>{russian_flag, russian}) {
        c->setCursor(Qt::PointingHandCursor);
        c->events.on_click = [this](QWidget*) { Label2Click(); };
    }
    centre_on_desktop();

    std::optional<int> language;
    try {
        if (auto key = settings_.open(SETTINGS_KEY, true)) {
            language = stored_language(*key);
            key->close();
        }
    } catch (const SettingsError& e) {
        gui::show_message(nullptr, QString::fromStdString(e.what()), gui::MessageKind::Warning);
    }
    if (language) {
        host_.start_window_fade();
        host_.change_language(*language);
    } else {
        // First start, or a stored value that names no language of the table: ask.
        host_.keep_hidden_on_start();
        show();
    }
}

std::optional<int> TFormLanguage::stored_language(const SettingsKey& key) {
    if (!key.value_exists(LANGUAGE_VALUE)) return std::nullopt;
    const std::string text = key.read_string(LANGUAGE_VALUE);
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value >= LANGUAGE_COUNT) {
        return std::nullopt;
    }
    return value;
}

void TFormLanguage::Chose_language(int language) {
    hide();
    try {
        if (auto key = settings_.open(SETTINGS_KEY, true)) {
            key->write_string(LANGUAGE_VALUE, std::to_string(language));
            key->close();
        }
    } catch (const SettingsError& e) {
        // The choice still holds for this run.
        gui::show_message(nullptr, QString::fromStdString(e.what()), gui::MessageKind::Warning);
    }
    host_.change_language(language);
    host_.show_main_window();
    host_.start_window_fade();
}

void TFormLanguage::closeEvent(QCloseEvent* event) {
    event->accept();
    host_.end_program(0);
}

void TFormLanguage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(96, 120, 150));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace vetrolet::ui
