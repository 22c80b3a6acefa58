#pragma once

// The Qt window of the main window, TForm1: the widget and the window's logic (forms::MainWindow)
// in one object, so that the program and the tests reach both through it. The widget is made
// first, then the window layer and the services over it, then the logic that fills it.

#include "ui/controls.h"
#include "ui/qt_window_layer.h"
#include "ui/qt_window_services.h"
#include "window_logic/main_window.h"

#include <string_view>

namespace vetrolet::app {

struct TForm1Base {
    explicit TForm1Base(ui::Form& widget);
    ui::QtForm layer;
    ui::QtWindowServices services;
};

class TForm1 : public ui::Form, private TForm1Base, public forms::MainWindow {
    Q_OBJECT
public:
    // Throws std::runtime_error when the screenshots cannot be written.
    explicit TForm1(forms::MainWindowSetup setup);

    // The widget of one of the window's controls.
    static QWidget* widget_of(const window::Control& control) { return ui::QtForm::widget_of(control); }
    // The window's control named `name`, as the logic sees it; nullptr when there is none of
    // that kind.
    template <class Control>
    Control* control(std::string_view name) const {
        return dynamic_cast<Control*>(layer.control(name));
    }
};

}  // namespace vetrolet::app
