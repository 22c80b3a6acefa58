/*
 * Builds the language chooser, with one clickable flag-and-name row per table language, then reads
 * the stored choice from settings. A stored language is applied at once and the host's fade
 * starts, and the chooser stays hidden. Without one, the host keeps the main window hidden and the
 * chooser shows. Chose_language stores a pick, applies it and hands over to the main window, and
 * closing the chooser ends the program.
 */
#include "ui/language_form.h"

#include "canvas/qt/qt_canvas.h"
#include "platform/gui/message_box.h"
#include "skin/skin.h"
#include "ui/design_fonts.h"
#include "window_logic/language_table.h"

#include <QCloseEvent>
#include <QPainter>


namespace vetrolet::ui {

namespace {
// Rows stand at y = 8 + 24 × chooser_row, so row 1 starts at 32.
constexpr int ROW_PITCH = 24;  // between the rows of two languages
}  // namespace

TFormLanguage::TFormLanguage(const SettingsStore& settings, LanguageHost& host)
    : Form("TForm_language", "Language", QSize(116, 16 + ROW_PITCH * LANGUAGE_COUNT), Border::None), settings_(settings), host_(host) {
    set_colour(QColor(skin::colour::gradient_active_caption));
    setFont(design_font("MS Sans Serif", -11, false));
    const QFont font = design_font("Comic Sans MS", -13, true);
    // A row per language: its flag and its name, each choosing it (Image1 and Label1 on the top row).
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        const Language& row = languages()[static_cast<std::size_t>(language)];
        // Placement follows the table's chooser_row, not the loop index, so the table sets the
        // order on screen while the handler still passes the table index.
        const int top = 8 + ROW_PITCH * row.chooser_row;
        const QString number = QString::number(row.chooser_row + 1);
        auto* flag = new Picture(this, "Image" + number, QRect(8, top, 25, 17), Picture::Fit::Stretch);
        auto* name = new Label(this, "Label" + number, QRect(40, top, 50, 19), font, QColor(skin::colour::window_text));
        flag->set_picture(canvas::to_qimage(skin::flag(row.flag)));
        name->set_caption(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
        for (Control* c : std::initializer_list<Control*>{flag, name}) {
            c->setCursor(Qt::PointingHandCursor);
            // Flag and name choose the same language, captured by value so each row keeps its own
            // index.
            c->events.on_click = [this, language](QWidget*) { Chose_language(language); };
        }
    }
    centre_on_desktop();

    // A settings failure shows a warning and counts as no stored value, so the chooser asks.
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
        // Only this path shows the chooser; a stored language leaves it hidden.
        show();
    }
}

std::optional<int> TFormLanguage::stored_language(const SettingsKey& key) {
    // A missing value means first start; otherwise the stored string is mapped back to a table
    // index, or nullopt when it names none.
    if (!key.value_exists(LANGUAGE_VALUE)) return std::nullopt;
    return language_of_settings_value(key.read_string(LANGUAGE_VALUE));
}

void TFormLanguage::Chose_language(int language) {
    // Indices outside the table are ignored before anything is hidden or written.
    if (language_row(language) == nullptr) return;
    // Hidden first, so the chooser is gone even when the settings write fails and a warning shows.
    hide();
    try {
        if (auto key = settings_.open(SETTINGS_KEY, true)) {
            // The stored string is the table's settings_value, which stored_language maps back on
            // the next start.
            key->write_string(LANGUAGE_VALUE, std::string(languages()[static_cast<std::size_t>(language)].settings_value));
            key->close();
        }
    } catch (const SettingsError& e) {
        // The choice still holds for this run.
        gui::show_message(nullptr, QString::fromStdString(e.what()), gui::MessageKind::Warning);
    }
    // The language is applied before the main window shows, so it appears already in the chosen
    // language.
    host_.change_language(language);
    host_.show_main_window();
    host_.start_window_fade();
}

void TFormLanguage::closeEvent(QCloseEvent* event) {
    // Every close is accepted, including one from the window system, and the host then ends the
    // program with status 0.
    event->accept();
    host_.end_program(0);
}

void TFormLanguage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel outline for the borderless window; shrinking by one keeps the right and bottom
    // lines inside rect().
    p.setPen(QColor(96, 120, 150));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace vetrolet::ui
