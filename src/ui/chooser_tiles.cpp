/*
 * Provides the chooser's tile widgets and lays them out. fill_tiles builds a grid of picture and
 * caption pairs in three columns, numbers their object names on from the window's earlier pages,
 * and installs the grid in a TileScrollBox. A picture takes its vehicle bitmap from the skin's
 * cache when it paints. A caption only draws text and lets the mouse pass through. A left press
 * and release inside a picture calls its on_click with the display name, and the box turns wheel
 * angle into fixed scroll steps.
 */
#include "ui/chooser_tiles.h"

#include "canvas/qt/qt_canvas.h"
#include "game/vehicles.h"
#include "skin/skin.h"
#include "skin/vehicle_pictures.h"
#include "ui/design_fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <utility>

namespace vetrolet::ui {

namespace {

// Built anew on each caption paint rather than stored.
QFont caption_font() { return design_font("Comic Sans MS", -19, true); }

}  // namespace

TileScrollBox::TileScrollBox(QWidget* parent, const QString& name, const QRect& place, bool wheel)
    : QScrollArea(parent), wheel_(wheel) {
    setObjectName(name);
    setGeometry(place);
    // Strong focus lets FormShow and tab switches give the box the keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    // The grid keeps the size fill_tiles gives it and only the vertical bar moves over it.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This colour shows behind the tiles, because the grid does not fill its own background.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(skin::colour::scroll_bar));
    setPalette(p);
    setBackgroundRole(QPalette::Window);
}

void TileScrollBox::wheelEvent(QWheelEvent* event) {
    // Accepted even with the wheel off, so the event does not pass on to the window.
    event->accept();
    if (!wheel_) return;
    // A notch is 120; finer wheels send parts of one and scroll once a whole notch is reached.
    pending_ += event->angleDelta().y();
    // Division truncates toward zero: deltas of 60 then 60 give 0 and then 1 notch (view up 15 px,
    // remainder 0); -150 gives -1 notch (view down 15 px) and keeps -30.
    const int notches = pending_ / 120;
    pending_ -= notches * 120;
    // A positive delta, the wheel turned away from the user, lowers the bar value and scrolls up.
    if (notches != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * WHEEL_STEP);
}

// ---------------------------------------------------------------------------------------------

TilePicture::TilePicture(QWidget* parent, const QString& name, std::string display_name, const QRect& place)
    : QWidget(parent), display_name_(std::move(display_name)), row_(vehicle_index(display_name_)) {
    setObjectName(name);
    setGeometry(place);
    setCursor(Qt::PointingHandCursor);
}

void TilePicture::paintEvent(QPaintEvent*) {
    // row_ was looked up once in the constructor; an unknown name paints nothing, so the grid's
    // background shows.
    if (row_ < 0) return;
    // The first paint of any tile for this row draws the picture, and later paints reuse the
    // stored one.
    const QImage picture = canvas::qimage_view(skin::vehicle_picture(static_cast<std::size_t>(row_)));
    QPainter painter(this);
    // Centred in the tile: a 184 x 113 picture in a 204 x 125 tile sits at (10, 6).
    painter.drawImage((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

// Any press other than a left one clears the pending click.
void TilePicture::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void TilePicture::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that got the press, so dragging out and releasing outside
    // the rectangle cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && on_click) on_click(display_name_);
}

TileCaption::TileCaption(QWidget* parent, const QString& name, const QString& text, const QRect& place)
    : QWidget(parent), text_(text) {
    setObjectName(name);
    setGeometry(place);
    // Clicks on a caption fall through to the grid, so only the picture picks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TileCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(caption_font());
    painter.setPen(QColor(skin::colour::window_text));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, text_);
}

void fill_tiles(TileScrollBox* box, int window, int page, const std::vector<std::string>& names,
                const std::function<void(const std::string&)>& pick) {
    // Parentless until setWidget, which makes the box its owner.
    auto* grid = new QWidget;
    grid->setObjectName(box->objectName() + "Tiles");
    grid->setAutoFillBackground(false);
    const int pitch = row_pitch(window);
    // Ceiling division by three: 7 names give 3 rows, and 0 names give 0 rows.
    const int rows = (static_cast<int>(names.size()) + 2) / 3;
    // The width is the third column's right edge plus 4. With 7 names the height is 2 * pitch +
    // CAPTION_OFFSET + CAPTION_HEIGHT; with no names the height would be negative, so it becomes
    // 0.
    grid->resize(TILE_COLUMNS[2] + TILE_WIDTH + 4, std::max(0, (rows - 1) * pitch + CAPTION_OFFSET + CAPTION_HEIGHT));
    // Names count on in the window across its pages, so that every control has its own.
    int number = 1;
    // If page 0 lists 12 names and page 1 lists 9, the tiles of page 2 start at Image22 and
    // Label22.
    for (int p = 0; p < page; ++p) number += static_cast<int>(tile_names(window, p).size());
    for (std::size_t i = 0; i < names.size(); ++i, ++number) {
        // Row-major: the fifth name (i = 4) goes to column 1 of row 1.
        const int x = TILE_COLUMNS[i % 3];
        const int y = static_cast<int>(i / 3) * pitch;
        auto* picture = new TilePicture(grid, QStringLiteral("Image%1").arg(number), names[i],
                                        QRect(x, y, TILE_WIDTH, TILE_HEIGHT));
        // Every picture holds its own copy of pick.
        picture->on_click = pick;
        new TileCaption(grid, QStringLiteral("Label%1").arg(number),
                        QString::fromStdString(tile_caption(names[i], window, page)),
                        QRect(x, y + CAPTION_OFFSET, TILE_WIDTH, CAPTION_HEIGHT));
    }
    box->setWidget(grid);
}

}  // namespace vetrolet::ui
