#pragma once

// The base that puts the window layer between a window's widget and its logic: a Qt window's
// shell derives from its widget (ui::Form), then from this, then from its logic class, so that
// the widget is made first, then the layer over it, then the logic that fills it.

#include "ui/controls.h"
#include "ui/qt_window_layer.h"

namespace vetrolet::ui {

struct QtFormBase {
    QtForm layer;
    explicit QtFormBase(ui::Form& widget) : layer(widget) {}
};

}  // namespace vetrolet::ui
