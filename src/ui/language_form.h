#pragma once

// The language chooser, TForm_language: a small borderless window with a row per language of the
// language table, its flag and its name. At start-up it applies the stored language, or keeps the main window
// hidden and asks; a choice is stored and applied to every window. Closing it ends the program.

#include "platform/settings_store.h"
#include "ui/controls.h"

namespace vetrolet::ui {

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

class TFormLanguage : public Form {
    Q_OBJECT
public:
    TFormLanguage(const SettingsStore& settings, LanguageHost& host);

    // Applies and stores a choice, a language of the table.
    void Chose_language(int language);

    // The stored language, when it is one the table has.
    static std::optional<int> stored_language(const SettingsKey& key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const SettingsStore& settings_;
    LanguageHost& host_;
};

}  // namespace vetrolet::ui
