#pragma once

#include <string_view>

namespace vetrolet {

// Letter case as Windows file names and registry names ignore it: ASCII letters only, so that
// bytes of Windows-1251 letters are compared as they are.
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

}  // namespace vetrolet
