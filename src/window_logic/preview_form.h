#pragma once

// A screenshot preview window (TForm2 and TForm4): borderless, 800 x 600, always on top, shaped
// by the colour key like the main window. It shows one screenshot large inside its border, with
// a close button per language and the frame slot of its screenshot. Its fade runs on a timer of
// the main window; the window keeps the fade's state and does the hover and dragging of its own
// surface, and hands a close click and a drag to whoever connected it.

#include "canvas/canvas.h"
#include "window_logic/frame_slot.h"
#include "window_logic/language_table.h"
#include "window_logic/window_layer.h"

#include <array>
#include <functional>

namespace vetrolet::forms {

class PreviewForm {
public:
    static constexpr int FADE_START = 15;
    static constexpr int FADE_STEP = 16;

    // Fills `form` (TForm2 with frame slot 4, TForm4 with slot 5) with the preview's controls.
    PreviewForm(window::Form& form, int frame_slot);
    PreviewForm(const PreviewForm&) = delete;
    PreviewForm& operator=(const PreviewForm&) = delete;
    virtual ~PreviewForm() = default;

    window::Form& form() { return form_; }
    const window::Form& form() const { return form_; }

    // The close pair of a language of the table.
    window::Picture* close_plain(int lang) const { return close_plain_images_.at(static_cast<std::size_t>(lang)); }
    window::Picture* close_hover(int lang) const { return close_hover_images_.at(static_cast<std::size_t>(lang)); }

    // Raises the close pairs above everything else, each hover image under its plain image.
    void close_to_front();

    FrameSlot& frame() { return frame_; }

    // Shows `picture` as the screenshot, framed by the window's frame slot.
    void show_screenshot(canvas::Bitmap picture, const FrameTemplates& templates);
    const window::Picture& screenshot() const { return *screenshot_; }

    // The fade: opacity last applied, and +16 while fading in, -16 while fading out.
    int preview_opacity() const { return preview_opacity_; }
    int preview_step() const { return preview_step_; }
    void set_preview_step(int step) { preview_step_ = step; }
    // Applies `opacity` to the window and remembers it.
    void apply_opacity(int opacity);
    bool close_hover_mark() const { return close_hover_; }
    window::PixelPoint drag_anchor() const { return drag_anchor_; }

    // Set by the window that connects the previews.
    std::function<int()> language;                            // the interface language, for the close hover
    std::function<void()> on_close;                           // a close button was clicked
    std::function<void(window::PixelPoint delta)> on_drag;    // the surface was dragged by `delta`

    // Handlers: the pointer on a close button; a press and a move on the window's surface.
    void close_pointed();
    void surface_pressed(const window::MouseArgs& args);
    void surface_moved(const window::MouseArgs& args);

private:
    int current_language() const { return language ? language() : 0; }

    window::Form& form_;
    window::Picture* background_;  // Image_fon
    window::Picture* screenshot_;  // Image2
    window::Picture* border_;      // Image1
    window::Picture* edge_;        // Image_ugolki
    std::array<window::Picture*, ui::LANGUAGE_COUNT> close_hover_images_{};  // Image_close2_<code>
    std::array<window::Picture*, ui::LANGUAGE_COUNT> close_plain_images_{};  // Image_close_<code>
    FrameSlot frame_;

    int preview_opacity_ = FADE_START;
    int preview_step_ = FADE_STEP;
    bool close_hover_ = false;
    window::PixelPoint drag_anchor_;
};

}  // namespace vetrolet::forms
