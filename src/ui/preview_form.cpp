#include "ui/preview_form.h"

#include "skin/skin.h"

namespace vetrolet::ui {

PreviewForm::PreviewForm(const QString& class_name, int frame_slot)
    : Form(class_name, "Vetrolet", QSize(800, 600), Border::None, true) {
    using skin::Button;
    using skin::Language;
    Image_fon = new Picture(this, "Image_fon", QRect(3, 4, 794, 592), Picture::Fit::Stretch);
    Image2 = new Picture(this, "Image2", QRect(4, 4, 792, 592), Picture::Fit::FitCenter);
    Image1 = new Picture(this, "Image1", QRect(0, 0, 800, 600));
    Image_ugolki = new Picture(this, "Image_ugolki", QRect(792, 0, 8, 600));
    Image_close2_ru = new Picture(this, "Image_close2_ru", QRect(736, 8, 57, 25));
    Image_close_ru = new Picture(this, "Image_close_ru", QRect(736, 8, 57, 25));
    Image_close2_en = new Picture(this, "Image_close2_en", QRect(735, 8, 57, 25));
    Image_close_en = new Picture(this, "Image_close_en", QRect(735, 8, 57, 25));
    // Drawn when the preview first shows: the main window's first frame does not wait for them.
    Image_fon->set_picture(skin::preview_background);
    Image1->set_picture(skin::preview_border);
    Image_ugolki->set_picture(skin::preview_edge);
    Image_close2_ru->set_picture([] { return skin::button(Button::Close, Language::Russian, true); });
    Image_close_ru->set_picture([] { return skin::button(Button::Close, Language::Russian, false); });
    Image_close2_en->set_picture([] { return skin::button(Button::Close, Language::English, true); });
    Image_close_en->set_picture([] { return skin::button(Button::Close, Language::English, false); });
    for (Picture* p : {Image_close2_ru, Image_close_ru, Image_close2_en, Image_close_en}) p->setCursor(Qt::PointingHandCursor);

    const auto background_move = [this](QWidget*, const MouseArgs& a) { Image1MouseMove(a); };
    const auto anchor = [this](QWidget*, const MouseArgs& a) { Image1MouseDown(a); };
    for (Picture* p : {Image_fon, Image2, Image1, Image_ugolki}) p->events.on_mouse_move = background_move;
    for (Picture* p : {Image1, Image_ugolki}) p->events.on_mouse_down = anchor;
    for (Picture* p : {Image_close_ru, Image_close_en}) {
        p->events.on_mouse_move = [this](QWidget*, const MouseArgs&) { Image_close_ruMouseMove(); };
    }
    for (Picture* p : {Image_close2_ru, Image_close2_en}) {
        p->events.on_click = [this](QWidget*) {
            if (on_close) on_close();
        };
    }

    frame_ = insert_frame_slot(this, frame_slot);
    close_to_front();
}

void PreviewForm::close_to_front() {
    for (Picture* p : {Image_close2_ru, Image_close_ru, Image_close2_en, Image_close_en}) p->raise();
}

void PreviewForm::show_screenshot(const QImage& picture, const FrameTemplates& templates) {
    Image2->set_picture(picture);
    set_shadow(*Image2, frame_, templates);
}

void PreviewForm::apply_opacity(int opacity) {
    preview_opacity_ = opacity;
    set_layered(opacity);
}

void PreviewForm::Image_close_ruMouseMove() {
    const int language = current_language();
    if (close_hover_ || (language != 0 && language != 1)) return;
    close_hover_ = true;
    close_plain(language)->hide();
}

void PreviewForm::Image1MouseDown(const MouseArgs& args) { drag_anchor_ = QPoint(args.x, args.y); }

void PreviewForm::Image1MouseMove(const MouseArgs& args) {
    const int language = current_language();
    if (close_hover_ && (language == 0 || language == 1)) {
        close_hover_ = false;
        close_plain(language)->show();
    }
    if ((args.buttons & Qt::LeftButton) && on_drag) on_drag(QPoint(args.x - drag_anchor_.x(), args.y - drag_anchor_.y()));
}

}  // namespace vetrolet::ui
