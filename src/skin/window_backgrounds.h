#pragma once

// The backgrounds of the main window: the pictures its first frame waits for longest, which the
// program draws on another thread while it makes the window's controls.

#include "canvas/canvas.h"

namespace vetrolet::skin {

struct WindowBackgrounds {
    canvas::Bitmap main;     // main_background()
    canvas::Bitmap strip;    // strip_background()
    canvas::Bitmap field;    // field_frame()
    canvas::Bitmap info;     // info_panel()
    canvas::Bitmap vehicle;  // vehicle_panel()
};

// The application must exist: the main background's title takes its fonts.
WindowBackgrounds draw_window_backgrounds();

}  // namespace vetrolet::skin
