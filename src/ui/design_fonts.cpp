/*
 * Registers substitute families for the designs' fonts and turns a design font (family, signed
 * height, boldness) into a QFont through the window layer's font rules.
 */
#include "ui/design_fonts.h"

#include "canvas/qt/qt_canvas.h"
#include "window_logic/window_fonts.h"

#include <QStringList>

namespace vetrolet::ui {

void install_font_substitutions() {
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    // Here the substitutes form a list that Qt tries in order, so the second serves where the
    // first is not installed.
    QFont::insertSubstitutions("Comic Sans MS", {"DejaVu Sans", "Liberation Sans"});
}

QFont design_font(const QString& family, int height, bool bold) {
    return canvas::qt_font(window::design_font(family.toStdString(), height, bold));
}

}  // namespace vetrolet::ui
