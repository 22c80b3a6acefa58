#pragma once

// Where the 16 pieces of a picture's soft shadow go. The shadow is a ring just outside the
// rectangle that the picture fills when it is scaled to fit its control with its aspect ratio
// kept: 4 pixels above and to the left, 6 to the right and below. Each band is a start piece, a
// stretched middle and an end piece, and the corners are pieces of their own:
//
//   1 2 [ 3 ... ] 4 5        top band (4 high)
//   6             7
//   8             9          left band (4 wide), right band (6 wide), stretched
//   10            11
//   12 13 [14 ...] 15 16     bottom band (6 high)

#include "canvas/canvas.h"

#include <array>

namespace vetrolet::skin {

inline constexpr int FRAME_PIECES = 16;

// A rectangle of whole pixels by its top left corner and its size.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct FramePlacement {
    PixelRect framed;                            // the picture's rectangle, in the control's window
    std::array<PixelRect, FRAME_PIECES> pieces;  // piece k at index k - 1
};

// The pieces around a picture of `picture` pixels shown in a control at `control`. A picture
// without pixels gives empty pieces.
FramePlacement place_frame(const PixelRect& control, canvas::Size picture);

// Pieces 3, 8, 9 and 14 stretch their one-pixel template; the others keep its size.
inline bool frame_piece_stretches(int k) { return k == 3 || k == 8 || k == 9 || k == 14; }

}  // namespace vetrolet::skin
