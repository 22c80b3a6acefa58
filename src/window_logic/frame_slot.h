#pragma once

// A frame slot: the 16 piece controls of one picture's soft shadow (see skin/picture_frame.h).
// The pieces are added to their window after its designed controls, so they lie above them, and
// they are disabled, so that they never take the pointer from a control beneath them.

#include "canvas/canvas.h"
#include "skin/picture_frame.h"
#include "window_logic/window_layer.h"

#include <array>

namespace vetrolet::forms {

// The pictures of the 16 pieces, piece k at index k - 1.
using FrameTemplates = std::array<canvas::Bitmap, skin::FRAME_PIECES>;

struct FrameSlot {
    std::array<window::Picture*, skin::FRAME_PIECES> pieces{};  // piece k at index k - 1
};

// Creates the 16 pieces of slot `slot` in `form`, named "shadow<slot>_<k>", without pictures.
FrameSlot insert_frame_slot(window::Form& form, int slot);

// Places the slot's pieces around the picture that `image` shows (as large as its file holds it,
// scaled to fit), each with its template, over every other control.
void set_shadow(const window::Picture& image, FrameSlot& slot, const FrameTemplates& templates);

// Takes the slot's pieces away, as before they were first placed.
void clear_shadow(FrameSlot& slot);

}  // namespace vetrolet::forms
