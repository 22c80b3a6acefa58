#pragma once

// The skin's painter on Linux: the canvas drawn with QPainter, and the bitmaps handed to the
// windows as QImages.

#include "canvas/canvas.h"

#include <QFont>
#include <QImage>

namespace vetrolet::canvas {

// A copy of `bitmap` (premultiplied ARGB, as it is kept); a null image for an empty one.
QImage to_qimage(const Bitmap& bitmap);

// A QImage over the bitmap's own pixels, for drawing it: valid while the bitmap lives unchanged.
QImage qimage_view(const canvas::Bitmap& bitmap);

// The QFont of a canvas font: the family, the pixel size rounded, bold, letter spacing and hinting.
QFont qt_font(const Font& font);

// A copy of `image` in the bitmap's format.
Bitmap from_qimage(const QImage& image);

}  // namespace vetrolet::canvas
