#pragma once

// A frame slot: the 16 piece controls of one picture's soft shadow (see skin/picture_frame.h).
// The pieces are added to their window after its designed controls, so they lie above them, and
// they take no mouse input, so that they never hide a control from the pointer.

#include "skin/picture_frame.h"
#include "ui/controls.h"

#include <QImage>
#include <QRect>

#include <array>

namespace vetrolet::ui {

using FrameTemplates = std::array<QImage, skin::FRAME_PIECES>;

// A place of the frame's pieces as a widget's geometry, and back.
inline QRect to_qrect(const skin::PixelRect& r) { return {r.x, r.y, r.width, r.height}; }
inline skin::PixelRect to_pixel_rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

struct FrameSlot {
    std::array<Picture*, skin::FRAME_PIECES> pieces{};  // piece k at index k - 1
};

// Creates the 16 pieces of slot `slot` in `form`, named "shadow<slot>_<k>", without pictures.
FrameSlot insert_frame_slot(Form* form, int slot);

// Places the slot's pieces around the picture that `image` shows (as large as its file holds it,
// scaled to fit), each with its template.
void set_shadow(const Picture& image, FrameSlot& slot, const FrameTemplates& templates);

// Takes the slot's pieces away, as before they were first placed.
void clear_shadow(FrameSlot& slot);

}  // namespace vetrolet::ui
