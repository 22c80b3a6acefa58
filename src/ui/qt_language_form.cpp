#include "ui/qt_language_form.h"

#include "ui/design_fonts.h"
#include "ui/qt_text.h"

namespace vetrolet::ui {

namespace {

// The form's own font as the design sets it, before its controls are made.
Form& with_form_font(Form& form) {
    form.setFont(design_font("MS Sans Serif", -11, false));
    return form;
}

}  // namespace

QtLanguageForm::QtLanguageForm(const SettingsStore& settings, forms::LanguageHost& host)
    : Form(qt_text(forms::LanguageForm::CLASS_NAME), qt_text(forms::LanguageForm::CAPTION),
           QSize(forms::LanguageForm::CLIENT_SIZE.width, forms::LanguageForm::CLIENT_SIZE.height), Border::None),
      QtFormBase(with_form_font(static_cast<Form&>(*this))),
      forms::LanguageForm(layer, settings, host, services) {}

}  // namespace vetrolet::ui
