/*
 * Adapts the window logic's abstract controls to Qt widgets. QtForm wraps one ui::Form. Each
 * create_* call makes a widget parented to that form, or moved into a scroll box's content, shows
 * it, and keeps an adapter. The adapter stores the logic's handlers and installs forwarders in the
 * widget's events, which call a copy of the handler. Scroll boxes grow their content to reach
 * their children, and tab widgets keep their page boxes the size of the page area. On destruction,
 * adapters clear their widget's events and QtForm clears the form's handlers, because the widgets
 * can outlive them.
 */
#include "ui/qt_window_layer.h"

#include "canvas/qt/qt_canvas.h"
#include "skin/skin.h"
#include "ui/game_choice.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vetrolet::ui {

using window::PixelRect;

namespace {

// Passes the view's length along, so the text needs no terminator.
QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QRect qt_rect(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

PixelRect pixel_rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

window::PixelSize pixel_size(QSize s) { return {s.width(), s.height()}; }

// The third field is true only when this event's own button is the left one. The fourth is true
// when the left button is among those held, as during a drag.
window::MouseArgs window_args(const MouseArgs& a) {
    return {a.x, a.y, a.button == Qt::LeftButton, a.buttons.testFlag(Qt::LeftButton)};
}

MouseArgs args_of(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y(), event->button(), event->buttons()};
}

// The events of the layer's container widgets, as ui::Control gives them.
void mouse_pressed(QWidget* self, ControlEvents& events, bool& pressed, QMouseEvent* event) {
    // Only a left press arms a click. A press of any other button disarms one that was pending.
    pressed = event->button() == Qt::LeftButton;
    if (events.on_mouse_down) events.on_mouse_down(self, args_of(event));
}

void mouse_released(QWidget* self, ControlEvents& events, bool& pressed, QMouseEvent* event) {
    // A click needs a left press on this widget followed by a left release inside its rect.
    // Releasing outside the rect cancels the click.
    const bool click = pressed && event->button() == Qt::LeftButton && self->rect().contains(event->position().toPoint());
    // Cleared before the handler runs, so every click needs a fresh press.
    pressed = false;
    if (click && events.on_click) events.on_click(self);
}

void mouse_moved(QWidget* self, ControlEvents& events, QMouseEvent* event) {
    if (events.on_mouse_move) events.on_mouse_move(self, args_of(event));
}

// What every control's adapter gives besides its interface: its widget.
class QtControl {
public:
    // Lets QtForm::widget_of recover the widget from any window::Control by dynamic_cast.
    virtual ~QtControl() = default;
    virtual QWidget* qwidget() const = 0;
};

// The common part of the controls: `Widget` has ControlEvents `events`. The handlers are kept
// here and the widget's events call them through forwarders, which call a copy: a handler may
// set its control's handlers anew.
template <class Interface, class Widget>
class ControlAdapter : public Interface, public QtControl {
public:
    ControlAdapter(Widget* widget, std::string name) : widget_(widget), name_(std::move(name)) {}
    ~ControlAdapter() override {
        // The forwarders capture this, so they are removed from a widget that may outlive the
        // adapter. The QPointer is null once Qt has deleted the widget.
        if (widget_ != nullptr) widget_->events = ControlEvents{};
    }
    ControlAdapter(const ControlAdapter&) = delete;
    ControlAdapter& operator=(const ControlAdapter&) = delete;

    QWidget* qwidget() const override { return widget_; }
    // The scroll box whose content holds the control, which follows the control's place.
    void set_box(ScrollBoxWidget* box) { box_ = box; }

