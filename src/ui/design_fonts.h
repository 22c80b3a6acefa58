#pragma once

// The fonts of the designs, as the windows set them.

#include <QFont>
#include <QString>

namespace vetrolet::ui {

// Registers the stand-ins of the designs' fonts: Arial is drawn with Liberation Sans (the same
// metrics), MS Sans Serif with Liberation Sans and Comic Sans MS with DejaVu Sans.
void install_font_substitutions();

// A font given as in the designs: a negative height is the character height in pixels, a
// positive one the cell height (character and internal leading).
QFont design_font(const QString& family, int height, bool bold);

}  // namespace vetrolet::ui
