#pragma once

// The interface's languages. Each language is one row: its texts (other parts of the program
// cite a text by its number), its button captions, its flag, how the settings store names it,
// which of the package's toolbars it offers and how an installed one is recognised, and Qt's own
// translation. A new language is a row of this table plus its column of the problem texts
// (window_logic/problem_texts.cpp); every window takes its controls and captions from here. The
// texts are UTF-8.

#include "skin/skin.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vetrolet::ui {

inline constexpr int LANGUAGE_COUNT = 2;
inline constexpr int LANGUAGE_TEXT_COUNT = 24;
inline constexpr int BUTTON_CAPTION_COUNT = 6;  // one per skin::Button

// The texts by number.
namespace text {
enum : int {
    Replaces,          // the caption over the replaced vehicle
    ChooseFolder,      // over the folder field, and the folder dialog's title
    Author,
    Uploader,
    Converter,
    Site,
    InstallDone,
    ToolbarOffer,
    FavoritesOffer,
    DesktopOffer,
    EmptyFolder,       // the install button pressed with an empty folder field
    NoGame,            // the folder holds no game
    ShortcutName,      // the site shortcuts' name
    RemovalDone,
    MoreInfo,          // the link after the toolbar offer
    ChangeLanguageTip, // the flag's tooltip
    ToolbarPage,       // the toolbar's page on the site
    Change,            // the change button's caption
    FirstTab,          // the tabbed chooser's tabs, FirstTab ... FirstTab + 4
    OtherGames = FirstTab + 5,  // the tooltip of the list of the games found
};
}  // namespace text

// The language the table falls back on where a language is needed and none is known.
inline constexpr int ENGLISH = 1;

// The publishing site: every web address of the program starts with it (no trailing slash).
inline constexpr std::string_view SITE_ADDRESS = "http://www.vetrolet.ru";

// How a toolbar that is already installed shows in the settings store.
enum class ToolbarMark {
    OwnKey,            // the toolbar's own key exists
    BrowserExtension,  // the browser's toolbar key holds the toolbar's class value
};

struct Language {
    std::string_view code;            // the end of its controls' names: Image_install_<code>
    std::string_view name;            // its name in the language chooser, in the language itself
    skin::Flag flag;
    int chooser_row;                  // its row in the language chooser, from the top
    std::string_view settings_value;  // the stored choice
    int toolbar_blob;                 // which of the package's two toolbar blobs it offers
    ToolbarMark toolbar_mark;
    int preview_close_left;           // the left edge of the previews' close button
    std::string_view qt_translation;  // the file of Qt's own texts (dialogs), or empty for English
    std::array<std::string_view, BUTTON_CAPTION_COUNT> buttons;  // in the order of skin::Button
    std::array<std::string_view, LANGUAGE_TEXT_COUNT> texts;
};

const std::array<Language, LANGUAGE_COUNT>& languages();

// The row of `language`; null outside the table.
const Language* language_row(int language);

// Text `n` of `language`; empty for a language or a number outside the table.
std::string language_text(int language, int n);

// The caption of `button` in the language of `row`.
std::string button_caption(const Language& row, skin::Button button);

// The language stored as `value`, when a row has it.
std::optional<int> language_of_settings_value(std::string_view value);

}  // namespace vetrolet::ui
