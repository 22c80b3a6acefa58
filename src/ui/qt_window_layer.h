#pragma once

// The window layer over Qt Widgets: a window::Form over one of the layer's own form widgets, its
// controls over the layer's control widgets (controls.h), which keep the design names as object
// names. The adapter does not own the form widget; it owns the adapters of the controls it makes,
// and the form widget owns the controls' widgets.

#include "canvas/canvas.h"
#include "canvas/qt/qt_canvas.h"
#include "ui/controls.h"
#include "window_logic/window_layer.h"

#include <QScrollArea>
#include <QTabWidget>

#include <memory>
#include <string>
#include <vector>

namespace vetrolet::ui {

// A canvas font as the designs' fonts are made (design_fonts.h).
using canvas::qt_font;
QColor qt_colour(canvas::Colour colour);

// A scroll box: a scroll area whose content widget holds the box's controls at their places, as
// tall as its lowest control. With wheel scrolling on, each notch of the wheel moves the view by
// ScrollBox::WHEEL_STEP px; otherwise the wheel does nothing.
class ScrollBoxWidget : public QScrollArea {
    Q_OBJECT
public:
    ScrollBoxWidget(QWidget* parent, const QString& name, const QRect& place, bool wheel);

    ControlEvents events;

    // The widget that holds the box's controls, in the box's scrolled coordinates.
    QWidget* content() const { return widget(); }
    // Makes the content as wide and as tall as its controls reach.
    void fit_content();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool wheel_;
    int pending_ = 0;  // wheel angle not yet turned into a step (high-resolution wheels)
    bool pressed_ = false;
};

// A page control over its whole parent; each page ("TabSheet1", ...) holds one scroll box that
// fills it.
class TabsWidget : public QTabWidget {
    Q_OBJECT
public:
    TabsWidget(QWidget* parent, const QString& name, int pages, const std::vector<std::string>& box_names, bool wheel);

    ControlEvents events;

    ScrollBoxWidget* box(int page) const;
    // The area of a page inside the control.
    QRect page_area() const;
    // Takes the parent's whole client area and fits the boxes to the pages.
    void fit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::vector<ScrollBoxWidget*> boxes_;
    bool pressed_ = false;
};

// window::Form over `form`, which must outlive it (a window's shell holds both: the widget first,
// then this adapter, then the window's logic).
class QtForm : public window::Form {
public:
    explicit QtForm(ui::Form& form);
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    ui::Form& widget() const { return form_; }
    // The widget of a control made by any QtForm (nullptr for another layer's control).
    static QWidget* widget_of(const window::Control& control);
    static ui::Timer* timer_of(const window::Timer& timer);
    // The control of this form named `name` (not one inside a scroll box), or nullptr.
    window::Control* control(std::string_view name) const;

    const std::string& name() const override { return name_; }

    window::Picture* create_picture(const std::string& name, const window::PixelRect& place,
                                    window::Picture::Fit fit = window::Picture::Fit::Natural) override;
    window::Label* create_label(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                                canvas::Colour colour, bool auto_size = true) override;
    window::CheckBox* create_check_box(const std::string& name, const window::PixelRect& place, bool checked) override;
    window::Edit* create_edit(const std::string& name, const window::PixelRect& place, const canvas::Font& font,
                              std::string_view text) override;
    window::Timer* create_timer(const std::string& name) override;
    window::Tabs* create_tabs(const std::string& name, int pages, const std::vector<std::string>& box_names, bool wheel) override;
    window::ScrollBox* create_scroll_box(const std::string& name, const window::PixelRect& place, bool wheel) override;

    void set_colour(canvas::Colour colour) override;
    void set_layered(int opacity) override;
    int applied_opacity() const override;
    void set_shape_pictures(std::vector<const window::Picture*> pictures) override;

    void show() override;
    void hide() override;
    bool visible() const override;
    void bring_forward() override;
    void set_modal(bool modal) override;
    void set_stay_on_top(bool on) override;

    void set_client_size(window::PixelSize size) override;
    window::PixelPoint position() const override;
    void move_to(window::PixelPoint position) override;
    void centre_on_desktop() override;

    window::PixelSize text_size(const canvas::Font& font, std::string_view text, int wrap_width = 0) const override;

    void on_close(std::function<void()> handler) override;
    void on_visibility(std::function<void(bool shown)> handler) override;
    void after_first_paint(std::function<void()> work) override;

private:
    template <class Adapter>
    Adapter* keep(std::unique_ptr<Adapter> adapter);

    ui::Form& form_;
    std::string name_;
    std::vector<std::unique_ptr<window::Control>> controls_;
    std::vector<std::unique_ptr<window::Timer>> timers_;
    std::vector<TabsWidget*> tabs_;
};

}  // namespace vetrolet::ui
