#pragma once

// The pictures of the installer's skin, drawn by our own code. Every picture of a window part is
// an ARGB bitmap: fully transparent pixels let the controls beneath show, and the colour key
// marks the parts of a window's background that are cut out of the window altogether.

#include "canvas/canvas.h"

#include <string_view>

namespace vetrolet::skin {

// The colour key of layered windows: a pixel of exactly this colour is no part of the window.
inline constexpr canvas::Argb KEY_COLOUR = 0xff808080;

// The named system colours of the designs, as this skin shows them.
namespace colour {
inline constexpr canvas::Argb hot_light = 0xff0066cc;                  // links and highlighted names
inline constexpr canvas::Argb dark_shadow_3d = 0xff404040;             // the mod description
inline constexpr canvas::Argb inactive_caption_text = 0xff5a6470;      // the version line
inline constexpr canvas::Argb silver = 0xffc0c0c0;                     // check boxes
inline constexpr canvas::Argb gradient_active_caption = 0xffd7e4f2;    // the language chooser
inline constexpr canvas::Argb window_text = 0xff000000;
inline constexpr canvas::Argb scroll_bar = 0xffc8c8c8;                 // the chooser's scroll boxes
inline constexpr canvas::Argb white = 0xffffffff;
}  // namespace colour

// Background of the main window, 800 x 600, with its cut-out parts in the colour key.
canvas::Bitmap main_background();
// Background of the screenshot column, 172 x 600.
canvas::Bitmap strip_background();
// Frame of the folder field, 297 x 33.
canvas::Bitmap field_frame();
// Backing of the author, e-mail, site, converter and uploader rows, 188 x 101.
canvas::Bitmap info_panel();
// Backing of the mod name and replaced vehicle, 345 x 145.
canvas::Bitmap vehicle_panel();
// Backing of the mod name alone, when the mod replaces no vehicle, 337 x 41.
canvas::Bitmap name_panel();

// The buttons that carry text, with their caption (UTF-8); `hover` is the look under the mouse
// pointer.
enum class Button { Browse, Exit, Install, Delete, Finish, Close };
canvas::Size button_size(Button button);
canvas::Bitmap button(Button button, std::string_view caption, bool hover);
// The change button under its caption label, 97 x 25.
canvas::Bitmap change_button(bool hover);
// The scroll arrows of the screenshot column, 35 x 33.
canvas::Bitmap arrow(bool up, bool hover);

enum class Flag { Russia, England, France, Italy, Germany };
// A flag, 25 x 17.
canvas::Bitmap flag(Flag flag);

canvas::Bitmap check_box(canvas::Size size, bool checked, bool hover);

// The 16 frame piece templates (k = 1 ... 16): pure black whose alpha carries the shadow.
canvas::Bitmap frame_template(int k);

// Preview window parts: background 794 x 592, border 800 x 600 (transparent inside) and the
// right-edge strip 8 x 600.
canvas::Bitmap preview_background();
canvas::Bitmap preview_border();
canvas::Bitmap preview_edge();

// The program's icon.
canvas::Bitmap window_icon(int size);

}  // namespace vetrolet::skin
