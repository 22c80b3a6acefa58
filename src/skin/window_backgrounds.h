#pragma once

// The backgrounds of the main window: the pictures its first frame waits for longest, which the
// program draws on another thread while it makes the window's controls.

#include <QImage>

namespace vetrolet::skin {

struct WindowBackgrounds {
    QImage main;     // main_background()
    QImage strip;    // strip_background()
    QImage field;    // field_frame()
    QImage info;     // info_panel()
    QImage vehicle;  // vehicle_panel()
};

// The application must exist: the main background's title takes its fonts.
WindowBackgrounds draw_window_backgrounds();

}  // namespace vetrolet::skin