    const std::string& name() const override { return name_; }
    void set_visible(bool visible) override { widget_->setVisible(visible); }
    bool visible() const override { return !widget_->isHidden(); }
    void set_enabled(bool enabled) override { widget_->setEnabled(enabled); }
    void set_mouse_transparent(bool transparent) override { widget_->setAttribute(Qt::WA_TransparentForMouseEvents, transparent); }
    PixelRect place() const override { return pixel_rect(widget_->geometry()); }
    void set_place(const PixelRect& place) override {
        widget_->setGeometry(qt_rect(place));
        // A control inside a scroll box may now reach further, so the box refits its content.
        placed();
    }
    void set_cursor(window::Cursor cursor) override {
        if (cursor == window::Cursor::Hand) {
            widget_->setCursor(Qt::PointingHandCursor);
        } else {
            widget_->unsetCursor();
        }
    }
    void set_tooltip(std::string_view text) override { widget_->setToolTip(utf8(text)); }
    void bring_to_front() override { widget_->raise(); }

    void on_click(window::ClickHandler handler) override {
        click_ = std::move(handler);
        // An empty handler also removes the forwarder, leaving the widget with no click handler at
        // all.
        if (!click_) {
            widget_->events.on_click = nullptr;
            return;
        }
        widget_->events.on_click = [this](QWidget*) {
            // Calls a copy, so a handler that replaces itself through on_click stays alive until
            // it returns.
            if (const window::ClickHandler call = click_) call();
        };
    }
    void on_mouse_down(window::MouseHandler handler) override {
        mouse_down_ = std::move(handler);
        if (!mouse_down_) {
            widget_->events.on_mouse_down = nullptr;
            return;
        }
        widget_->events.on_mouse_down = [this](QWidget*, const MouseArgs& a) {
            if (const window::MouseHandler call = mouse_down_) call(window_args(a));
        };
    }
    void on_mouse_move(window::MouseHandler handler) override {
        mouse_move_ = std::move(handler);
        if (!mouse_move_) {
            widget_->events.on_mouse_move = nullptr;
            return;
        }
        widget_->events.on_mouse_move = [this](QWidget*, const MouseArgs& a) {
            if (const window::MouseHandler call = mouse_move_) call(window_args(a));
        };
    }

protected:
    // The control's size or place changed.
    void placed() {
        if (box_ != nullptr) box_->fit_content();
    }

    // Becomes null when Qt deletes the widget, which the destructor checks before detaching its
    // events.
    QPointer<Widget> widget_;

private:
    std::string name_;
    QPointer<ScrollBoxWidget> box_;
    window::ClickHandler click_;
    window::MouseHandler mouse_down_;
    window::MouseHandler mouse_move_;
};

class QtPicture final : public ControlAdapter<window::Picture, ui::Picture> {
public:
    using ControlAdapter::ControlAdapter;

    ui::Picture* picture_widget() const { return widget_; }

    void set_picture(canvas::Bitmap picture) override { widget_->set_picture(canvas::to_qimage(picture)); }
    void set_picture(canvas::Bitmap picture, window::PixelSize file_size) override {
        widget_->set_picture(canvas::to_qimage(picture), QSize(file_size.width, file_size.height));
    }
    // An empty function clears the picture instead. Otherwise the widget receives a wrapper that
    // converts a fresh bitmap to a QImage on every call it makes.
    void set_picture(std::function<canvas::Bitmap()> draw) override {
        if (!draw) {
            clear_picture();
            return;
        }
        widget_->set_picture(std::function<QImage()>([draw = std::move(draw)] { return canvas::to_qimage(draw()); }));
    }
    void clear_picture() override { widget_->clear_picture(); }
    bool has_picture() const override { return widget_->has_picture(); }
    window::PixelSize file_size() const override {
        // A control with no picture reports a default PixelSize rather than asking the widget.
        return widget_->has_picture() ? pixel_size(widget_->file_size()) : window::PixelSize{};
    }
    PixelRect picture_rect() const override { return pixel_rect(widget_->picture_rect()); }
};

class QtLabel final : public ControlAdapter<window::Label, ui::Label> {
public:
    // Keeps the canvas font, because the widget holds only the Qt form of it.
    QtLabel(ui::Label* widget, std::string name, const canvas::Font& font) : ControlAdapter(widget, std::move(name)), font_(font) {}

