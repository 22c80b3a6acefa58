/*
 * Builds the preview window's pictures on `form` and routes their mouse events into two pieces of
 * state: the close hover mark and the drag anchor. Pointing at a plain close image hides it and
 * uncovers the hover image beneath it. The next move over the surface shows the plain image again.
 * A press on the border or edge stores the anchor. A later move with the left button held reports
 * its offset from that anchor through on_drag. A click on a hover image goes to on_close.
 */
#include "window_logic/preview_form.h"

#include "skin/skin.h"

#include <string>
#include <utility>

namespace vetrolet::forms {

using window::Picture;

PreviewForm::PreviewForm(window::Form& form, int frame_slot)
    : form_(form),
      background_(form.create_picture("Image_fon", {3, 4, 794, 592}, Picture::Fit::Stretch)),
      screenshot_(form.create_picture("Image2", {4, 4, 792, 592}, Picture::Fit::FitCenter)),
      border_(form.create_picture("Image1", {0, 0, 800, 600})),
      edge_(form.create_picture("Image_ugolki", {792, 0, 8, 600})) {
    using skin::Button;
    // Drawn when the preview first shows: the main window's first frame does not wait for them.
    background_->set_picture([] { return skin::preview_background(); });
    border_->set_picture([] { return skin::preview_border(); });
    edge_->set_picture([] { return skin::preview_edge(); });
    // A close pair per language, the hover image under the plain one.
    for (std::size_t n = 0; n < ui::languages().size(); ++n) {
        const ui::Language& row = ui::languages()[n];
        const std::string code(row.code);
        // Both images of a pair share this rectangle, so the shown plain image covers its hover
        // image exactly. Only the left edge differs per language.
        const window::PixelRect place{row.preview_close_left, 8, 57, 25};
        const std::string caption = ui::button_caption(row, Button::Close);
        close_hover_images_[n] = form.create_picture("Image_close2_" + code, place);
        close_plain_images_[n] = form.create_picture("Image_close_" + code, place);
        close_hover_images_[n]->set_picture([caption] { return skin::button(Button::Close, caption, true); });
        close_plain_images_[n]->set_picture([caption] { return skin::button(Button::Close, caption, false); });
        for (Picture* p : {close_hover_images_[n], close_plain_images_[n]}) p->set_cursor(window::Cursor::Hand);
        // Only the plain image reacts to moves and only the hover image to clicks. A click can
        // land on the hover image only once close_pointed has hidden the plain image above it.
        close_plain_images_[n]->on_mouse_move([this](const window::MouseArgs&) { close_pointed(); });
        close_hover_images_[n]->on_click([this] {
            if (on_close) on_close();
        });
    }

    // Moving anywhere on the surface ends a close hover, since the pointer has left the button.
    for (Picture* p : {background_, screenshot_, border_, edge_}) {
        p->on_mouse_move([this](const window::MouseArgs& a) { surface_moved(a); });
    }
    // Only the border and edge store an anchor. A held move over the background or screenshot uses
    // whatever anchor was stored last.
    for (Picture* p : {border_, edge_}) {
        p->on_mouse_down([this](const window::MouseArgs& a) { surface_pressed(a); });
    }

    // The frame slot is inserted after the pictures, so close_to_front must follow to lift the
    // close pairs back above it.
    frame_ = insert_frame_slot(form, frame_slot);
    close_to_front();
}

void PreviewForm::close_to_front() {
    for (std::size_t n = 0; n < ui::languages().size(); ++n) {
        // Each hover image is raised first and its plain image after it, so the plain image stays
        // on top.
        close_hover_images_[n]->bring_to_front();
        close_plain_images_[n]->bring_to_front();
    }
}

void PreviewForm::show_screenshot(canvas::Bitmap picture, const FrameTemplates& templates) {
    screenshot_->set_picture(std::move(picture));
    set_shadow(*screenshot_, frame_, templates);
}

void PreviewForm::apply_opacity(int opacity) {
    preview_opacity_ = opacity;
    form_.set_layered(opacity);
}

void PreviewForm::close_pointed() {
    const int lang = current_language();
    // The mark stops a repeated hide on every move. The table check keeps close_plain's at() from
    // being given a language with no row.
    if (close_hover_ || ui::language_row(lang) == nullptr) return;
    close_hover_ = true;
    close_plain(lang)->hide();
}

void PreviewForm::surface_pressed(const window::MouseArgs& args) { drag_anchor_ = {args.x, args.y}; }

void PreviewForm::surface_moved(const window::MouseArgs& args) {
    const int lang = current_language();
    if (close_hover_ && ui::language_row(lang) != nullptr) {
        close_hover_ = false;
        close_plain(lang)->show();
    }
    // For example, an anchor of (10, 20) and a move at (15, 18) give a delta of (5, -2).
    if (args.left_held && on_drag) on_drag({args.x - drag_anchor_.x, args.y - drag_anchor_.y});
}

}  // namespace vetrolet::forms
