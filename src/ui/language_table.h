#pragma once

// The texts of the interface in its two languages. Other parts of the program cite a text by its
// number; language 0 is Russian, 1 English.

#include <QString>

#include <string_view>

namespace vetrolet::ui {

inline constexpr int LANGUAGE_COUNT = 2;
inline constexpr int LANGUAGE_TEXT_COUNT = 24;

// The publishing site: every web address of the program starts with it (no trailing slash).
inline constexpr std::string_view SITE_ADDRESS = "http://www.vetrolet.ru";

// Text `n` of `language`; empty for a language or a number outside the table.
QString language_text(int language, int n);

}  // namespace vetrolet::ui
