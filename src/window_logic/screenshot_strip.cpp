#include "window_logic/screenshot_strip.h"

#include "platform/temp_folder.h"
#include "window_logic/preview_form.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace vetrolet::forms {

namespace {

constexpr int FULL_OPACITY = 255;

}  // namespace

ScreenshotStrip::ScreenshotStrip(const StripControls& controls) : c_(controls) {
    c_.arrow_up2->on_mouse_down([this](const window::MouseArgs&) { Image_arrow_upMouseDown(); });
    c_.arrow_down2->on_mouse_down([this](const window::MouseArgs&) { Image_arrow_downMouseDown(); });
    for (int slot = 0; slot < SLOTS; ++slot) {
        window::Picture* thumb = c_.thumbs[static_cast<std::size_t>(slot)];
        thumb->on_mouse_down([this](const window::MouseArgs&) { bring_preview_forward(); });
        thumb->on_click([this, slot, thumb] {
            if (clickable_[static_cast<std::size_t>(slot)]) Image_thumb_Click(*thumb);
        });
    }
    for (window::Picture* next_to_arrow : {c_.thumbs[0], c_.thumbs[3]}) {
        next_to_arrow->on_mouse_move([this](const window::MouseArgs&) { clear_arrow_marks(); });
    }
    c_.first_timer->on_timer([this] { SetTransparent_center1(); });
    c_.second_timer->on_timer([this] { SetTransparent_center2(); });
}

void ScreenshotStrip::set_up(std::vector<std::string> screenshot_files, std::vector<std::optional<window::FittedPicture>> fitted) {
    files_ = std::move(screenshot_files);
    scroll_position_ = 0;
    for (int slot = 0; slot < SLOTS; ++slot) set_thumb_clickable(slot, slot < screenshot_count());
    if (files_.empty()) return;
    fitted_ = std::move(fitted);
    scr_refresh();
    fitted_.clear();
    scr_buttons_refresh();
}

void ScreenshotStrip::attach_previews(PreviewForm* first, PreviewForm* second, std::function<int()> language) {
    first_ = first;
    second_ = second;
    for (PreviewForm* preview : {first_, second_}) {
        preview->language = language;
        preview->on_close = [this, preview] { close_preview(*preview); };
        preview->on_drag = [this](window::PixelPoint delta) { drag_all(delta); };
    }
}

std::optional<Path> ScreenshotStrip::screenshot_path(int index) const {
    if (index < 0 || index >= screenshot_count()) return std::nullopt;
    return private_temp_folder() / std::string_view(files_[static_cast<std::size_t>(index)]);
}

bool ScreenshotStrip::thumb_clickable(int n) const { return n >= 1 && n <= SLOTS && clickable_[static_cast<std::size_t>(n - 1)]; }

void ScreenshotStrip::set_thumb_clickable(int slot, bool clickable) {
    clickable_[static_cast<std::size_t>(slot)] = clickable;
    c_.thumbs[static_cast<std::size_t>(slot)]->set_cursor(clickable ? window::Cursor::Hand : window::Cursor::Arrow);
}

bool ScreenshotStrip::preview_fading() const { return c_.first_timer->interval() != 0 || c_.second_timer->interval() != 0; }

void ScreenshotStrip::scr_refresh() {
    for (int slot = 0; slot < SLOTS; ++slot) {
        const int index = scroll_position_ + slot;
        if (index >= screenshot_count()) continue;
        window::Picture* thumb = c_.thumbs[static_cast<std::size_t>(slot)];
        FrameSlot& frame = (*c_.frames)[static_cast<std::size_t>(slot)];
        std::optional<window::FittedPicture> picture;
        if (index < static_cast<int>(fitted_.size())) {
            picture = std::move(fitted_[static_cast<std::size_t>(index)]);
        } else {
            try {
                // Decoded at the size the slot shows; the preview reads the file again, whole.
                picture = window::load_picture_to_fit(*screenshot_path(index), thumb->place().size());
            } catch (const std::runtime_error&) {
                // One broken picture must not keep the player from installing the mod: its slot
                // stays empty, and never opens an empty preview.
            }
        }
        if (picture) {
            thumb->set_picture(std::move(picture->picture), picture->file_size);
            set_shadow(*thumb, frame, *c_.templates);
        } else {
            thumb->clear_picture();
            clear_shadow(frame);
        }
        set_thumb_clickable(slot, picture.has_value());
    }
}

void ScreenshotStrip::scr_buttons_refresh() {
    for (window::Picture* arrow : {c_.arrow_up, c_.arrow_up2, c_.arrow_down, c_.arrow_down2}) arrow->hide();
    const auto show_arrow = [](window::Picture* plain, window::Picture* hover, bool* mark, bool can_scroll) {
        if (!can_scroll) {
            // A hidden arrow takes no moves, so nothing would clear its mark, and it would come
            // back in its hover look under no pointer. A pointer still on it marks it again with
            // its next move.
            *mark = false;
            return;
        }
        if (!*mark) plain->show();
        hover->show();
    };
    show_arrow(c_.arrow_up, c_.arrow_up2, c_.arrow_up_mark, scroll_position_ > 0);
    show_arrow(c_.arrow_down, c_.arrow_down2, c_.arrow_down_mark, scroll_position_ + SLOTS < screenshot_count());
}

