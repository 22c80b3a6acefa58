/*
 * Holds the interface texts as a constant table indexed by language and text number. language_text
 * turns an entry into a QString, returns an empty string outside the table and puts the site
 * address before the site-page entry.
 */
#include "ui/language_table.h"

#include <array>

namespace vetrolet::ui {

namespace {

using Texts = std::array<const char*, LANGUAGE_TEXT_COUNT>;

// Entry 16 is the site's toolbar page and is formed from SITE_ADDRESS below.
constexpr std::array<Texts, LANGUAGE_COUNT> table{{
    {{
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
    {{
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
}};

// The entry holding only a path that starts with a slash; joined to the address, which has no
// trailing slash, it gives a whole address.
constexpr int SITE_PAGE_TEXT = 16;

}  // namespace

QString language_text(int language, int n) {
    // Both indices are checked before indexing, since std::array's operator[] does no checking;
    // language_text(0, 24) or language_text(2, 0) returns an empty string.
    if (language < 0 || language >= LANGUAGE_COUNT || n < 0 || n >= LANGUAGE_TEXT_COUNT) return {};
    // The entries are UTF-8 byte strings, and the Russian ones are multi-byte, so they are decoded
    // as UTF-8.
    const QString text = QString::fromUtf8(table[static_cast<std::size_t>(language)][static_cast<std::size_t>(n)]);
    // The address is a string_view with no terminating NUL, so its size is passed explicitly; for
    // language 1 the result is the address followed by "/toolbar_en.html".
    if (n == SITE_PAGE_TEXT) return QString::fromUtf8(SITE_ADDRESS.data(), static_cast<qsizetype>(SITE_ADDRESS.size())) + text;
    return text;
}

}  // namespace vetrolet::ui
