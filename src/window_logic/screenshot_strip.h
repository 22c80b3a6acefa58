#pragma once

// The screenshot strip of the main window and its two preview windows. The strip shows four
// screenshots at a time in the column on the right, with an arrow for each direction it can
// scroll in. Clicking a screenshot fades it in large in a preview window laid over the main
// window's left 800 x 600; clicking another while a preview is open fades the other preview
// window in over it, and that one is hidden when the new one is fully opaque. No screenshot
// opens while a preview fades. The previews' fades run on two timers of the main window.

#include "platform/path.h"
#include "window_logic/frame_slot.h"
#include "window_logic/picture_loader.h"
#include "window_logic/window_layer.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vetrolet::forms {

class PreviewForm;

// The main window's controls that the strip works with.
struct StripControls {
    window::Form* main = nullptr;
    std::array<window::Picture*, 4> thumbs{};  // Image_thumb1 ... Image_thumb4
    window::Picture* arrow_up = nullptr;        // plain images on top of their hover images
    window::Picture* arrow_up2 = nullptr;
    window::Picture* arrow_down = nullptr;
    window::Picture* arrow_down2 = nullptr;
    bool* arrow_up_mark = nullptr;              // the main window's hover marks of the arrows
    bool* arrow_down_mark = nullptr;
    window::Timer* first_timer = nullptr;       // Timer_center1, the fade of the first preview (TForm2)
    window::Timer* second_timer = nullptr;      // Timer_center2, of the second (TForm4)
    std::array<FrameSlot, 4>* frames = nullptr;  // frame slots 0-3 of the four strip slots
    const FrameTemplates* templates = nullptr;
};

class ScreenshotStrip {
public:
    static constexpr int SLOTS = 4;
    static constexpr int FADE_INTERVAL = 25;

    explicit ScreenshotStrip(const StripControls& controls);

    // Takes the screenshots' file names in the private temporary folder, and fills the slots;
    // the first ones from `fitted`, when they were already fitted into a slot (an empty one is
    // no picture), the others from their files.
    void set_up(std::vector<std::string> screenshot_files, std::vector<std::optional<window::FittedPicture>> fitted = {});
    // Connects the preview windows: their close buttons, their dragging and their language.
    void attach_previews(PreviewForm* first, PreviewForm* second, std::function<int()> language);

    int screenshot_count() const { return static_cast<int>(files_.size()); }
    // The file of screenshot `index`, found again in the temporary folder each time (which throws
    // std::runtime_error as private_temp_folder() does); none outside the strip.
    std::optional<Path> screenshot_path(int index) const;
    // The index of the screenshot in the first slot.
    int scroll_position() const { return scroll_position_; }
    // Whether slot `n` (1-4) takes clicks: only a slot that shows a screenshot does, and it alone
    // has the hand cursor.
    bool thumb_clickable(int n) const;
    // Chooses the preview window that opens when none is visible: set for the first one.
    bool preview_toggle() const { return preview_toggle_; }
    // Whether a preview fades in or out.
    bool preview_fading() const;

    // Loads the screenshots from scroll_position() on into the four slots, decoded at the size
    // a slot shows them, and frames them. A screenshot that cannot be loaded leaves its slot
    // empty and unclickable; a slot past the last screenshot is left as it is.
    void scr_refresh();
    // Shows the arrows of the directions the strip can scroll in; a hovered arrow keeps its look,
    // and a hidden one loses its hover mark, so that it comes back in its plain look.
    void scr_buttons_refresh();

    // Handlers.
    void Image_arrow_upMouseDown() { scroll(-1); }
    void Image_arrow_downMouseDown() { scroll(+1); }
    // Clears the arrows' hover marks whose hover image shows.
    void clear_arrow_marks();
    // Brings the visible preview forward, unless a preview fades.
    void bring_preview_forward();
    // Opens the slot's screenshot, read whole from its file again, in a preview window.
    void Image_thumb_Click(const window::Picture& sender);
    void SetTransparent_center1();
    void SetTransparent_center2();
    // Fades a preview window out.
    void close_preview(PreviewForm& preview);

private:
    void set_thumb_clickable(int slot, bool clickable);
    void scroll(int by);
    void fade_tick(PreviewForm& preview, window::Timer& timer, PreviewForm* other);
    void drag_all(window::PixelPoint delta);
    window::Timer& timer_of(const PreviewForm& preview) const;

    StripControls c_;
    std::vector<std::string> files_;
    std::vector<std::optional<window::FittedPicture>> fitted_;  // the first slots' pictures while set_up fills them
    int scroll_position_ = 0;
    std::array<bool, SLOTS> clickable_{};
    bool preview_toggle_ = false;
    PreviewForm* first_ = nullptr;   // TForm2
    PreviewForm* second_ = nullptr;  // TForm4
};

}  // namespace vetrolet::forms
