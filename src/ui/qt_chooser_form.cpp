/*
 * Builds a chooser window from the chooser's number. The class name, caption, client size and
 * border come from forms and are converted to Qt types. The widget, the layer and the logic bases
 * are then made in that order.
 */
#include "ui/qt_chooser_form.h"

#include "ui/qt_text.h"

namespace vetrolet::ui {

namespace {

Form::Border qt_border(window::Form::Border border) {
    switch (border) {
        case window::Form::Border::None: return Form::Border::None;
        case window::Form::Border::Single: return Form::Border::Single;
        case window::Form::Border::Sizeable: return Form::Border::Sizeable;
    }
    // Reached only for a value outside the three listed borders, which then gets a single border.
    return Form::Border::Single;
}

QSize qt_size(window::PixelSize size) { return {size.width, size.height}; }

}  // namespace

QtChooserForm::QtChooserForm(int number)
    : Form(qt_text(forms::chooser_class_name(number)), qt_text(forms::CHOOSER_CAPTION),
           qt_size(forms::chooser_client_size(number)), qt_border(forms::chooser_border(number))),
      QtFormBase(static_cast<Form&>(*this)),
      forms::ChooserForm(layer, number) {}

}  // namespace vetrolet::ui
