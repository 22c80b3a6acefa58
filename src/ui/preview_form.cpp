/*
 * Builds an 800×600 borderless, always-on-top preview window. A stretched background lies under
 * the screenshot, which is fitted and centred, with a border and an edge strip over it, a pair of
 * close images per language and a shadow frame slot. The skin pictures draw lazily. Pointing at
 * the plain close image hides it to reveal the hover image beneath, and moving over the surface
 * shows it again. With the left button held, that movement also reports drag offsets from the last
 * press on the border or edge.
 */
#include "ui/preview_form.h"

#include "canvas/qt/qt_canvas.h"
#include "skin/skin.h"
#include "window_logic/language_table.h"

#include <string>

namespace vetrolet::ui {

PreviewForm::PreviewForm(const QString& class_name, int frame_slot)
    : Form(class_name, "Vetrolet", QSize(800, 600), Border::None, true) {
    using skin::Button;
    // Creation order is painting order, so the screenshot lies over the background, inset one
    // pixel left and right, and the border and edge lie over both.
    background_ = new Picture(this, "Image_fon", QRect(3, 4, 794, 592), Picture::Fit::Stretch);
    screenshot_ = new Picture(this, "Image2", QRect(4, 4, 792, 592), Picture::Fit::FitCenter);
    border_ = new Picture(this, "Image1", QRect(0, 0, 800, 600));
    edge_ = new Picture(this, "Image_ugolki", QRect(792, 0, 8, 600));
    // Drawn when the preview first shows: the main window's first frame does not wait for them.
    background_->set_picture([] { return canvas::to_qimage(skin::preview_background()); });
    border_->set_picture([] { return canvas::to_qimage(skin::preview_border()); });
    edge_->set_picture([] { return canvas::to_qimage(skin::preview_edge()); });
    // A close pair per language, the hover image under the plain one.
    for (std::size_t n = 0; n < languages().size(); ++n) {
        const Language& row = languages()[n];
        const QString code = QString::fromUtf8(row.code.data(), static_cast<qsizetype>(row.code.size()));
        const QRect place(row.preview_close_left, 8, 57, 25);
        // The caption is computed once and captured by value, because the lazy drawers run after
        // the loop's locals are gone.
        const std::string caption = button_caption(row, Button::Close);
        // The hover image is created first, so the plain one at the same place paints over it
        // until close_pointed hides the plain one.
        close_hover_images_[n] = new Picture(this, "Image_close2_" + code, place);
        close_plain_images_[n] = new Picture(this, "Image_close_" + code, place);
        close_hover_images_[n]->set_picture([caption] { return canvas::to_qimage(skin::button(Button::Close, caption, true)); });
        close_plain_images_[n]->set_picture([caption] { return canvas::to_qimage(skin::button(Button::Close, caption, false)); });
        for (Picture* p : {close_hover_images_[n], close_plain_images_[n]}) p->setCursor(Qt::PointingHandCursor);
        // Only the plain image reacts to movement; once it hides, the hover image is under the
        // pointer and its click fires on_close.
        close_plain_images_[n]->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { close_pointed(); };
        close_hover_images_[n]->events.on_click = [this](QWidget*) {
            if (on_close) on_close();
        };
    }

    // Every surface part reports movement, but only the border and edge set the drag anchor.
    const auto background_move = [this](QWidget*, const MouseArgs& a) { surface_moved(a); };
    const auto anchor = [this](QWidget*, const MouseArgs& a) { surface_pressed(a); };
    for (Picture* p : {background_, screenshot_, border_, edge_}) p->events.on_mouse_move = background_move;
    for (Picture* p : {border_, edge_}) p->events.on_mouse_down = anchor;

    // The shadow pieces come after every designed control, so they lie above them; close_to_front
    // then raises the close images back over the pieces.
    frame_ = insert_frame_slot(this, frame_slot);
    close_to_front();
}

void PreviewForm::close_to_front() {
    for (std::size_t n = 0; n < languages().size(); ++n) {
        // Raising hover before plain keeps the plain image above the hover one.
        close_hover_images_[n]->raise();
        close_plain_images_[n]->raise();
    }
}

void PreviewForm::show_screenshot(const QImage& picture, const FrameTemplates& templates) {
    // The picture is set before the shadow because set_shadow reads its file size.
    screenshot_->set_picture(picture);
    set_shadow(*screenshot_, frame_, templates);
}

void PreviewForm::apply_opacity(int opacity) {
    preview_opacity_ = opacity;
    set_layered(opacity);
}

void PreviewForm::close_pointed() {
    const int language = current_language();
    // Nothing happens when the hover is already showing or the current language has no row.
    if (close_hover_ || language_row(language) == nullptr) return;
    close_hover_ = true;
    close_plain(language)->hide();
}

// The press point is stored in the pressed control's own coordinates.
void PreviewForm::surface_pressed(const MouseArgs& args) { drag_anchor_ = QPoint(args.x, args.y); }

void PreviewForm::surface_moved(const MouseArgs& args) {
    const int language = current_language();
    // Any movement over the surface restores the plain image, which covers the hover image again.
    if (close_hover_ && language_row(language) != nullptr) {
        close_hover_ = false;
        close_plain(language)->show();
    }
    // Offsets are relative to the anchor: a press at (10,5) then a move to (30,8) reports (20,3).
    // Nothing is reported without the left button or without on_drag.
    if ((args.buttons & Qt::LeftButton) && on_drag) on_drag(QPoint(args.x - drag_anchor_.x(), args.y - drag_anchor_.y()));
}

}  // namespace vetrolet::ui
