#pragma once

// The language chooser, TForm_language: a small borderless window with a row per language of the
// language table, its flag and its name. At start-up it applies the stored language, or keeps the
// main window hidden and asks; a choice is stored and applied to every window. Closing it ends
// the program.

#include "window_logic/language_table.h"
#include "window_logic/window_layer.h"

#include <optional>
#include <string_view>

namespace vetrolet {
class SettingsKey;
class SettingsStore;
}  // namespace vetrolet

namespace vetrolet::ui {
class WindowServices;
}  // namespace vetrolet::ui

namespace vetrolet::forms {

// What the chooser asks of the main window.
class LanguageHost {
public:
    virtual ~LanguageHost() = default;
    virtual void change_language(int language) = 0;
    virtual void start_window_fade() = 0;
    // The main window is shown when the program starts unless this is called first.
    virtual void keep_hidden_on_start() = 0;
    virtual void show_main_window() = 0;
    virtual void end_program(int status) = 0;
};

class LanguageForm {
public:
    // What the window system makes: a borderless window of this class name, caption and client
    // size (a row of 24 pixels per language and 8 above and below).
    static constexpr std::string_view CLASS_NAME = "TForm_language";
    static constexpr std::string_view CAPTION = "Language";
    static constexpr int ROW_PITCH = 24;
    static constexpr window::PixelSize CLIENT_SIZE{116, 16 + ROW_PITCH * ui::LANGUAGE_COUNT};

    // Fills `form` and, at once, applies the stored language or shows the chooser. Errors of the
    // settings store are shown through `services`; the choice then holds for this run.
    LanguageForm(window::Form& form, const SettingsStore& settings, LanguageHost& host, ui::WindowServices& services);
    LanguageForm(const LanguageForm&) = delete;
    LanguageForm& operator=(const LanguageForm&) = delete;
    virtual ~LanguageForm() = default;

    window::Form& form() const { return form_; }

    // Applies and stores a choice, a language of the table.
    void Chose_language(int language);
    // Shows the chooser again (the main window's flag), centred on the desktop.
    void ask();

    // The stored language, when it is one the table has.
    static std::optional<int> stored_language(const SettingsKey& key);

private:
    void show_settings_error(const char* what);

    window::Form& form_;
    const SettingsStore& settings_;
    LanguageHost& host_;
    ui::WindowServices& services_;
};

}  // namespace vetrolet::forms
