// The picture loader of the Qt window layer: Qt's image readers (picture_file.h).

#include "window_logic/picture_loader.h"

#include "canvas/qt/qt_canvas.h"
#include "ui/picture_file.h"

#include <filesystem>

namespace vetrolet::window {

// Reads the file through ui::load_picture and converts the result to a canvas bitmap. The UI's
// PictureError is thrown again as the window layer's PictureError with the same message, so
// callers catch a single type.
canvas::Bitmap load_picture(const Path& file) {
    try {
        return canvas::from_qimage(ui::load_picture(std::filesystem::path(file.native())));
    } catch (const ui::PictureError& e) {
        throw PictureError(e.what());
    }
}

FittedPicture load_picture_to_fit(const Path& file, PixelSize box) {
    try {
        const ui::FittedPicture fitted =
            ui::load_picture_to_fit(std::filesystem::path(file.native()), QSize(box.width, box.height));
        // Returns the fitted bitmap together with the size the file itself has, as the loader
        // reports it.
        return {canvas::from_qimage(fitted.picture), {fitted.file_size.width(), fitted.file_size.height()}};
    } catch (const ui::PictureError& e) {
        throw PictureError(e.what());
    }
}

}  // namespace vetrolet::window
