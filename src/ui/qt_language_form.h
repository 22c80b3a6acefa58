#pragma once

// The Qt window of the language chooser (TForm_language): the widget and the chooser's logic in
// one object, so that the program and the tests reach both through it. The widget is made first,
// then the window layer over it and the services of its messages, then the logic.

#include "ui/controls.h"
#include "ui/qt_form_base.h"
#include "ui/qt_window_layer.h"
#include "ui/qt_window_services.h"
#include "window_logic/language_form.h"

namespace vetrolet::ui {

// The services of the chooser's messages. A message stands on its own, over no window, as the
// chooser may be hidden when it is shown.
struct QtLanguageServices {
    QtWindowServices services{nullptr};
};

class QtLanguageForm : public Form, private QtFormBase, private QtLanguageServices, public forms::LanguageForm {
    Q_OBJECT
public:
    // Applies the stored language or shows itself to ask, as the logic does.
    QtLanguageForm(const SettingsStore& settings, forms::LanguageHost& host);

    // The widget of one of the chooser's controls.
    static QWidget* widget_of(const window::Control& control) { return QtForm::widget_of(control); }
};

}  // namespace vetrolet::ui
