/*
 * Builds, places and clears the piece pictures of one picture's soft shadow. insert_frame_slot
 * makes the pieces once and without pictures, set_shadow fits them around a shown picture with
 * their templates, and clear_shadow empties them so that the same slot can be placed again later.
 */
#include "window_logic/frame_slot.h"

#include <string>

namespace vetrolet::forms {

FrameSlot insert_frame_slot(window::Form& form, int slot) {
    FrameSlot s;
    for (int k = 1; k <= skin::FRAME_PIECES; ++k) {
        // k runs from 1 here, so piece k gets the name "shadow<slot>_<k>" but is stored at index k
        // - 1.
        const std::string name = "shadow" + std::to_string(slot) + "_" + std::to_string(k);
        window::Picture* piece = form.create_picture(
            name, {}, skin::frame_piece_stretches(k) ? window::Picture::Fit::Stretch : window::Picture::Fit::Natural);
        // Lets pointer clicks pass through the shadow to the control beneath it.
        piece->set_mouse_transparent(true);
        s.pieces[static_cast<std::size_t>(k - 1)] = piece;
    }
    return s;
}

void set_shadow(const window::Picture& image, FrameSlot& slot, const FrameTemplates& templates) {
    const window::PixelRect place = image.place();
    const window::PixelSize file_size = image.file_size();
    const skin::FramePlacement placement = skin::place_frame({place.x, place.y, place.width, place.height},
                                                             canvas::Size{file_size.width, file_size.height});
    // Index i selects the same piece in the slot, in the placement and in the templates.
    for (std::size_t i = 0; i < slot.pieces.size(); ++i) {
        window::Picture* piece = slot.pieces[i];
        const skin::PixelRect& r = placement.pieces[i];
        piece->set_picture(templates[i]);
        piece->set_place({r.x, r.y, r.width, r.height});
        // Raised on every placing, so the pieces stay above controls raised since they were
        // created.
        piece->bring_to_front();
    }
}

void clear_shadow(FrameSlot& slot) {
    for (window::Picture* piece : slot.pieces) {
        piece->clear_picture();
        piece->set_place({});
    }
}

}  // namespace vetrolet::forms
