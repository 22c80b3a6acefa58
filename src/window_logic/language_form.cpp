/*
 * Builds the language chooser and decides at start-up whether it is shown at all. The constructor
 * draws the border and one flag-and-name row per language, then reads the stored language. A
 * stored language is applied at once through the host and the chooser stays hidden; with none, the
 * main window is kept hidden and the chooser is shown. A click on a row stores and applies that
 * language, and closing the chooser ends the program.
 */
#include "window_logic/language_form.h"

#include "platform/settings_store.h"
#include "skin/skin.h"
#include "window_logic/window_fonts.h"
#include "window_logic/window_services.h"

#include <string>

namespace vetrolet::forms {

namespace {

constexpr canvas::Argb BORDER_COLOUR = 0xff607896;

// The one-pixel line along the window's edge.
canvas::Bitmap border_line(window::PixelSize size) {
    canvas::Bitmap line(size.width, size.height);
    // Draws the top and bottom rows, then the left and right columns, so each corner is set twice.
    // For CLIENT_SIZE 116 by 64, the lines lie at y 0 and 63 and at x 0 and 115.
    for (int x = 0; x < size.width; ++x) {
        line.set_pixel(x, 0, BORDER_COLOUR);
        line.set_pixel(x, size.height - 1, BORDER_COLOUR);
    }
    for (int y = 0; y < size.height; ++y) {
        line.set_pixel(0, y, BORDER_COLOUR);
        line.set_pixel(size.width - 1, y, BORDER_COLOUR);
    }
    return line;
}

}  // namespace

LanguageForm::LanguageForm(window::Form& form, const SettingsStore& settings, LanguageHost& host,
                           ui::WindowServices& services)
    : form_(form), settings_(settings), host_(host), services_(services) {
    form_.set_colour(canvas::Colour::from_argb(skin::colour::gradient_active_caption));
    // Made first, so that the rows lie over it; it has no handler and takes no click of theirs.
    window::Picture* border = form_.create_picture("Image_border", {0, 0, CLIENT_SIZE.width, CLIENT_SIZE.height});
    border->set_picture([] { return border_line(CLIENT_SIZE); });

    const canvas::Font font = window::design_font("Comic Sans MS", -13, true);
    // A row per language: its flag and its name, each choosing it (Image1 and Label1 on the top row).
    for (int language = 0; language < ui::LANGUAGE_COUNT; ++language) {
        const ui::Language& row = ui::languages()[static_cast<std::size_t>(language)];
        // Rows are placed by chooser_row, not by table index. English (index 1, row 0) gets top 8
        // and Russian (index 0, row 1) gets top 32. The 19-pixel label of the lower row ends at
        // 51, inside the 64-pixel height.
        const int top = 8 + ROW_PITCH * row.chooser_row;
        // The control number is also taken from the row, so English gets Image1 and Label1 even
        // though it is language 1.
        const std::string number = std::to_string(row.chooser_row + 1);
        window::Picture* flag = form_.create_picture("Image" + number, {8, top, 25, 17}, window::Picture::Fit::Stretch);
        window::Label* name = form_.create_label("Label" + number, {40, top, 50, 19}, font,
                                                 canvas::Colour::from_argb(skin::colour::window_text));
        flag->set_picture(skin::flag(row.flag));
        name->set_caption(row.name);
        for (window::Control* c : {static_cast<window::Control*>(flag), static_cast<window::Control*>(name)}) {
            c->set_cursor(window::Cursor::Hand);
            // Captures the table index by value, which is the number Chose_language and the host
            // expect.
            c->on_click([this, language] { Chose_language(language); });
        }
    }
    form_.on_close([this] { host_.end_program(0); });
    form_.centre_on_desktop();

    // A settings error leaves this empty, so after the warning the chooser is shown just as on a
    // first start.
    std::optional<int> language;
    try {
        if (auto key = settings_.open(SETTINGS_KEY, true)) {
            language = stored_language(*key);
            key->close();
        }
    } catch (const SettingsError& e) {
        show_settings_error(e.what());
    }
    if (language) {
        host_.start_window_fade();
        host_.change_language(*language);
    } else {
        // First start, or a stored value that names no language of the table: ask.
        host_.keep_hidden_on_start();
        form_.show();
    }
}

std::optional<int> LanguageForm::stored_language(const SettingsKey& key) {
    // read_string is reached only when the value exists; a missing value counts as no stored
    // language.
    if (!key.value_exists(LANGUAGE_VALUE)) return std::nullopt;
    return ui::language_of_settings_value(key.read_string(LANGUAGE_VALUE));
}

void LanguageForm::Chose_language(int language) {
    const ui::Language* row = ui::language_row(language);
    // An index outside the table is ignored, and the chooser stays open.
    if (row == nullptr) return;
    // Hidden before the store is written, so the chooser is already gone when a settings warning
    // appears.
    form_.hide();
    try {
        if (auto key = settings_.open(SETTINGS_KEY, true)) {
            key->write_string(LANGUAGE_VALUE, row->settings_value);
            key->close();
        }
    } catch (const SettingsError& e) {
        // The choice still holds for this run.
        show_settings_error(e.what());
    }
    // The language is applied before the main window is shown, so the window appears with the
    // chosen texts.
    host_.change_language(language);
    host_.show_main_window();
    host_.start_window_fade();
}

void LanguageForm::ask() {
    // Re-centred on each request before it is shown and brought forward.
    form_.centre_on_desktop();
    form_.show();
    form_.bring_forward();
}

void LanguageForm::show_settings_error(const char* what) { services_.show_message(what, ui::MessageKind::Warning); }

}  // namespace vetrolet::forms
