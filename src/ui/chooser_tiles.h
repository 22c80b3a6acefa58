#pragma once

// The controls of the model chooser's tiles (which vehicles each window lists, and where:
// window_logic/chooser_rules.h). A tile is a 204 x 125 picture control that takes the click and
// a bold caption below it; the tiles stand in three columns of a scroll box.

#include "window_logic/chooser_rules.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::ui {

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
