#pragma once

// The picture loader: reads a picture file with the decoder that its extension names (jpg and
// jpeg, png, gif, bmp, ico; in any letter case), never guessing from the content, so that a file
// is shown only as what it claims to be.

#include <QImage>

#include <filesystem>
#include <stdexcept>

namespace vetrolet::ui {

// Why a picture file could not be loaded: an extension without a decoder, or a file that is
// missing, unreadable, cut off (only part of the picture could be decoded) or not a picture of its
// kind. The message names the file.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture of `file`; throws PictureError when there is none.
QImage load_picture(const std::filesystem::path& file);

}  // namespace vetrolet::ui
