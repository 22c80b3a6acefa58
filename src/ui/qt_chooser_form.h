#pragma once

// The Qt window of a model chooser (TForm5 ... TForm28): the widget and the chooser's logic in one
// object, so that the program and the tests reach both through it. The widget is made first, then
// the window layer over it, then the logic that fills it with its controls.

#include "ui/controls.h"
#include "ui/qt_form_base.h"
#include "ui/qt_window_layer.h"
#include "window_logic/chooser_forms.h"

namespace vetrolet::ui {

class QtChooserForm : public Form, private QtFormBase, public forms::ChooserForm {
    Q_OBJECT
public:
    // The window TForm<number>, 5 to 28.
    explicit QtChooserForm(int number);

    // The widget of one of the chooser's controls.
    static QWidget* widget_of(const window::Control& control) { return QtForm::widget_of(control); }
};

}  // namespace vetrolet::ui
