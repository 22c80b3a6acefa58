#include "skin/picture_frame.h"

#include <algorithm>
#include <cmath>

namespace vetrolet::skin {

FramePlacement place_frame(const QRect& control, QSize picture) {
    FramePlacement out;
    if (picture.width() <= 0 || picture.height() <= 0 || control.width() <= 0 || control.height() <= 0) return out;
    const double W = control.width(), H = control.height();
    const double a = static_cast<double>(picture.width()) / picture.height();
    const double d = W / H;
    int dx = 0, dy = 0;
    if (a > d) {
        dy = static_cast<int>(std::ceil(H * 0.5 - H * d / (2 * a)));
    } else {
        dx = static_cast<int>(std::ceil(W * 0.5 - W * a / (2 * d)));
    }
    const int L = control.left(), T = control.top();
    const int x0 = L + dx, x1 = L + control.width() - dx;
    const int y0 = T + dy, y1 = T + control.height() - dy;
    out.framed = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    const int across = std::max(0, control.width() - 2 * dx - 10);
    const int down_left = std::max(0, control.height() - 2 * dy - 10);
    const int down_right = std::max(0, control.height() - 2 * dy - 11);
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
