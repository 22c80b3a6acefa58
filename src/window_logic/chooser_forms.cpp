#include "window_logic/chooser_forms.h"

#include "game/vehicles.h"
#include "skin/skin.h"
#include "skin/vehicle_pictures.h"
#include "window_logic/chooser_rules.h"
#include "window_logic/language_table.h"
#include "window_logic/window_fonts.h"

namespace vetrolet::forms {

namespace {

// The windows whose show gives their one scroll box the keyboard focus (TForm5 follows its tab).
bool focus_on_show(int number) { return number == 6 || number == 8 || number == 10 || number == 21; }

}  // namespace

std::string chooser_class_name(int number) { return "TForm" + std::to_string(number); }

// The sizeable windows' design size, 665 x 600, is their outer size: the frame and the caption
// take 15 and 38 pixels of it, and the client is the scroll box's exactly.
window::PixelSize chooser_client_size(int number) {
    if (number == 5) return {654, 568};
    if (number <= 20) return {650, 562};
    return {649, 562};
}

window::Form::Border chooser_border(int number) {
    return number >= 6 && number <= 20 ? window::Form::Border::Sizeable : window::Form::Border::Single;
}

ChooserForm::ChooserForm(window::Form& form, int number) : form_(form), number_(number) {
    // The background never shows: the page control or the scroll box covers the client area.
    form_.set_colour(canvas::Colour::from_argb(skin::colour::white));
    form_.set_modal(true);
    const bool wheel = ui::wheel_scrolls(number);
    if (number == 5) {
        // Page index 3 holds ScrollBox5 and page 4 ScrollBox4, as in the design.
        pages_ = form_.create_tabs("PageControl1", TAB_COUNT,
                                   {"ScrollBox1", "ScrollBox2", "ScrollBox3", "ScrollBox5", "ScrollBox4"}, wheel);
        for (int i = 0; i < TAB_COUNT; ++i) {
            boxes_[static_cast<std::size_t>(i)] = pages_->page_box(i);
            pages_->set_caption(i, ui::language_text(0, ui::text::FirstTab + i));
        }
        pages_->on_change([this] { PageControl1Change(); });
    } else {
        boxes_[0] = form_.create_scroll_box("ScrollBox1", {0, 0, 650, 562}, wheel);
    }
    form_.on_visibility([this](bool shown) {
        if (!shown) return;
        ensure_tiles();
        FormShow();
    });
    form_.centre_on_desktop();
}

void ChooserForm::set_tab_caption(int index, std::string_view caption) {
    if (pages_ != nullptr && index >= 0 && index < TAB_COUNT) pages_->set_caption(index, caption);
}

window::ScrollBox* ChooserForm::scroll_box(int page) const {
    if (page < 0 || page >= ui::page_count(number_)) return nullptr;
    return boxes_[static_cast<std::size_t>(page)];
}

const std::vector<ChooserForm::Tile>& ChooserForm::tiles(int page) const {
    static const std::vector<Tile> none;
    if (page < 0 || page >= ui::page_count(number_)) return none;
    return tiles_[static_cast<std::size_t>(page)];
}

void ChooserForm::ensure_tiles() {
    if (tiles_made_) return;
    tiles_made_ = true;
    for (int page = 0; page < ui::page_count(number_); ++page) fill_tiles(page);
}

void ChooserForm::fill_tiles(int page) {
    window::ScrollBox* box = scroll_box(page);
    const std::vector<std::string>& names = ui::tile_names(number_, page);
    std::vector<Tile>& tiles = tiles_[static_cast<std::size_t>(page)];
    const canvas::Font font = window::design_font("Comic Sans MS", -19, true);
    const int pitch = ui::row_pitch(number_);
    // Names count on in the window across its pages, so that every control has its own.
    int number = 1;
    for (int p = 0; p < page; ++p) number += static_cast<int>(ui::tile_names(number_, p).size());
    for (std::size_t i = 0; i < names.size(); ++i, ++number) {
        const std::string& name = names[i];
        const int x = ui::TILE_COLUMNS[i % 3];
        const int y = static_cast<int>(i / 3) * pitch;
        // The caption is made first, so that the picture lies over the two rows where they
        // overlap (the picture's own margin) and a click there still picks.
        const window::PixelRect caption_place{x, y + ui::CAPTION_OFFSET, ui::TILE_WIDTH, ui::CAPTION_HEIGHT};
        window::Label* caption = box->create_label("Label" + std::to_string(number), caption_place, font,
                                                   canvas::Colour::from_argb(skin::colour::window_text));
        caption->set_auto_size(false);
        caption->set_place(caption_place);
        caption->set_centred(false);
        caption->set_caption(ui::tile_caption(name, number_, page));

        window::Picture* picture = box->create_picture("Image" + std::to_string(number),
                                                       {x, y, ui::TILE_WIDTH, ui::TILE_HEIGHT}, window::Picture::Fit::Center);
        // Drawn when the tile is first painted: a window's pictures cost nothing until it shows.
        if (const int row = vehicle_index(name); row >= 0) {
            picture->set_picture([row] { return skin::vehicle_picture(static_cast<std::size_t>(row)); });
        }
        picture->set_cursor(window::Cursor::Hand);
        picture->on_click([this, name] { pick(name); });
        tiles.push_back(Tile{name, picture, caption});
    }
}

void ChooserForm::pick(const std::string& display_name) {
    if (on_pick) on_pick(display_name);
    form_.hide();
}

void ChooserForm::FormShow() {
    if (pages_ != nullptr) {
        PageControl1Change();
    } else if (focus_on_show(number_)) {
        boxes_[0]->take_focus();
    }
}

void ChooserForm::PageControl1Change() {
    if (pages_ == nullptr) return;
    if (window::ScrollBox* box = scroll_box(pages_->current())) box->take_focus();
}

ChooserForm* open_chooser(std::string_view display_name, const std::function<ChooserForm*(int number)>& window) {
    const int row = vehicle_index(display_name);
    if (row < 0) return nullptr;
    const int category = vehicle_catalogue()[static_cast<std::size_t>(row)].category;
    const int number = ui::chooser_window_of(category);
    ChooserForm* chooser = number != 0 ? window(number) : nullptr;
    if (chooser == nullptr) return nullptr;
    if (const int page = ui::chooser_page_of(category); page > 0 && chooser->page_control() != nullptr) {
        chooser->page_control()->set_current(page);
    }
    chooser->form().show();
    chooser->form().bring_forward();
    return chooser;
}

}  // namespace vetrolet::forms
