#pragma once

// The tiles of the model chooser: which vehicles each window and tab lists, in reading order,
// and the controls of a tile. A tile is a 204 x 125 picture control that takes the click and a
// bold caption below it; the tiles stand in three columns of a scroll box.

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::ui {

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

// A scroll box of tiles. With wheel scrolling on, each notch of the wheel moves the view by 15
// px; otherwise the wheel does nothing.
class TileScrollBox : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int WHEEL_STEP = 15;

    TileScrollBox(QWidget* parent, const QString& name, const QRect& place, bool wheel);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool wheel_;
    int pending_ = 0;  // wheel angle not yet turned into a step (high-resolution wheels)
};

// The picture control of a tile. Its vehicle's picture is drawn when the tile is first painted.
class TilePicture : public QWidget {
    Q_OBJECT
public:
    TilePicture(QWidget* parent, const QString& name, std::string display_name, const QRect& place);

    const std::string& display_name() const { return display_name_; }
    // Left press and release inside the control.
    std::function<void(const std::string& display_name)> on_click;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string display_name_;
    int row_;  // in the catalogue, -1 for a name in no row
    bool pressed_ = false;
};

// The caption of a tile: centred bold text, no click.
class TileCaption : public QWidget {
    Q_OBJECT
public:
    TileCaption(QWidget* parent, const QString& name, const QString& text, const QRect& place);

    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// Fills `box` with the tiles of `names`; a click on a tile's picture calls `pick` with its name.
void fill_tiles(TileScrollBox* box, int window, int page, const std::vector<std::string>& names,
                const std::function<void(const std::string&)>& pick);

}  // namespace vetrolet::ui
