/*
 * Implements the widget layer the windows are built from. Control passes mouse events to its
 * events callbacks and makes clicks. Picture, Label and CheckBox paint themselves, and Edit and
 * Timer wrap Qt's line edit and timer. Form is the top-level window; once set_layered is called it
 * also has an opacity and a mask taken from where the composed window shows skin::KEY_COLOUR.
 * Controls whose look or visibility changes ask their form for a new mask, and the form merges
 * these requests into one queued update_mask. The X11 output is flushed after each opacity or mask
 * change.
 */
#include "ui/controls.h"

#include "canvas/qt/qt_canvas.h"
#include "skin/skin.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <utility>

#if QT_CONFIG(xcb)
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace vetrolet::ui {

namespace {

// The position is in the control's own coordinates, then the button that changed and the buttons
// now held.
MouseArgs args_of(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y(), event->button(), event->buttons()};
}

// Sends the requests queued for the window system now. Qt's X11 connection keeps requests (a new
// window opacity, a new shape) in its output buffer, and the default GLib event loop flushes that
// buffer only after it has handled events that came from the X server: a change made in a timer
// tick would otherwise reach the screen only when the pointer next moves.
void send_to_window_system() {
#if QT_CONFIG(xcb)
    // Null on platforms other than X11, where the function does nothing.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
    }
#endif
}

}  // namespace

Control::Control(Form* form, const QString& name, const QRect& place) : QWidget(form) {
    setObjectName(name);
    setGeometry(place);
    // Tracking lets on_mouse_move fire with no button held.
    setMouseTracking(true);
    // Qt does not clear the control before painting, so the form's background shows wherever the
    // control draws nothing.
    setAttribute(Qt::WA_NoSystemBackground);
}

void Control::setVisible(bool visible) {
    // Taken before the change and measured against the parent, so hiding or showing a control on a
    // hidden form still counts.
    const bool changed = visible != isVisibleTo(parentWidget());
    QWidget::setVisible(visible);
    if (changed) look_changed();
}

void Control::look_changed() {
    auto* form = qobject_cast<Form*>(window());
    // Only controls that take part in the shape trigger a new mask. With no shape pictures
    // registered every control counts, because the mask then comes from a grab of the whole
    // window.
    if (form != nullptr && form->shapes(this)) form->schedule_mask_update();
}

void Control::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    if (events.on_mouse_down) events.on_mouse_down(this, args_of(event));
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && events.on_click) events.on_click(this);
}

void Control::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends press, release, double-click and release; clearing the flag keeps the second
    // release from making a second click, while on_mouse_down still sees the second press.
    pressed_ = false;
    if (events.on_mouse_down) events.on_mouse_down(this, args_of(event));
}

void Control::mouseMoveEvent(QMouseEvent* event) {
    if (events.on_mouse_move) events.on_mouse_move(this, args_of(event));
}

// ---------------------------------------------------------------------------------------------

Picture::Picture(Form* form, const QString& name, const QRect& place, Fit fit) : Control(form, name, place), fit_(fit) {}

void Picture::set_picture(const QImage& picture) { set_picture(picture, QSize()); }

void Picture::set_picture(const QImage& picture, QSize file_size) {
    // Dropping any pending draw function keeps picture() from later replacing this image.
    draw_ = nullptr;
    picture_ = picture;
    file_size_ = file_size;
    update();
    // Repaints, then asks for a new mask if this picture helps shape its form.
    look_changed();
}

void Picture::set_picture(std::function<QImage()> draw) {
    draw_ = std::move(draw);
    picture_ = QImage();
    file_size_ = QSize();
    update();
    look_changed();
}

const QImage& Picture::picture() const {
    // The cache is filled from a const method: the draw function runs at most once, at the first
    // paint or mask composition that needs it, and is then released.
    if (draw_) {
        picture_ = draw_();
        draw_ = nullptr;
    }
    return picture_;
}

void Picture::clear_picture() { set_picture(QImage()); }

