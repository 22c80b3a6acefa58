#pragma once

// The rules of the model chooser, free of any window system: which vehicles each window and tab
// lists, in reading order, what their captions say, and where the tiles stand.

#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::ui {

// The chooser windows are TForm5 ... TForm28.
inline constexpr int FIRST_CHOOSER = 5;
inline constexpr int LAST_CHOOSER = 28;

inline constexpr int TILE_WIDTH = 204;
inline constexpr int TILE_HEIGHT = 125;
inline constexpr int CAPTION_HEIGHT = 25;
inline constexpr int CAPTION_OFFSET = 123;  // below the picture control's top
inline constexpr int TILE_COLUMNS[3] = {5, 214, 423};

// The display names that window `window` (5-28) shows on page `page` (0-4 in TForm5, 0 in the
// others), in reading order; empty for anything else. The "All" page of TForm5 is every vehicle
// of its four category pages once, sorted by name ignoring letter case, with "Police SF" moved
// directly after "Police LS".
const std::vector<std::string>& tile_names(int window, int page);

// The number of pages of window `window`: 5 for TForm5, 1 for the others.
int page_count(int window);

// The caption under a tile: the display name, except "Hotdog Van" for "HotDog Van" and
// "Banshe" for the Banshee on TForm5's first two pages.
std::string tile_caption(std::string_view display_name, int window, int page);

// Rows go down at this pitch: 152 px in TForm21, 150 in the others.
int row_pitch(int window);

// Whether the wheel scrolls the boxes of `window`.
bool wheel_scrolls(int window);

// The chooser window of a catalogue category (0-26), 0 for any other code; and the page of
// TForm5 that a category opens (1-4 for 0-3), -1 for the others.
int chooser_window_of(int category);
int chooser_page_of(int category);

}  // namespace vetrolet::ui
