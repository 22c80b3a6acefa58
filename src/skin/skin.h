#pragma once

// The pictures of the installer's skin, drawn by our own code. Every picture of a window part is
// an ARGB image: fully transparent pixels let the controls beneath show, and the colour key
// marks the parts of a window's background that are cut out of the window altogether.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace vetrolet::skin {

// The colour key of layered windows: a pixel of exactly this colour is no part of the window.
inline constexpr QRgb KEY_COLOUR = 0xff808080;

// The named system colours of the designs, as this skin shows them.
namespace colour {
inline constexpr QRgb hot_light = 0xff0066cc;                  // links and highlighted names
inline constexpr QRgb dark_shadow_3d = 0xff404040;             // the mod description
inline constexpr QRgb inactive_caption_text = 0xff5a6470;      // the version line
inline constexpr QRgb silver = 0xffc0c0c0;                     // check boxes
inline constexpr QRgb gradient_active_caption = 0xffd7e4f2;    // the language chooser
inline constexpr QRgb window_text = 0xff000000;
inline constexpr QRgb scroll_bar = 0xffc8c8c8;                 // the chooser's scroll boxes
inline constexpr QRgb white = 0xffffffff;
}  // namespace colour

// Registers the stand-ins of the designs' fonts: Arial is drawn with Liberation Sans (the same
// metrics), MS Sans Serif with Liberation Sans and Comic Sans MS with DejaVu Sans.
void install_font_substitutions();

// A font given as in the designs: a negative height is the character height in pixels, a
// positive one the cell height (character and internal leading).
QFont design_font(const QString& family, int height, bool bold);

// Background of the main window, 800 x 600, with its cut-out parts in the colour key.
QImage main_background();
// Background of the screenshot column, 172 x 600.
QImage strip_background();
// Frame of the folder field, 297 x 33.
QImage field_frame();
// Backing of the author, e-mail, site, converter and uploader rows, 188 x 101.
QImage info_panel();
// Backing of the mod name and replaced vehicle, 345 x 145.
QImage vehicle_panel();
// Backing of the mod name alone, when the mod replaces no vehicle, 337 x 41.
QImage name_panel();

// The buttons that carry text, with their caption; `hover` is the look under the mouse pointer.
enum class Button { Browse, Exit, Install, Delete, Finish, Close };
QSize button_size(Button button);
QImage button(Button button, const QString& caption, bool hover);
// The change button under its caption label, 97 x 25.
QImage change_button(bool hover);
// The scroll arrows of the screenshot column, 35 x 33.
QImage arrow(bool up, bool hover);

enum class Flag { Russia, England, France, Italy, Germany };
// A flag, 25 x 17.
QImage flag(Flag flag);

QImage check_box(QSize size, bool checked, bool hover);

// The 16 frame piece templates (k = 1 ... 16): pure black whose alpha carries the shadow.
QImage frame_template(int k);

// Preview window parts: background 794 x 592, border 800 x 600 (transparent inside) and the
// right-edge strip 8 x 600.
QImage preview_background();
QImage preview_border();
QImage preview_edge();

// The program's icon.
QImage window_icon(int size);

}  // namespace vetrolet::skin
