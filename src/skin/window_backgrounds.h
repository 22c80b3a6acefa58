#pragma once

// The backgrounds of the main window: the pictures its first frame waits for longest. They are
// drawn on a thread of their own while the program starts, so that the window's controls are
// made and the package is read meanwhile.

#include <QImage>

#include <future>

namespace vetrolet::skin {

struct WindowBackgrounds {
    QImage main;     // main_background()
    QImage strip;    // strip_background()
    QImage field;    // field_frame()
    QImage info;     // info_panel()
    QImage vehicle;  // vehicle_panel()
};

// Starts drawing them on another thread; the application must exist (painting takes its font).
std::shared_future<WindowBackgrounds> start_drawing_backgrounds();

}  // namespace vetrolet::skin
