/*
 * Makes a preview window: a borderless 800 x 600 widget captioned Vetrolet, then its layer, then
 * its logic.
 */
#include "ui/qt_preview_form.h"

namespace vetrolet::ui {

QtPreviewForm::QtPreviewForm(const QString& class_name, int frame_slot)
    : Form(class_name, "Vetrolet", QSize(800, 600), Border::None, true),
      QtFormBase(static_cast<Form&>(*this)),
      forms::PreviewForm(layer, frame_slot) {}

}  // namespace vetrolet::ui