void ScreenshotStrip::clear_arrow_marks() {
    // Only a shown arrow can hold a mark: scr_buttons_refresh drops those of the arrows it hides.
    for (auto [mark, plain, hover] : {std::tuple{c_.arrow_up_mark, c_.arrow_up, c_.arrow_up2},
                                      std::tuple{c_.arrow_down_mark, c_.arrow_down, c_.arrow_down2}}) {
        if (*mark && hover->visible()) {
            *mark = false;
            plain->show();
        }
    }
}

void ScreenshotStrip::scroll(int by) {
    for (PreviewForm* preview : {first_, second_}) {
        if (preview != nullptr && preview->form().visible()) {
            preview->form().bring_forward();
            break;
        }
    }
    // The arrows show only where the strip can go, so this holds unless a handler is called by
    // hand; the position never leaves its range.
    const int position = scroll_position_ + by;
    if (position < 0 || position + SLOTS > std::max(SLOTS, screenshot_count())) return;
    // The pointer is on the arrow pressed, so not on the other one, whatever its mark says.
    *(by < 0 ? c_.arrow_down_mark : c_.arrow_up_mark) = false;
    scroll_position_ = position;
    scr_refresh();
    scr_buttons_refresh();
}

void ScreenshotStrip::bring_preview_forward() {
    if (preview_fading()) return;
    for (PreviewForm* preview : {first_, second_}) {
        if (preview != nullptr && preview->form().visible()) {
            preview->form().bring_forward();
            return;
        }
    }
}

void ScreenshotStrip::Image_thumb_Click(const window::Picture& sender) {
    if (preview_fading() || first_ == nullptr || second_ == nullptr || !sender.has_picture()) return;
    const auto slot = std::find(c_.thumbs.begin(), c_.thumbs.end(), &sender);
    if (slot == c_.thumbs.end()) return;
    const std::optional<Path> file = screenshot_path(scroll_position_ + static_cast<int>(slot - c_.thumbs.begin()));
    if (!file) return;
    canvas::Bitmap picture;
    try {
        picture = window::load_picture(*file);
    } catch (const std::runtime_error&) {
        return;  // the file has gone from the temporary folder since the slot was filled
    }
    PreviewForm* target = nullptr;
    if (!first_->form().visible() && !second_->form().visible()) target = preview_toggle_ ? first_ : second_;
    else if (first_->form().visible()) target = second_;
    else target = first_;
    // The window takes its first opacity and its place before it shows, so that it never
    // flashes at full opacity or away from the main window. A window shown comes over the others.
    target->apply_opacity(PreviewForm::FADE_START);
    target->form().move_to(c_.main->position());
    target->show_screenshot(std::move(picture), *c_.templates);
    if (target->preview_step() < 0) target->set_preview_step(PreviewForm::FADE_STEP);
    target->form().show();
    timer_of(*target).set_interval(FADE_INTERVAL);
    preview_toggle_ = !preview_toggle_;
}

void ScreenshotStrip::close_preview(PreviewForm& preview) {
    preview.set_preview_step(-PreviewForm::FADE_STEP);
    timer_of(preview).set_interval(FADE_INTERVAL);
}

void ScreenshotStrip::SetTransparent_center1() {
    if (first_ != nullptr) fade_tick(*first_, *c_.first_timer, second_);
}

void ScreenshotStrip::SetTransparent_center2() {
    if (second_ != nullptr) fade_tick(*second_, *c_.second_timer, first_);
}

void ScreenshotStrip::fade_tick(PreviewForm& preview, window::Timer& timer, PreviewForm* other) {
    const int step = preview.preview_step();
    int opacity = preview.preview_opacity();
    if (step > 0 && opacity < FULL_OPACITY) {
        opacity += PreviewForm::FADE_STEP;
    } else if (step < 0) {
        // A close clicked before the fade-in's first step would otherwise pass 15 and never end.
        opacity = std::max(PreviewForm::FADE_START, opacity - PreviewForm::FADE_STEP);
    } else {
        timer.set_interval(0);
    }
    preview.apply_opacity(opacity);
    if (opacity >= FULL_OPACITY && step > 0 && other != nullptr) other->form().hide();
    if (opacity == PreviewForm::FADE_START && step < 0) {
        preview.form().hide();
        timer.set_interval(0);
    }
}

void ScreenshotStrip::drag_all(window::PixelPoint delta) {
    for (window::Form* form : {c_.main, first_ != nullptr ? &first_->form() : nullptr, second_ != nullptr ? &second_->form() : nullptr}) {
        if (form == nullptr) continue;
        const window::PixelPoint at = form->position();
        form->move_to({at.x + delta.x, at.y + delta.y});
    }
}

window::Timer& ScreenshotStrip::timer_of(const PreviewForm& preview) const {
    return &preview == first_ ? *c_.first_timer : *c_.second_timer;
}

}  // namespace vetrolet::forms