QRect Picture::picture_rect() const {
    if (!has_picture()) return {};
    const QSize own = file_size();
    switch (fit_) {
        // file_size() gives the picture's own size. Natural puts it at the top-left and Stretch
        // fills the control. Center puts a 100 x 50 picture in a 200 x 200 control at (50, 75).
        case Fit::Natural: return QRect(QPoint(0, 0), own);
        case Fit::Stretch: return rect();
        case Fit::Center: return QRect((width() - own.width()) / 2, (height() - own.height()) / 2, own.width(), own.height());
        // Shrinks only, keeping the aspect ratio: a 400 x 200 picture in a 200 x 200 control
        // becomes 200 x 100 at (0, 50), and a smaller picture stays at its own size and is
        // centred.
        case Fit::FitCenter: {
            QSize shown = own;
            if (own.width() > width() || own.height() > height()) shown = own.scaled(size(), Qt::KeepAspectRatio);
            return QRect((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
        }
    }
    return {};
}

void Picture::draw(QPainter& painter) const {
    if (!has_picture()) return;
    // Smoothing is on only for FitCenter; Stretch scales with the default sampling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fit_ == Fit::FitCenter);
    painter.drawImage(picture_rect(), picture());
}

void Picture::paintEvent(QPaintEvent*) {
    if (!has_picture()) return;
    QPainter painter(this);
    draw(painter);
}

// ---------------------------------------------------------------------------------------------

Label::Label(Form* form, const QString& name, const QRect& place, const QFont& font, const QColor& colour,
             AutoSize auto_size)
    : Control(form, name, place), colour_(colour), auto_size_(auto_size) {
    setFont(font);
}

void Label::set_caption(const QString& caption) {
    caption_ = caption;
    // An auto-sized label takes its new size first; look_changed follows because the text may
    // change the form's mask.
    adjust_bounds();
    update();
    look_changed();
}

void Label::set_colour(const QColor& colour) {
    colour_ = colour;
    // Only repaints; a colour change does not ask for a new mask.
    update();
}

void Label::set_word_wrap(bool on) {
    word_wrap_ = on;
    update();
}

void Label::set_centred(bool vertical) {
    // Horizontal centring is switched on every time, and vertical centring as asked.
    centred_ = true;
    centred_vertically_ = vertical;
    update();
}

void Label::set_auto_size(AutoSize auto_size) {
    auto_size_ = auto_size;
    adjust_bounds();
}

Qt::Alignment Label::alignment() const {
    return (centred_ ? Qt::AlignHCenter : Qt::AlignLeft) | (centred_vertically_ ? Qt::AlignVCenter : Qt::AlignTop);
}

int Label::text_width() const { return QFontMetrics(font()).horizontalAdvance(caption_); }

void Label::adjust_bounds() {
    // Wrapped labels and labels with auto-size off keep their size. Any other auto-size mode makes
    // the label one line high (font height) and as wide as the caption, and an empty caption gives
    // width 0.
    if (auto_size_ == AutoSize::Off || word_wrap_) return;
    resize(text_width(), QFontMetrics(font()).height());
}

int Label::text_flags() const { return static_cast<int>(alignment()) | (word_wrap_ ? Qt::TextWordWrap : 0); }

QRect Label::text_area() const {
    // A caption wider than a fixed label is cut at the right, not squeezed.
    QRect area = rect();
    // A 100 px left-aligned label with a 140 px caption gets a 140 px area, and the clip in
    // paintEvent cuts off the last 40 px.
    if (!word_wrap_ && !centred_) area.setWidth(std::max(width(), text_width()));
    return area;
}

QRect Label::text_rect() const {
    if (caption_.isEmpty()) return {};
    // Where the caption really lands within the label's area, empty when there is no caption.
    return QFontMetrics(font()).boundingRect(text_area(), text_flags(), caption_);
}

void Label::paintEvent(QPaintEvent*) {
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(colour_);
    painter.setFont(font());
    // Keeps the widened text area from drawing beyond the label.
    painter.setClipRect(rect());
    painter.drawText(text_area(), text_flags(), caption_);
}

// ---------------------------------------------------------------------------------------------

CheckBox::CheckBox(Form* form, const QString& name, const QRect& place, bool checked)
    : Control(form, name, place), checked_(checked) {}

void CheckBox::set_checked(bool checked) {
    checked_ = checked;
    update();
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The skin draws the box at the control's size on every paint, with the hover state taken from
    // underMouse().
    const canvas::Bitmap box = skin::check_box({width(), height()}, checked_, underMouse());
    painter.drawImage(0, 0, canvas::qimage_view(box));
}

void CheckBox::mouseReleaseEvent(QMouseEvent* event) {
    // toggle runs before the base class handles the release, so on_click comes after it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
    Control::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------

Edit::Edit(Form* form, const QString& name, const QRect& place, const QString& text) : QLineEdit(form) {
    setObjectName(name);
    setGeometry(place);
    setMouseTracking(true);
    setText(text);
}

void Edit::setText(const QString& text) {
    QLineEdit::setText(text);
    // Putting the cursor at 0 makes a long text show from its start, not its end.
    setCursorPosition(0);
}

void Edit::mousePressEvent(QMouseEvent* event) {
    // The callbacks run before Qt's own handling of the event.
    if (events.on_mouse_down) events.on_mouse_down(this, args_of(event));
    QLineEdit::mousePressEvent(event);
}

void Edit::mouseMoveEvent(QMouseEvent* event) {
    if (events.on_mouse_move) events.on_mouse_move(this, args_of(event));
    QLineEdit::mouseMoveEvent(event);
}

// ---------------------------------------------------------------------------------------------

Timer::Timer(QObject* owner, const QString& name) : QObject(owner) {
    setObjectName(name);
    // Precise timing keeps millisecond accuracy instead of letting Qt coarsen the interval.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A timer with no on_timer ticks without effect.
        if (on_timer) on_timer();
    });
}

void Timer::set_interval(int ms) {
    // Zero or less stops the timer and resets the interval. The same interval on a running timer
    // is left alone so its phase is kept: set_interval(50) twice starts it once, while 0 then 50
    // restarts it.
    if (ms <= 0) {
        interval_ = 0;
        timer_.stop();
    } else if (ms != interval_ || !timer_.isActive()) {
        interval_ = ms;
        timer_.start(ms);
    }
}

// ---------------------------------------------------------------------------------------------

Form::Form(const QString& class_name, const QString& caption, QSize client, Border border, bool stay_on_top)
    : QWidget(nullptr) {
    setObjectName(class_name);
    setWindowTitle(caption);
    // None gives a frameless window. Single gives a fixed-size dialog with only a title and a
    // close button. Sizeable keeps a plain window.
    Qt::WindowFlags flags = Qt::Window;
    if (border == Border::None) flags |= Qt::FramelessWindowHint;
    if (border == Border::Single) flags |= Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint;
    if (stay_on_top) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    resize(client);
    // Only sizeable forms can change size; the others are fixed at the client size.
    if (border != Border::Sizeable) setFixedSize(client);
    setAutoFillBackground(true);
    // Every form starts with the key colour as its background; on a layered form any area left
    // showing it is cut out by the mask.
    set_colour(QColor(skin::KEY_COLOUR));
}

void Form::after_first_paint(std::function<void()> work) { after_first_paint_ = std::move(work); }

void Form::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Queued, so that the frame being painted reaches the screen first.
    if (after_first_paint_) QTimer::singleShot(0, this, std::exchange(after_first_paint_, nullptr));
}