    void set_caption(std::string_view caption) override {
        // Stores the UTF-8 caption as given, so caption() returns the same bytes without a round
        // trip through QString.
        caption_ = std::string(caption);
        widget_->set_caption(utf8(caption_));
        // An auto-sized caption can change the label's size, which a containing box must follow.
        placed();
    }
    const std::string& caption() const override { return caption_; }
    void set_colour(canvas::Colour colour) override { widget_->set_colour(qt_colour(colour)); }
    void set_font(const canvas::Font& font) override {
        font_ = font;
        widget_->setFont(qt_font(font));
        // An auto-sized label takes the caption's size in the new font.
        widget_->set_auto_size(widget_->auto_size() ? ui::Label::AutoSize::On : ui::Label::AutoSize::Off);
        widget_->update();
        placed();
    }
    const canvas::Font& font() const override { return font_; }
    void set_word_wrap(bool on) override { widget_->set_word_wrap(on); }
    void set_centred(bool vertical) override { widget_->set_centred(vertical); }
    void set_auto_size(bool on) override {
        widget_->set_auto_size(on ? ui::Label::AutoSize::On : ui::Label::AutoSize::Off);
        placed();
    }
    bool auto_size() const override { return widget_->auto_size(); }
    int text_width() const override { return widget_->text_width(); }

private:
    std::string caption_;
    canvas::Font font_;
};

class QtCheckBox final : public ControlAdapter<window::CheckBox, CheckBox> {
public:
    using ControlAdapter::ControlAdapter;

    bool checked() const override { return widget_->checked(); }
    void set_checked(bool checked) override { widget_->set_checked(checked); }
};

class QtEdit final : public ControlAdapter<window::Edit, Edit> {
public:
    using ControlAdapter::ControlAdapter;
    // Deletes the list offer only if it still exists; the QPointer is null once the field has
    // deleted it.
    ~QtEdit() override { delete offer_; }
    QtEdit(const QtEdit&) = delete;
    QtEdit& operator=(const QtEdit&) = delete;

    std::string text() const override { return widget_->text().toStdString(); }
    void set_text(std::string_view text) override { widget_->setText(utf8(text)); }
    void offer_list(std::vector<std::string> items, std::function<void(int)> picked) override {
        // A new list replaces the old one, and an empty list leaves no offer at all.
        delete offer_;
        if (items.empty()) return;
        std::vector<QString> texts;
        texts.reserve(items.size());
        for (const std::string& item : items) texts.push_back(utf8(item));
        offer_ = new ListOffer(widget_, std::move(texts), std::move(picked));
        // A tooltip set earlier carries over to every offer made later.
        if (!list_tooltip_.isEmpty()) offer_->set_tooltip(list_tooltip_);
    }
    void set_list_tooltip(std::string_view text) override {
        list_tooltip_ = utf8(text);
        if (offer_ != nullptr) offer_->set_tooltip(list_tooltip_);
    }

private:
    QPointer<ListOffer> offer_;  // owned by the field
    QString list_tooltip_;
};

class QtTimer final : public window::Timer {
public:
    explicit QtTimer(ui::Timer* timer) : timer_(timer) {}
    ~QtTimer() override {
        // Detaches the forwarder, which captures this, from a timer that may outlive the adapter.
        if (timer_ != nullptr) timer_->on_timer = nullptr;
    }
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;

    ui::Timer* timer() const { return timer_; }

    void set_interval(int ms) override { timer_->set_interval(ms); }
    int interval() const override { return timer_->interval(); }
    void on_timer(std::function<void()> handler) override {
        handler_ = std::move(handler);
        if (!handler_) {
            timer_->on_timer = nullptr;
            return;
        }
        timer_->on_timer = [this] {
            // Calls a copy, so the handler may replace itself while it runs.
            if (const std::function<void()> call = handler_) call();
        };
    }

private:
    QPointer<ui::Timer> timer_;
    std::function<void()> handler_;
};

// A new control shows unless hidden, also when its window already shows.
template <class W>
W* shown(W* widget) {
    widget->show();
    return widget;
}

class QtScrollBox final : public ControlAdapter<window::ScrollBox, ScrollBoxWidget> {
public:
    using ControlAdapter::ControlAdapter;

