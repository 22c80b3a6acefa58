#pragma once

// The pictures of the 262 catalogue rows, drawn by our own code: each row is its kind of thing (a
// sedan, a tow truck, a helicopter, a knife...) in its own colours with its own details, so that
// a player tells the chooser's tiles apart without reading their captions.

#include <QImage>
#include <QSize>

#include <cstddef>

namespace vetrolet::skin {

inline constexpr QSize VEHICLE_PICTURE_SIZE{184, 113};

// The picture of catalogue row `row`, drawn when first asked for and kept until the program
// ends; a null image for a row outside the catalogue.
const QImage& vehicle_picture(std::size_t row);

// How many pictures vehicle_picture() has drawn and keeps.
std::size_t kept_vehicle_pictures();

// Draws the picture of `row` anew, without keeping it.
QImage draw_vehicle_picture(std::size_t row);

// The backdrop of `row`'s picture alone (road, rails, sky, water or the plain card), without the
// vehicle: what its picture shows wherever the vehicle is not.
QImage draw_vehicle_backdrop(std::size_t row);

}  // namespace vetrolet::skin
