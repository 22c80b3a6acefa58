#include "skin/picture_frame.h"

#include <algorithm>
#include <cstdint>

namespace vetrolet::skin {

FramePlacement place_frame(const PixelRect& control, canvas::Size picture) {
    FramePlacement out;
    if (picture.width <= 0 || picture.height <= 0 || control.width <= 0 || control.height <= 0) return out;
    // The margins H / 2 - W / (2a) and W / 2 - H * a / 2 (a the picture's aspect ratio), rounded
    // up, are worked out on the products of the sides: in floating point a picture of the
    // control's own aspect ratio could get a margin of one pixel from a rounding error.
    const std::int64_t W = control.width, H = control.height;
    const std::int64_t pw = picture.width, ph = picture.height;
    const auto ceil_div = [](std::int64_t n, std::int64_t d) { return static_cast<int>((n + d - 1) / d); };
    int dx = 0, dy = 0;
    if (pw * H > W * ph) {  // the picture is relatively wider
        dy = ceil_div(H * pw - W * ph, 2 * pw);
    } else {
        dx = ceil_div(W * ph - H * pw, 2 * ph);
    }
    const int L = control.x, T = control.y;
    const int x0 = L + dx, x1 = L + control.width - dx;
    const int y0 = T + dy, y1 = T + control.height - dy;
    out.framed = {x0, y0, x1 - x0, y1 - y0};
    const int across = std::max(0, control.width - 2 * dx - 10);
    const int down_left = std::max(0, control.height - 2 * dy - 10);
    const int down_right = std::max(0, control.height - 2 * dy - 11);
    out.pieces = {{
        {x0 - 4, y0 - 4, 4, 4},           // 1 top-left corner
        {x0, y0 - 4, 6, 4},               // 2 start of the top band
        {x0 + 6, y0 - 4, across, 4},      // 3 top band
        {x1 - 4, y0 - 4, 4, 4},           // 4 end of the top band
        {x1, y0 - 4, 6, 4},               // 5 top-right corner
        {x0 - 4, y0, 4, 6},               // 6 start of the left band
        {x1, y0, 6, 6},                   // 7 start of the right band
        {x0 - 4, y0 + 6, 4, down_left},   // 8 left band
        {x1, y0 + 6, 6, down_right},      // 9 right band
        {x0 - 4, y1 - 4, 4, 4},           // 10 end of the left band
        {x1, y1 - 5, 6, 5},               // 11 end of the right band
        {x0 - 4, y1, 4, 6},               // 12 bottom-left corner
        {x0, y1, 6, 6},                   // 13 start of the bottom band
        {x0 + 6, y1, across, 6},          // 14 bottom band
        {x1 - 4, y1, 4, 6},               // 15 end of the bottom band
        {x1, y1, 6, 6},                   // 16 bottom-right corner
    }};
    return out;
}

}  // namespace vetrolet::skin
