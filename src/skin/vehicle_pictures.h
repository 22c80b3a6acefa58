#pragma once

// The pictures of the 262 catalogue rows, drawn by our own code: each row is its kind of thing (a
// sedan, a tow truck, a helicopter, a knife...) in its own colours with its own details, so that
// a player tells the chooser's tiles apart without reading their captions.

#include "canvas/canvas.h"

#include <cstddef>

namespace vetrolet::skin {

inline constexpr canvas::Size VEHICLE_PICTURE_SIZE{184, 113};

// The picture of catalogue row `row`, drawn when first asked for and kept until the program
// ends; an empty bitmap for a row outside the catalogue.
const canvas::Bitmap& vehicle_picture(std::size_t row);

// How many pictures vehicle_picture() has drawn and keeps.
std::size_t kept_vehicle_pictures();

// Draws the picture of `row` anew, without keeping it.
canvas::Bitmap draw_vehicle_picture(std::size_t row);

// The backdrop of `row`'s picture alone (road, rails, sky, water or the plain card), without the
// vehicle: what its picture shows wherever the vehicle is not.
canvas::Bitmap draw_vehicle_backdrop(std::size_t row);

}  // namespace vetrolet::skin
