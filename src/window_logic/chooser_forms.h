#pragma once

// The windows of the model chooser: TForm5 with its five tabs of road vehicles, and TForm6 ...
// TForm28, one per group of the catalogue. Each is a scrolling gallery of tiles (which vehicles,
// and where: chooser_rules.h); a click on a tile's picture picks its vehicle and hides the
// window. All are created once and live until the program ends; a window's tiles are made when
// it is first shown.

#include "window_logic/window_layer.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::forms {

inline constexpr int TAB_COUNT = 5;

// What the window system makes for window TForm<number>: its class name, caption, client size
// and border.
inline constexpr std::string_view CHOOSER_CAPTION = "Выберите модель";
std::string chooser_class_name(int number);
window::PixelSize chooser_client_size(int number);
window::Form::Border chooser_border(int number);

class ChooserForm {
public:
    // A tile: the picture that takes the click and the caption under it.
    struct Tile {
        std::string display_name;
        window::Picture* picture = nullptr;
        window::Label* caption = nullptr;
    };

    // Fills `form`, made by the window system for TForm<number> (5 to 28).
    ChooserForm(window::Form& form, int number);
    ChooserForm(const ChooserForm&) = delete;
    ChooserForm& operator=(const ChooserForm&) = delete;
    virtual ~ChooserForm() = default;

    window::Form& form() const { return form_; }
    int number() const { return number_; }
    // TForm5 only: the page control, and the caption of tab `index` (0-4).
    window::Tabs* page_control() const { return pages_; }
    void set_tab_caption(int index, std::string_view caption);
    // The scroll box of page `page` (0-4 in TForm5, 0 in the others).
    window::ScrollBox* scroll_box(int page) const;
    // The tiles of page `page` in reading order; empty until the tiles are made.
    const std::vector<Tile>& tiles(int page) const;

    // Called with the display name of a picked tile, before the window hides.
    std::function<void(const std::string& display_name)> on_pick;

    // Makes the tiles of every page, once.
    void ensure_tiles();

    // Handlers.
    void FormShow();
    void PageControl1Change();

private:
    void fill_tiles(int page);
    void pick(const std::string& display_name);

    window::Form& form_;
    int number_;
    window::Tabs* pages_ = nullptr;
    std::array<window::ScrollBox*, TAB_COUNT> boxes_{};
    std::array<std::vector<Tile>, TAB_COUNT> tiles_;
    bool tiles_made_ = false;
};

// Opens, modally, the chooser window of the category of the catalogue row named `display_name`:
// TForm5 on the category's page, which is set anew each time. `window` gives TForm<n>. Nothing
// opens for a name in no row; the window opened, or null.
ChooserForm* open_chooser(std::string_view display_name, const std::function<ChooserForm*(int number)>& window);

}  // namespace vetrolet::forms