void Form::set_close_handler(std::function<void()> handler) { close_handler_ = std::move(handler); }

void Form::set_visibility_handler(std::function<void(bool shown)> handler) { visibility_handler_ = std::move(handler); }

void Form::closeEvent(QCloseEvent* event) {
    if (close_handler_) {
        // Called through a copy, so the handler may replace or clear close_handler_ while it runs;
        // the event is then accepted and the close goes ahead.
        const std::function<void()> handler = close_handler_;
        handler();
        event->accept();
        return;
    }
    QWidget::closeEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows and hides that come from the window system are spontaneous and do not reach the
    // handler.
    if (!event->spontaneous() && visibility_handler_) {
        const std::function<void(bool)> handler = visibility_handler_;
        handler(true);
    }
}

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && visibility_handler_) {
        const std::function<void(bool)> handler = visibility_handler_;
        handler(false);
    }
}

void Form::set_colour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void Form::set_layered(int opacity) {
    opacity_ = opacity;
    // Opacity runs from 0 to 255: 128 gives about 0.502.
    setWindowOpacity(opacity / 255.0);
    // The first call turns layering on and builds the mask at once; later calls only change the
    // opacity.
    if (!layered_) {
        layered_ = true;
        update_mask();
    }
    send_to_window_system();
}

void Form::schedule_mask_update() {
    // Before layering nothing is scheduled; the pending flag merges all changes made before the
    // queued call runs into one update.
    if (!layered_ || mask_pending_) return;
    mask_pending_ = true;
    QMetaObject::invokeMethod(this, [this] { update_mask(); }, Qt::QueuedConnection);
}

void Form::set_shape_pictures(std::vector<const Picture*> pictures) {
    shape_pictures_ = std::move(pictures);
    schedule_mask_update();
}

bool Form::shapes(const QWidget* control) const {
    // An empty list means the whole window shapes the mask.
    return shape_pictures_.empty() || std::find(shape_pictures_.begin(), shape_pictures_.end(), control) != shape_pictures_.end();
}

QImage Form::composed_for_mask() {
    // grab() includes every child. It is scaled to the logical size because on high-DPI screens
    // the grab comes at device pixels, and RGB32 makes the colour comparison exact.
    if (shape_pictures_.empty()) return grab().toImage().scaled(size()).convertToFormat(QImage::Format_RGB32);
    QImage composed(size(), QImage::Format_RGB32);
    // Any area no shape picture covers keeps the window colour, which is the key colour unless it
    // was changed.
    composed.fill(palette().color(QPalette::Window));
    QPainter painter(&composed);
    for (const Picture* picture : shape_pictures_) {
        // A hidden picture leaves its area in the window colour.
        if (!picture->isVisibleTo(this)) continue;
        painter.save();
        painter.translate(picture->pos());
        // The clip keeps each picture inside its own bounds, as on screen.
        painter.setClipRect(picture->rect());
        picture->draw(painter);
        painter.restore();
    }
    return composed;
}

void Form::update_mask() {
    // Cleared first, so a change made while composing can schedule another update.
    mask_pending_ = false;
    if (!layered_) return;
    const QImage composed = composed_for_mask();
    // The mask comes from the pixels that match the key colour exactly; any other colour lands on
    // the other side of it.
    const QImage bits = composed.createMaskFromColor(skin::KEY_COLOUR, Qt::MaskInColor);
    setMask(QRegion(QBitmap::fromImage(bits)));
    send_to_window_system();
}

void Form::centre_on_desktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // availableGeometry leaves out taskbars and panels: a 1920 x 1040 free area and a 650 x 562
    // window give (635, 239).
    const QRect desk = screen->availableGeometry();
    // Halves of the free space: QRect::center() lies half a pixel left of and above the middle.
    move(desk.x() + (desk.width() - width()) / 2, desk.y() + (desk.height() - height()) / 2);
}

}  // namespace vetrolet::ui
