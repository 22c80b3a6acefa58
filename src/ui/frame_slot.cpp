/*
 * Creates and places the pieces of a picture's soft-shadow frame. insert_frame_slot makes the
 * empty, click-through piece controls once. set_shadow fits them around a picture and raises them,
 * and clear_shadow empties them again.
 */
#include "ui/frame_slot.h"

namespace vetrolet::ui {

FrameSlot insert_frame_slot(Form* form, int slot) {
    FrameSlot s;
    for (int k = 1; k <= skin::FRAME_PIECES; ++k) {
        auto* piece = new Picture(form, QStringLiteral("shadow%1_%2").arg(slot).arg(k), QRect(),
                                  skin::frame_piece_stretches(k) ? Picture::Fit::Stretch : Picture::Fit::Natural);
        // Click-through, so a piece never takes a press meant for a control beneath it.
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);
        s.pieces[static_cast<std::size_t>(k - 1)] = piece;
    }
    return s;
}

void set_shadow(const Picture& image, FrameSlot& slot, const FrameTemplates& templates) {
    const QSize file_size = image.file_size();
    // The placement comes from the control's geometry together with the picture's file size, not
    // its decoded size.
    const skin::FramePlacement placement =
        skin::place_frame(to_pixel_rect(image.geometry()), canvas::Size{file_size.width(), file_size.height()});
    for (std::size_t i = 0; i < slot.pieces.size(); ++i) {
        Picture* piece = slot.pieces[i];
        piece->set_picture(templates[i]);
        piece->setGeometry(to_qrect(placement.pieces[i]));
        // Raising each piece in turn puts them above any control created or raised since the slot
        // was inserted.
        piece->raise();
    }
}

void clear_shadow(FrameSlot& slot) {
    for (Picture* piece : slot.pieces) {
        piece->clear_picture();
        piece->setGeometry(QRect());
    }
}

}  // namespace vetrolet::ui