    window::Picture* create_picture(const std::string& name, const PixelRect& place, window::Picture::Fit fit) override {
        // The widget is made on the form, and adopt then moves it into the box's content.
        auto* widget = new Picture(form(), QString::fromStdString(name), qt_rect(place), fit);
        return adopt(std::make_unique<QtPicture>(widget, name), widget, place);
    }
    window::Label* create_label(const std::string& name, const PixelRect& place, const canvas::Font& font,
                                canvas::Colour colour) override {
        auto* widget = new Label(form(), QString::fromStdString(name), qt_rect(place), qt_font(font), qt_colour(colour));
        return adopt(std::make_unique<QtLabel>(widget, name, font), widget, place);
    }
    void take_focus() override { widget_->setFocus(); }

private:
    // The box's top-level window as a Form; qobject_cast gives null if that window is not a
    // ui::Form.
    Form* form() const { return qobject_cast<Form*>(widget_->window()); }

    // Moves a new control into the box's content, at its place there.
    template <class Adapter>
    Adapter* adopt(std::unique_ptr<Adapter> adapter, QWidget* widget, const PixelRect& place) {
        // Positions are relative to the content, so a place of (10, 200) lies 200 pixels down the
        // scrollable area.
        widget->setParent(widget_->content());
        widget->setGeometry(qt_rect(place));
        shown(widget);
        // Set before the refit, so any later move or resize of the control also refits the
        // content.
        adapter->set_box(widget_);
        Adapter* made = adapter.get();
        controls_.push_back(std::move(adapter));
        // A control at (10, 200) that is 50 x 30 makes the content at least 60 x 230.
        widget_->fit_content();
        return made;
    }

    // Owns the adapters of the controls made in this box. QtForm::control does not search them.
    std::vector<std::unique_ptr<window::Control>> controls_;
};

class QtTabs final : public ControlAdapter<window::Tabs, TabsWidget> {
public:
    QtTabs(TabsWidget* widget, std::string name, const std::vector<std::string>& box_names)
        : ControlAdapter(widget, std::move(name)) {
        for (int page = 0; page < widget->count(); ++page) {
            const auto index = static_cast<std::size_t>(page);
            // One box adapter per page, named from box_names by index. Pages beyond the end of
            // that list get an empty name.
            boxes_.push_back(std::make_unique<QtScrollBox>(widget->box(page), index < box_names.size() ? box_names[index] : ""));
        }
        // With widget as the context, the connection ends when the widget is destroyed. The stored
        // handler is copied before it is called.
        QObject::connect(widget, &QTabWidget::currentChanged, widget, [this] {
            if (const std::function<void()> call = change_) call();
        });
    }

