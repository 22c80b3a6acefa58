/*
 * Holds the interface's language rows and answers lookups into them. A language is its index in
 * the table. Lookups outside the table give null, empty text or no value rather than failing.
 * Texts are stored as views into constant strings and copied out as std::string, and the toolbar
 * page text is turned into a full site address here.
 */
#include "window_logic/language_table.h"

#include <optional>

namespace vetrolet::ui {

namespace {

// OtherGames is FirstTab + 5, that is 18 + 5 = 23, so the count must be 24. Adding a text name
// without raising LANGUAGE_TEXT_COUNT stops the build here.
static_assert(text::OtherGames + 1 == LANGUAGE_TEXT_COUNT, "every text has its name");

// Index 0 is Russian and index 1 is English, matching ENGLISH. chooser_row and settings_value are
// kept per row, so the chooser's order and the stored strings "0" and "1" do not depend on this
// order.
constexpr std::array<Language, LANGUAGE_COUNT> table{{
    {
        .code = "ru",
        .name = "Русский",
        .flag = skin::Flag::Russia,
        .chooser_row = 1,
        .settings_value = "0",
        .toolbar_blob = 1,
        .toolbar_mark = ToolbarMark::OwnKey,
        .preview_close_left = 736,
        .qt_translation = "qtbase_ru",
        .buttons = {"Обзор", "Выход", "Установить", "Удалить", "Готово", "Закрыть"},
        .texts = {{
            "Заменяет:",
            "Выберите папку с установленной игрой GTA SA",
            "Автор:",
            "Добавил:",
            "Конвертер:",
            "Сайт:",
            "Установка успешно завершена! Удачной игры!",
            "Установить наш тулбар",
            "Добавить Vetrolet в Избранное",
            "Поместить ярлык Vetrolet на рабочий стол",
            "Введите путь к установленной игре!",
            "Выбранная папка не содержит игру GTA San Andreas!\nУбедитесь в том, что путь установки верный.",
            "Vetrolet",
            "Удаление успешно завершено! Удачной игры!",
            "(подробнее)",
            "Нажмите, чтобы сменить язык",
            "/toolbar.html",
            "изменить",
            "Все",
            "Легковые",
            "Грузовики и минивэны",
            "Джипы",
            "Остальные",
            "Другие копии игры на этом компьютере",
        }},
    },
    {
        .code = "en",
        .name = "English",
        .flag = skin::Flag::England,
        .chooser_row = 0,
        .settings_value = "1",
        .toolbar_blob = 0,
        .toolbar_mark = ToolbarMark::BrowserExtension,
        .preview_close_left = 735,
        .qt_translation = "",
        .buttons = {"Browse", "Exit", "Install", "Delete", "Finish", "Close"},
        .texts = {{
            "Replaces:",
            "Select folder with game GTA San Andreas",
            "Author:",
            "Uploader:",
            "Converter:",
            "Site:",
            "Installation is successfully finished! Good game!",
            "Install our toolbar",
            "Add Vetrolet to Favorites",
            "Place a Vetrolet shortcut on your desktop",
            "Enter the path to the installed game!",
            "Selected folder does not contain the game GTA San Andreas!\nMake sure that the installation path is correct.",
            "Vetrolet",
            "Removal is successfully finished! Good game!",
            "(more info)",
            "Click to change language",
            "/toolbar_en.html",
            "change",
            "All",
            "Passenger cars",
            "Trucks and minivans",
            "Jeeps",
            "Others",
            "Other copies of the game on this computer",
        }},
    },
}};

}  // namespace

const std::array<Language, LANGUAGE_COUNT>& languages() { return table; }

const Language* language_row(int language) {
    // The one range check that language_text and the language form rely on before any index is
    // used.
    if (language < 0 || language >= LANGUAGE_COUNT) return nullptr;
    return &table[static_cast<std::size_t>(language)];
}

std::string language_text(int language, int n) {
    const Language* row = language_row(language);
    // An empty result is what callers test for; write_site_shortcut, for instance, writes nothing
    // when the shortcut name comes back empty.
    if (row == nullptr || n < 0 || n >= LANGUAGE_TEXT_COUNT) return {};
    // For English, ToolbarPage yields SITE_ADDRESS followed by "/toolbar_en.html"; SITE_ADDRESS
    // has no trailing slash, so the stored text starts with one.
    const std::string_view text = row->texts[static_cast<std::size_t>(n)];
    // The toolbar page is an address on the site.
    if (n == text::ToolbarPage) return std::string(SITE_ADDRESS) + std::string(text);
    return std::string(text);
}

std::string button_caption(const Language& row, skin::Button button) {
    const auto n = static_cast<std::size_t>(button);
    // A skin::Button beyond the row's captions gives an empty caption rather than reading past the
    // array.
    return n < row.buttons.size() ? std::string(row.buttons[n]) : std::string();
}

std::optional<int> language_of_settings_value(std::string_view value) {
    // A linear search that returns the first row whose stored string matches exactly. An unknown
    // value such as "2" gives no language, which the language form treats as a first start.
    for (int n = 0; n < LANGUAGE_COUNT; ++n) {
        if (table[static_cast<std::size_t>(n)].settings_value == value) return n;
    }
    return std::nullopt;
}

}  // namespace vetrolet::ui
