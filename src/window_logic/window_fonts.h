#pragma once

// The fonts of the designs, as the windows set them.

#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace vetrolet::window {

// A font given as in the designs: a negative height is the character height in pixels, a
// positive one the cell height (character and internal leading; Arial's cell is 1.117 of its
// em). Glyphs are fitted to whole pixels.
inline canvas::Font design_font(std::string_view family, int height, bool bold) {
    canvas::Font f;
    f.family = std::string(family);
    f.pixel_size = static_cast<double>(height < 0 ? -height : std::max(1L, std::lround(height / 1.117)));
    f.bold = bold;
    f.full_hinting = true;
    return f;
}

}  // namespace vetrolet::window
