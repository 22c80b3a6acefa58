#pragma once

// A screenshot preview window (TForm2 and TForm4): borderless, 800 x 600, always on top, shaped
// by the colour key like the main window. It shows one screenshot large inside its border, with
// a close button per language and the frame slot of its screenshot.

#include "ui/controls.h"
#include "ui/frame_slot.h"

namespace vetrolet::ui {

class PreviewForm : public Form {
    Q_OBJECT
public:
    // `class_name` TForm2 with frame slot 4, TForm4 with slot 5.
    PreviewForm(const QString& class_name, int frame_slot);

    // The close pair of a language (0 Russian, 1 English).
    Picture* close_plain(int language) const { return language == 0 ? Image_close_ru : Image_close_en; }
    Picture* close_hover(int language) const { return language == 0 ? Image_close2_ru : Image_close2_en; }

    // Raises the close pairs above everything else, each hover image under its plain image.
    void close_to_front();

    FrameSlot& frame() { return frame_; }

private:
    Picture* Image_fon;
    Picture* Image2;
    Picture* Image1;
    Picture* Image_ugolki;
    Picture* Image_close2_ru;
    Picture* Image_close_ru;
    Picture* Image_close2_en;
    Picture* Image_close_en;
    FrameSlot frame_;
};

}  // namespace vetrolet::ui
