#pragma once

// The Qt window of a screenshot preview (TForm2, TForm4): the widget and the preview's logic in
// one object, so that the program and the tests reach both through it. The widget is made first,
// then the window layer over it, then the logic that fills it with its controls.

#include "ui/controls.h"
#include "ui/qt_form_base.h"
#include "ui/qt_window_layer.h"
#include "window_logic/preview_form.h"

#include <QString>

namespace vetrolet::ui {

class QtPreviewForm : public Form, private QtFormBase, public forms::PreviewForm {
    Q_OBJECT
public:
    // `class_name` TForm2 with frame slot 4, TForm4 with slot 5.
    QtPreviewForm(const QString& class_name, int frame_slot);

    // The widget of one of the preview's controls.
    static QWidget* widget_of(const window::Control& control) { return QtForm::widget_of(control); }
};

}  // namespace vetrolet::ui
