#pragma once

// A small window layer over Qt Widgets in the manner of the program's designs: a form is a
// top-level window whose controls stand at fixed client places and are painted in the order they
// were created (a later control over an earlier one). Every control carries its design name as
// its Qt object name, and its events are plain handler slots that the window fills in, named as
// in the design (on_click for OnClick and so on). A control without a handler ignores the event,
// as a design control without an event does.

#include "window_logic/window_layer.h"

#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace vetrolet::ui {

class Form;

// Mouse position in the receiving control's own coordinates, and the buttons held.
struct MouseArgs {
    int x = 0;
    int y = 0;
    Qt::MouseButton button = Qt::NoButton;   // the button that went down (mouse-down)
    Qt::MouseButtons buttons = Qt::NoButton;  // the buttons held (mouse-move)
};

using ClickHandler = std::function<void(QWidget* sender)>;
using MouseHandler = std::function<void(QWidget* sender, const MouseArgs&)>;

// The events of a control. A click is a left press and release inside the control.
struct ControlEvents {
    ClickHandler on_click;
    MouseHandler on_mouse_down;
    MouseHandler on_mouse_move;
};

// What all of the layer's own controls share: the events and the link to the form's mask.
class Control : public QWidget {
    Q_OBJECT
public:
    Control(Form* form, const QString& name, const QRect& place);

    ControlEvents events;

    void setVisible(bool visible) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second press of a double click is a mouse-down but starts no click: the first click may
    // have put another button under the pointer (install, then finish), which must not fire.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The form's shape follows what its controls show.
    void look_changed();

private:
    bool pressed_ = false;
};

// A picture control. Pictures with an alpha channel let what lies beneath show through.
class Picture : public Control {
    Q_OBJECT
public:
    using Fit = window::Picture::Fit;

    Picture(Form* form, const QString& name, const QRect& place, Fit fit = Fit::Natural);

    void set_picture(const QImage& picture);
    // A picture decoded smaller than its file holds it: it takes the place that the file's
    // picture of `file_size` would take.
    void set_picture(const QImage& picture, QSize file_size);
    // The picture is drawn by `draw` when it is first painted or asked for, so that a control
    // that stays hidden costs nothing at start-up.
    void set_picture(std::function<QImage()> draw);
    void clear_picture();
    const QImage& picture() const;
    bool has_picture() const { return draw_ || !picture_.isNull(); }
    // The size of the picture as its file holds it: the picture's own size unless given above.
    QSize file_size() const { return file_size_.isValid() ? file_size_ : picture().size(); }
    Fit fit() const { return fit_; }

    // Where the picture is drawn inside the control.
    QRect picture_rect() const;
    // Draws the picture as the control shows it, with `painter` at the control's top left corner.
    void draw(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QImage picture_;
    mutable std::function<QImage()> draw_;
    QSize file_size_;
    Fit fit_;
};

// A transparent label: it draws only its text.
class Label : public Control {
    Q_OBJECT
public:
    enum class AutoSize { Off, On };

    Label(Form* form, const QString& name, const QRect& place, const QFont& font, const QColor& colour,
          AutoSize auto_size = AutoSize::On);

    void set_caption(const QString& caption);
    const QString& caption() const { return caption_; }
    void set_colour(const QColor& colour);
    QColor colour() const { return colour_; }
    void set_word_wrap(bool on);
    // Centred across; with `vertical` also down (a centred layout).
    void set_centred(bool vertical);
    // Where the caption stands in the label.
    Qt::Alignment alignment() const;
    void set_auto_size(AutoSize auto_size);
    bool auto_size() const { return auto_size_ == AutoSize::On; }

    // The width that the caption needs in the label's font.
    int text_width() const;
    // Where the caption's text lands, in the label's coordinates; a caption that does not fit
    // reaches outside rect() and is cut there.
    QRect text_rect() const;
    bool word_wrap() const { return word_wrap_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void adjust_bounds();
    int text_flags() const;
    QRect text_area() const;

    QString caption_;
    QColor colour_;
    AutoSize auto_size_;
    bool word_wrap_ = false;
    bool centred_ = false;
    bool centred_vertically_ = false;
};

// A check box without text, painted by the skin.
class CheckBox : public Control {
    Q_OBJECT
public:
    CheckBox(Form* form, const QString& name, const QRect& place, bool checked);

    bool checked() const { return checked_; }
    void set_checked(bool checked);
    void toggle() { set_checked(!checked_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool checked_;
};

// The one-line edit field.
class Edit : public QLineEdit {
    Q_OBJECT
public:
    Edit(Form* form, const QString& name, const QRect& place, const QString& text);

    ControlEvents events;

    // Puts a text into the field with the cursor at its beginning, so that a text wider than the
    // field shows its start (QLineEdit's own setText leaves the cursor at the end, which scrolls
    // the beginning of a long path out of sight). Hides QLineEdit::setText on purpose: the
    // windows call it through an Edit.
    void setText(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// A timer whose interval 0 means stopped, as the design's timers: setting the interval it
// already runs with leaves it running undisturbed.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* owner, const QString& name);

    void set_interval(int ms);
    int interval() const { return interval_; }

    std::function<void()> on_timer;

private:
    QTimer timer_;
    int interval_ = 0;
};

// A top-level window of a design: its class name (also its object name), caption and client
// size, and the colour key and opacity of a layered window.
class Form : public QWidget {
    Q_OBJECT
public:
    enum class Border {
        None,       // borderless
        Single,     // fixed single border
        Sizeable,   // resizable border
    };

    Form(const QString& class_name, const QString& caption, QSize client, Border border, bool stay_on_top = false);

    // Layered window: every pixel of the colour key lets mouse input through (the window mask
    // is made from them) and the whole window shows at opacity 0-255. Once made layered the
    // mask follows the controls whenever they change. The only way a form's opacity is set; each
    // change is sent to the window system at once, also from a timer tick.
    void set_layered(int opacity);
    bool layered() const { return layered_; }
    int applied_opacity() const { return opacity_; }

    // Remakes the mask from the composed window now (it is otherwise remade on the next pass of
    // the event loop after a control changes).
    void update_mask();
    void schedule_mask_update();
    // The pictures, in painting order, that alone show the colour key or let it through: a
    // skin's backgrounds, whose controls keep off the key. The mask is then made from these
    // pictures over the form's colour, rather than from the whole window rendered, and only
    // their changes remake it.
    void set_shape_pictures(std::vector<const Picture*> pictures);
    // Whether a change of `control` can change the window's shape.
    bool shapes(const QWidget* control) const;

    void centre_on_desktop();

    // The client area's background, which is also the colour key of a layered form.
    void set_colour(const QColor& colour);

    // Runs `work` once, on the event loop's next pass after the window's first painting: work
    // that the first frame does not need then waits until the window is on the screen.
    void after_first_paint(std::function<void()> work);

    // Closed by the window system (its close button or the system menu): `handler` runs, then
    // the window closes. An empty handler takes it away.
    void set_close_handler(std::function<void()> handler);
    // Shown and hidden by the program or by the window system (but not minimised or restored).
    void set_visibility_handler(std::function<void(bool shown)> handler);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QImage composed_for_mask();

    std::function<void()> close_handler_;
    std::function<void(bool shown)> visibility_handler_;

    std::vector<const Picture*> shape_pictures_;
    std::function<void()> after_first_paint_;
    bool layered_ = false;
    bool mask_pending_ = false;
    int opacity_ = 255;
};

}  // namespace vetrolet::ui