    int current() const override { return widget_->currentIndex(); }
    void set_current(int page) override { widget_->setCurrentIndex(page); }
    void set_caption(int page, std::string_view caption) override { widget_->setTabText(page, utf8(caption)); }
    window::ScrollBox* page_box(int page) const override {
        // A page outside the range gives null.
        if (page < 0 || page >= static_cast<int>(boxes_.size())) return nullptr;
        return boxes_[static_cast<std::size_t>(page)].get();
    }
    void on_change(std::function<void()> handler) override { change_ = std::move(handler); }

private:
    std::vector<std::unique_ptr<QtScrollBox>> boxes_;
    std::function<void()> change_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

QColor qt_colour(canvas::Colour colour) { return QColor::fromRgba(colour.argb()); }

// ---------------------------------------------------------------------------------------------

ScrollBoxWidget::ScrollBoxWidget(QWidget* parent, const QString& name, const QRect& place, bool wheel)
    : QScrollArea(parent), wheel_(wheel) {
    setObjectName(name);
    setGeometry(place);
    setFocusPolicy(Qt::StrongFocus);
    // The content keeps the size fit_content gives it, and that size sets the scrollable area.
    // Only vertical scrolling is offered.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking lets moves with no button held reach on_mouse_move.
    setMouseTracking(true);
    QPalette p = palette();
    // The box's background uses the skin's scroll-bar colour.
    p.setColor(QPalette::Window, QColor(skin::colour::scroll_bar));
    setPalette(p);
    setBackgroundRole(QPalette::Window);
    auto* content = new QWidget;
    content->setObjectName(name + "Content");
    // The content starts empty, and fit_content grows it as controls arrive.
    content->resize(0, 0);
    setWidget(content);
}

void ScrollBoxWidget::fit_content() {
    QWidget* holder = content();
    QSize reach(0, 0);
    // The content spans from its origin to the furthest right and bottom edges of its direct
    // widget children, hidden ones included. Children at (0, 0, 100, 20) and (10, 40, 50, 30) give
    // 100 x 70. The content can also shrink.
    for (QObject* child : holder->children()) {
        if (auto* control = qobject_cast<QWidget*>(child)) {
            const QRect place = control->geometry();
            reach = reach.expandedTo(QSize(place.x() + place.width(), place.y() + place.height()));
        }
    }
    holder->resize(reach);
}

void ScrollBoxWidget::wheelEvent(QWheelEvent* event) {
    // Accepted even when the wheel is off, so the event is not passed on and no default wheel
    // scrolling happens.
    event->accept();
    if (!wheel_) return;
    // A notch is 120; finer wheels send parts of one and scroll once a whole notch is reached.
    pending_ += event->angleDelta().y();
    // Deltas of 40, 40 and 40 reach 120 on the third event and scroll one step. Division truncates
    // toward zero, so a total of -130 gives -1 notch and keeps -10 for later.
    const int notches = pending_ / 120;
    pending_ -= notches * 120;
    // A positive delta lowers the scroll value by WHEEL_STEP per notch, which moves the view up.
    if (notches != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * window::ScrollBox::WHEEL_STEP);
}

// Clicks and moves work the same way as the other containers.
void ScrollBoxWidget::mousePressEvent(QMouseEvent* event) { mouse_pressed(this, events, pressed_, event); }
void ScrollBoxWidget::mouseReleaseEvent(QMouseEvent* event) { mouse_released(this, events, pressed_, event); }
void ScrollBoxWidget::mouseMoveEvent(QMouseEvent* event) { mouse_moved(this, events, event); }

// ---------------------------------------------------------------------------------------------

TabsWidget::TabsWidget(QWidget* parent, const QString& name, int pages, const std::vector<std::string>& box_names, bool wheel)
    : QTabWidget(parent) {
    setObjectName(name);
    setMouseTracking(true);
    for (int page = 0; page < pages; ++page) {
        const auto index = static_cast<std::size_t>(page);
        auto* sheet = new QWidget;
        // Sheet names are one-based: the first page's sheet is TabSheet1.
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(page + 1));
        const QString box_name = index < box_names.size() ? QString::fromStdString(box_names[index]) : QString();
        // The box is a child of its sheet and starts with an empty rect, which fit then sizes.
        boxes_.push_back(new ScrollBoxWidget(sheet, box_name, QRect(), wheel));
        addTab(sheet, QString());
    }
    fit();
}

ScrollBoxWidget* TabsWidget::box(int page) const {
    if (page < 0 || page >= static_cast<int>(boxes_.size())) return nullptr;
    return boxes_[static_cast<std::size_t>(page)];
}

QRect TabsWidget::page_area() const {
    // As QTabWidget lays its pages out, which it does only once it shows.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    // The style's contents rect below the tab bar, so each box covers exactly the page.
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

void TabsWidget::fit() {
    // Fills its parent's whole area; with no parent it keeps its own geometry.
    if (parentWidget() != nullptr) setGeometry(parentWidget()->rect());
    const QSize page = page_area().size();
    // Each box sits at the origin of its own sheet.
    for (ScrollBoxWidget* box : boxes_) box->setGeometry(QRect(QPoint(0, 0), page));
}

void TabsWidget::resizeEvent(QResizeEvent* event) {
    // Refits the boxes after the base class has laid itself out at the new size.
    QTabWidget::resizeEvent(event);
    const QSize page = page_area().size();
    for (ScrollBoxWidget* box : boxes_) box->setGeometry(QRect(QPoint(0, 0), page));
}

void TabsWidget::mousePressEvent(QMouseEvent* event) {
    // The tab widget handles the press first, for example by switching tabs, and then the logic's
    // handlers run.
    QTabWidget::mousePressEvent(event);
    mouse_pressed(this, events, pressed_, event);
}
void TabsWidget::mouseReleaseEvent(QMouseEvent* event) {
    QTabWidget::mouseReleaseEvent(event);
    mouse_released(this, events, pressed_, event);
}
void TabsWidget::mouseMoveEvent(QMouseEvent* event) {
    QTabWidget::mouseMoveEvent(event);
    mouse_moved(this, events, event);
}

// ---------------------------------------------------------------------------------------------

QtForm::QtForm(ui::Form& form) : form_(form), name_(form.objectName().toStdString()) {}

QtForm::~QtForm() {
    // The window may outlive the logic that set these.
    form_.set_close_handler(nullptr);
    form_.set_visibility_handler(nullptr);
    form_.after_first_paint(nullptr);
}

QWidget* QtForm::widget_of(const window::Control& control) {
    // Controls that this layer did not make give null.
    const auto* adapter = dynamic_cast<const QtControl*>(&control);
    return adapter != nullptr ? adapter->qwidget() : nullptr;
}

window::Control* QtForm::control(std::string_view name) const {
    // Returns the first control with that name, or null if there is none. Controls inside scroll
    // boxes, the boxes of tab pages and timers are not in this list.
    for (const std::unique_ptr<window::Control>& c : controls_) {
        if (c->name() == name) return c.get();
    }
    return nullptr;
}

ui::Timer* QtForm::timer_of(const window::Timer& timer) {
    const auto* adapter = dynamic_cast<const QtTimer*>(&timer);
    return adapter != nullptr ? adapter->timer() : nullptr;
}

template <class Adapter>
Adapter* QtForm::keep(std::unique_ptr<Adapter> adapter) {
    // The layer owns the adapter; the caller only borrows the raw pointer.
    Adapter* made = adapter.get();
    controls_.push_back(std::move(adapter));
    return made;
}

window::Picture* QtForm::create_picture(const std::string& name, const PixelRect& place, window::Picture::Fit fit) {
    // The widget is parented to the form and shown at once, even when the form already shows.
    auto* widget = shown(new Picture(&form_, QString::fromStdString(name), qt_rect(place), fit));
    return keep(std::make_unique<QtPicture>(widget, name));
}

window::Label* QtForm::create_label(const std::string& name, const PixelRect& place, const canvas::Font& font,
                                    canvas::Colour colour, bool auto_size) {
    auto* widget = shown(new Label(&form_, QString::fromStdString(name), qt_rect(place), qt_font(font), qt_colour(colour),
                                   auto_size ? Label::AutoSize::On : Label::AutoSize::Off));
    return keep(std::make_unique<QtLabel>(widget, name, font));
}

window::CheckBox* QtForm::create_check_box(const std::string& name, const PixelRect& place, bool checked) {
    auto* widget = shown(new CheckBox(&form_, QString::fromStdString(name), qt_rect(place), checked));
    return keep(std::make_unique<QtCheckBox>(widget, name));
}

window::Edit* QtForm::create_edit(const std::string& name, const PixelRect& place, const canvas::Font& font,
                                  std::string_view text) {
    auto* widget = new Edit(&form_, QString::fromStdString(name), qt_rect(place), utf8(text));
    // The edit has no frame, takes focus only on a click, and uses white behind black text
    // whatever the style gives.
    widget->setFrame(false);
    widget->setFont(qt_font(font));
    widget->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
    return keep(std::make_unique<QtEdit>(shown(widget), name));
}

window::Timer* QtForm::create_timer(const std::string& name) {
    // Timers are kept apart from the controls, so control() never finds one by name.
    auto adapter = std::make_unique<QtTimer>(new Timer(&form_, QString::fromStdString(name)));
    window::Timer* made = adapter.get();
    timers_.push_back(std::move(adapter));
    return made;
}

window::Tabs* QtForm::create_tabs(const std::string& name, int pages, const std::vector<std::string>& box_names, bool wheel) {
    auto* widget = shown(new TabsWidget(&form_, QString::fromStdString(name), pages, box_names, wheel));
    // Kept so that set_client_size can refit every tab widget to the form.
    tabs_.push_back(widget);
    return keep(std::make_unique<QtTabs>(widget, name, box_names));
}

window::ScrollBox* QtForm::create_scroll_box(const std::string& name, const PixelRect& place, bool wheel) {
    auto* widget = shown(new ScrollBoxWidget(&form_, QString::fromStdString(name), qt_rect(place), wheel));
    return keep(std::make_unique<QtScrollBox>(widget, name));
}

void QtForm::set_colour(canvas::Colour colour) { form_.set_colour(qt_colour(colour)); }

void QtForm::set_layered(int opacity) { form_.set_layered(opacity); }

int QtForm::applied_opacity() const { return form_.applied_opacity(); }

void QtForm::set_shape_pictures(std::vector<const window::Picture*> pictures) {
    std::vector<const Picture*> widgets;
    for (const window::Picture* picture : pictures) {
        // Pictures that this layer did not make are left out of the shape.
        if (const auto* adapter = dynamic_cast<const QtPicture*>(picture)) widgets.push_back(adapter->picture_widget());
    }
    form_.set_shape_pictures(std::move(widgets));
}

void QtForm::show() { form_.show(); }

void QtForm::hide() { form_.hide(); }

bool QtForm::visible() const { return form_.isVisible(); }

void QtForm::bring_forward() {
    form_.raise();
    // Raises the form and makes it the active window.
    form_.activateWindow();
}

// Modal blocks every other window of the application.
void QtForm::set_modal(bool modal) { form_.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal); }

void QtForm::set_stay_on_top(bool on) {
    // With no change nothing is done, which avoids the hiding that a flag change causes.
    if (form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // New window flags take a shown window off the screen.
    const bool was_shown = form_.isVisible();
    form_.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Shown again only if it was shown before the change.
    if (was_shown) form_.show();
}

void QtForm::set_client_size(window::PixelSize size) {
    const QSize client(size.width, size.height);
    // A fixed-size form, whose minimum equals its maximum, gets a new fixed size, because resize
    // cannot go past its limits. Any other form is simply resized.
    if (form_.minimumSize() == form_.maximumSize()) {
        form_.setFixedSize(client);
    } else {
        form_.resize(client);
    }
    // Tab widgets fill the form, so each one is refit to the new area.
    for (TabsWidget* tabs : tabs_) tabs->fit();
}

window::PixelPoint QtForm::position() const { return {form_.pos().x(), form_.pos().y()}; }

void QtForm::move_to(window::PixelPoint position) { form_.move(position.x, position.y); }

void QtForm::centre_on_desktop() { form_.centre_on_desktop(); }

window::PixelSize QtForm::text_size(const canvas::Font& font, std::string_view text, int wrap_width) const {
    const QFontMetrics metrics(qt_font(font));
    const QString shown_text = utf8(text);
    // With no wrap width, this is one line's advance and the font's height.
    if (wrap_width <= 0) return {metrics.horizontalAdvance(shown_text), metrics.height()};
    // Wraps at wrap_width inside a box up to 1 << 20 pixels tall, so the height comes from the
    // text. For a wrap width of 100, words move to new lines at 100 pixels.
    return pixel_size(metrics.boundingRect(QRect(0, 0, wrap_width, 1 << 20), Qt::TextWordWrap, shown_text).size());
}

// The handler goes straight to the form, and the destructor clears it again.
void QtForm::on_close(std::function<void()> handler) { form_.set_close_handler(std::move(handler)); }

void QtForm::on_visibility(std::function<void(bool shown)> handler) { form_.set_visibility_handler(std::move(handler)); }

void QtForm::after_first_paint(std::function<void()> work) { form_.after_first_paint(std::move(work)); }

}  // namespace vetrolet::ui
