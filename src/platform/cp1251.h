#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vetrolet {

// Texts of packages and game files are Windows-1251 bytes; the windows, the terminal and the
// file system speak UTF-8. These convert at those boundaries only.

// Every byte has a form in UTF-8, so texts survive a round trip.
std::string cp1251_to_utf8(std::string_view bytes);

// Empty when the text is not valid UTF-8 or holds a character that Windows-1251 lacks.
std::optional<std::string> utf8_to_cp1251(std::string_view text);

}  // namespace vetrolet
