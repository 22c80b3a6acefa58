#pragma once

// The picture loader: reads a picture file with the decoder that its extension names (jpg and
// jpeg, png, gif, bmp, ico; in any letter case), never guessing from the content, so that a file
// is shown only as what it claims to be. Each window layer gives the decoders (Qt's image
// readers, WIC).

#include "canvas/canvas.h"
#include "platform/path.h"
#include "window_logic/window_layer.h"

#include <stdexcept>

namespace vetrolet::window {

// Why a picture file could not be loaded: an extension without a decoder, or a file that is
// missing, unreadable, cut off (only part of the picture could be decoded) or not a picture of its
// kind. The message names the file.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture of `file`; throws PictureError when there is none.
canvas::Bitmap load_picture(const Path& file);

// A picture decoded at the size it is shown at, and the size of the picture in its file.
struct FittedPicture {
    canvas::Bitmap picture;
    PixelSize file_size;
};

// The picture of `file` scaled down into `box` with its aspect ratio kept, when it is larger; a
// JPEG is scaled while it is decoded where the decoder can. Throws PictureError as load_picture
// does.
FittedPicture load_picture_to_fit(const Path& file, PixelSize box);

}  // namespace vetrolet::window
