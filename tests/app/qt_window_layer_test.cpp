// The Qt window layer's own part: what the adapter hands on to the widgets and back. The windows'
// tests show the rest through the windows themselves.

#include "app_fixture.h"

#include "ui/controls.h"
#include "ui/design_fonts.h"
#include "ui/game_choice.h"
#include "ui/qt_window_layer.h"
#include "window_logic/window_fonts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace vetrolet::test {
namespace {

using window::PixelRect;

// The application comes before the fixture's window.
struct WithApplication {
    // Constructing this calls application() to set up the application object. Base classes are
    // built before data members, so inheriting from this struct makes the application exist before
    // the fixture's form_ widget is built.
    WithApplication() { application(); }
};

// Each test gets a fresh borderless 300×200 form_ and the Qt layer over it. Tests that need
// another form size or border build their own form and layer locally.
class QtWindowLayer : public ::testing::Test, private WithApplication {
protected:

    // Gets the Qt widget behind a layer control and casts it to W. A missing widget or one of
    // another type gives null and records a failure naming the control, so callers still check for
    // null with ASSERT_NE before using the result.
    template <class W>
    static W* widget(const window::Control& control) {
        W* w = qobject_cast<W*>(ui::QtForm::widget_of(control));
        EXPECT_NE(w, nullptr) << control.name();
        return w;
    }

    // Builds the move event by hand so the held buttons can be set apart from the button that
    // caused the event (always none here). `at` is local to the widget, and the global point is
    // derived from it.
    static void move_over(QWidget* w, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    // form_ is declared before layer_, so layer_ is built after the form it wraps and destroyed
    // before it.
    ui::Form form_{"TFormTest", "Test", QSize(300, 200), ui::Form::Border::None};
    ui::QtForm layer_{form_};
};

TEST_F(QtWindowLayer, HandlersReachTheWidgetAndLeaveItWhenTakenAway) {
    // The rectangle is x, y, width, height: {10, 20, 50, 40} comes out as QRect(10, 20, 50, 40).
    window::Picture* picture = layer_.create_picture("Image1", {10, 20, 50, 40});
    auto* w = widget<ui::Picture>(*picture);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "Image1");
    EXPECT_EQ(w->geometry(), QRect(10, 20, 50, 40));
    // A control shows with its form unless hidden.
    EXPECT_TRUE(picture->visible());
    // isVisible holds only once the form itself is shown; before that, the control reports visible
    // because it is not hidden.
    form_.show();
    ASSERT_TRUE(w->isVisible());

    int clicks = 0;
    std::vector<window::MouseArgs> downs, moves;
    picture->on_click([&] { ++clicks; });
    picture->on_mouse_down([&](const window::MouseArgs& a) { downs.push_back(a); });
    picture->on_mouse_move([&](const window::MouseArgs& a) { moves.push_back(a); });
    // The left click at (5, 7) gives one click and a down with left_pressed. The right click at
    // (6, 8) gives a second down but no click, so clicks stays 1. Of the two moves, only the one
    // with the left button held reports left_held.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(6, 8));
    move_over(w, QPoint(9, 11), Qt::LeftButton);
    move_over(w, QPoint(12, 13), Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(std::make_tuple(downs[0].x, downs[0].y, downs[0].left_pressed), std::make_tuple(5, 7, true));
    EXPECT_FALSE(downs[1].left_pressed);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(std::make_tuple(moves[0].x, moves[0].y, moves[0].left_held), std::make_tuple(9, 11, true));
    EXPECT_FALSE(moves[1].left_held);

    // A handler that puts another in its place while it runs.
    picture->on_click([&] {
        clicks += 10;
        picture->on_click([&] { clicks += 100; });
    });
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::mouseClick(w, Qt::LeftButton);
    EXPECT_EQ(clicks, 111);

    // Passing empty functions must clear the widget's event slots, not install empty callers.
    // After that, a further click leaves the count at 111.
    picture->on_click({});
    picture->on_mouse_down({});
    picture->on_mouse_move({});
    EXPECT_FALSE(w->events.on_click);
    EXPECT_FALSE(w->events.on_mouse_down);
    EXPECT_FALSE(w->events.on_mouse_move);
    QTest::mouseClick(w, Qt::LeftButton);
    EXPECT_EQ(clicks, 111);

    // After hiding, both the widget and the control report hidden. Cursor, tooltip and place are
    // passed through to the widget or read back.
    picture->hide();
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(picture->visible());
    picture->set_cursor(window::Cursor::Hand);
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
    picture->set_tooltip("Подсказка");
    EXPECT_EQ(w->toolTip(), QStringLiteral("Подсказка"));
    picture->set_place({1, 2, 3, 4});
    EXPECT_EQ(picture->place(), (PixelRect{1, 2, 3, 4}));
}

// With Fit::Center, the picture is centred in its 40×40 place. A 4×2 bitmap lands at x = (40 − 4)
// / 2 = 18 and y = (40 − 2) / 2 = 19.
TEST_F(QtWindowLayer, ALazyPictureIsDrawnOnceWhenFirstAskedFor) {
    window::Picture* picture = layer_.create_picture("Image1", {0, 0, 40, 40}, window::Picture::Fit::Center);
    int draws = 0;
    picture->set_picture([&] {
        ++draws;
        canvas::Bitmap b(4, 2);
        std::fill(b.pixels.begin(), b.pixels.end(), 0xff102030u);
        return b;
    });
    // Setting a drawing function does not draw. The first question that needs the size (file_size)
    // runs it once, and later reads reuse that bitmap.
    EXPECT_TRUE(picture->has_picture());
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(picture->file_size(), (window::PixelSize{4, 2}));
    EXPECT_EQ(picture->picture_rect(), (PixelRect{18, 19, 4, 2}));
    EXPECT_EQ(draws, 1);
    const QImage& shown = widget<ui::Picture>(*picture)->picture();
    EXPECT_EQ(shown.pixel(3, 1), 0xff102030u);
    EXPECT_EQ(draws, 1);

    // A picture decoded smaller than its file takes the file's place.
    picture->set_picture(canvas::Bitmap(2, 1), {8, 4});
    EXPECT_EQ(picture->picture_rect(), (PixelRect{16, 18, 8, 4}));
    picture->clear_picture();
    EXPECT_FALSE(picture->has_picture());
    EXPECT_EQ(picture->file_size(), (window::PixelSize{}));
}

TEST_F(QtWindowLayer, LabelsKeepTheirCaptionInUtf8AndTheirFontAsTheDesignsMakeIt) {
    // The layer's design_font and the ui design_font must agree: the widget's font is compared
    // with the Qt font made from the same arguments.
    const canvas::Font font = window::design_font("Arial", -13, true);
    // The ARGB value 0xff0066cc reaches the widget as red 0x00, green 0x66, blue 0xcc.
    window::Label* label = layer_.create_label("Label1", {5, 6, 10, 10}, font, canvas::Colour::from_argb(0xff0066cc));
    auto* w = widget<ui::Label>(*label);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->font(), ui::design_font("Arial", -13, true));
    EXPECT_EQ(w->colour(), QColor(0x00, 0x66, 0xcc));

    const std::string caption = "Модель: Admiral";
    // The caption goes in as UTF-8 and is read back byte for byte, while the widget holds the same
    // text as a QString.
    label->set_caption(caption);
    EXPECT_EQ(label->caption(), caption);
    EXPECT_EQ(w->caption(), QStringLiteral("Модель: Admiral"));
    // Auto-sized to the caption's one line.
    EXPECT_EQ(label->place().width, QFontMetrics(w->font()).horizontalAdvance(w->caption()));
    EXPECT_EQ(label->text_width(), label->place().width);

    // A larger font makes an auto-sized label larger.
    const int narrow = label->place().width;
    canvas::Font larger = font;
    larger.pixel_size = 26;
    label->set_font(larger);
    EXPECT_EQ(label->font().pixel_size, 26);
    EXPECT_EQ(w->font().pixelSize(), 26);
    // The pixel size goes from the design font's size to 26, and the auto-sized width must follow.
    // Only a bound is checked, not an exact width.
    EXPECT_GT(label->place().width, narrow * 3 / 2);
}

TEST_F(QtWindowLayer, TextSizeIsOneLineUnlessAWidthToWrapInIsGiven) {
    const canvas::Font font = window::design_font("Arial", -13, false);
    const std::string text = "один два три четыре пять шесть";
    // Without a wrap width, the size is one line: Qt's line height and the advance of the whole
    // text.
    const window::PixelSize line = layer_.text_size(font, text);
    const QFontMetrics metrics(ui::qt_font(font));
    EXPECT_EQ(line.height, metrics.height());
    EXPECT_EQ(line.width, metrics.horizontalAdvance(QStringLiteral("один два три четыре пять шесть")));

    // With half the one-line width as the limit, the text must wrap within it into two lines or
    // more. A limit 50 px above the full width leaves it on one line.
    const window::PixelSize wrapped = layer_.text_size(font, text, line.width / 2);
    EXPECT_LE(wrapped.width, line.width / 2);
    EXPECT_GE(wrapped.height, 2 * line.height);
    EXPECT_EQ(layer_.text_size(font, text, line.width + 50).height, line.height);
}

// One wheel scenario: whether the box was created with wheel scrolling on, the vertical angle
// deltas sent one after another, and the scroll bar value expected afterwards.
struct WheelCase {
    bool wheel;
    std::vector<int> deltas;
    int scrolled;
};

TEST_F(QtWindowLayer, AScrollBoxHoldsItsControlsAndScrollsByTheWheelOnlyWhenAskedTo) {
    // Each 120 units of angle delta moves the view 15 px. Two half steps of −60 add up to one
    // step, so −60, −60, −120 gives 30. Down, down, up gives 15 + 15 − 15 = 15. With the wheel
    // off, nothing moves.
    for (const WheelCase& c : {WheelCase{true, {-120}, 15}, WheelCase{true, {-60, -60, -120}, 30},
                               WheelCase{true, {-120, -120, 120}, 15}, WheelCase{false, {-120, -240}, 0}}) {
        ui::Form form("TFormBox", "Box", QSize(200, 200), ui::Form::Border::None);
        ui::QtForm layer(form);
        window::ScrollBox* box = layer.create_scroll_box("ScrollBox1", {0, 0, 150, 100}, c.wheel);
        window::Picture* top = box->create_picture("Image1", {0, 0, 100, 50}, window::Picture::Fit::Natural);
        // The label sits far below the 100-px view, so the content is taller than the box and the
        // scroll bar gets a range.
        window::Label* low = box->create_label("Label1", {0, 600, 100, 20}, window::design_font("Arial", -13, false),
                                               canvas::Colour::from_argb(0xff000000));
        auto* area = widget<ui::ScrollBoxWidget>(*box);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(widget<QWidget>(*top)->parentWidget(), area->content());
        EXPECT_EQ(widget<QWidget>(*low)->parentWidget(), area->content());
        EXPECT_EQ(widget<QWidget>(*low)->pos(), QPoint(0, 600));
        // The content's height follows its lowest control: 600 plus the label's height. Moving the
        // label to 900 grows it to 900 plus that height.
        EXPECT_EQ(area->content()->height(), 600 + widget<QWidget>(*low)->height());
        low->move_to(0, 900);
        EXPECT_EQ(area->content()->height(), 900 + widget<QWidget>(*low)->height());
        form.show();
        // The scroll bar's range is only settled once the form is shown, so this check comes after
        // show().
        ASSERT_GT(area->verticalScrollBar()->maximum(), 100);
        for (const int delta : c.deltas) {
            const QPointF at(20, 20);
            // The wheel event goes to the viewport at (20, 20) with a zero pixel delta, so only
            // the angle delta drives the scroll.
            QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &event);
        }
        EXPECT_EQ(area->verticalScrollBar()->value(), c.scrolled) << c.wheel << " " << c.deltas.size();
        // Taking focus puts it on the scroll area widget itself, not on one of its controls.
        box->take_focus();
        EXPECT_EQ(form.focusWidget(), area);
    }
}

TEST_F(QtWindowLayer, TabsNameTheirSheetsAndBoxesAndTellOfAChange) {
    ui::Form form("TForm5", "Tabs", QSize(654, 568), ui::Form::Border::Single);
    ui::QtForm layer(form);
    // The tab control fills the whole 654×568 form. Page n is named TabSheet<n+1>, and each page
    // holds a box named after the listed name in the same position.
    window::Tabs* tabs = layer.create_tabs("PageControl1", 3, {"ScrollBox1", "ScrollBox2", "ScrollBox5"}, true);
    auto* w = widget<QTabWidget>(*tabs);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "PageControl1");
    EXPECT_EQ(w->geometry(), QRect(0, 0, 654, 568));
    ASSERT_EQ(w->count(), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(w->widget(page)->objectName(), QStringLiteral("TabSheet%1").arg(page + 1));
        ASSERT_NE(tabs->page_box(page), nullptr);
        EXPECT_EQ(widget<QWidget>(*tabs->page_box(page))->parentWidget(), w->widget(page));
    }
    EXPECT_EQ(tabs->page_box(2)->name(), "ScrollBox5");
    EXPECT_EQ(widget<QWidget>(*tabs->page_box(2))->objectName(), "ScrollBox5");
    // Asking for a page at or past the count gives null.
    EXPECT_EQ(tabs->page_box(3), nullptr);

    // The boxes fill the pages before the window shows, as Qt lays the pages out once it shows:
    // the page frame takes 2 px at either side.
    const QSize before = widget<QWidget>(*tabs->page_box(0))->size();
    EXPECT_EQ(before.width(), 650);
    form.show();
    // The box size computed before show (654 − 2 − 2 = 650 wide) must equal the page area Qt lays
    // out on show, so nothing shifts when the window appears.
    EXPECT_EQ(before, w->findChild<QStackedWidget*>()->size());
    EXPECT_EQ(widget<QWidget>(*tabs->page_box(1))->size(), before);

    int changes = 0;
    // Only set_current counts as a change here; set_caption does not. After the handler is cleared
    // with an empty function, switching pages is not reported.
    tabs->on_change([&] { ++changes; });
    tabs->set_current(2);
    EXPECT_EQ(tabs->current(), 2);
    EXPECT_EQ(changes, 1);
    tabs->set_caption(1, "Мотоциклы");
    EXPECT_EQ(w->tabText(1), QStringLiteral("Мотоциклы"));
    tabs->on_change({});
    tabs->set_current(0);
    EXPECT_EQ(changes, 1);
}

TEST_F(QtWindowLayer, AnEditOffersAListWhosePickCallsBackWithTheItemsNumber) {
    window::Edit* edit = layer_.create_edit("Edit1", {40, 50, 200, 17}, window::design_font("MS Sans Serif", -11, true), "C:\\Games");
    auto* field = widget<ui::Edit>(*edit);
    ASSERT_NE(field, nullptr);
    // No frame, focus only by click, and the design font passed in. After set_text the cursor is
    // at 0, so the start of the text is shown.
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(field->font(), ui::design_font("MS Sans Serif", -11, true));
    edit->set_text("D:\\Игры\\GTA San Andreas");
    EXPECT_EQ(edit->text(), "D:\\Игры\\GTA San Andreas");
    EXPECT_EQ(field->cursorPosition(), 0);
    // The list arrow exists only once a list has been offered.
    EXPECT_EQ(field->findChild<QAction*>("other_games"), nullptr);

    std::vector<int> picks;
    edit->set_list_tooltip("Другие копии игры");
    // Picking calls back with the item's position. Picking the second entry gives 1, and the item
    // texts appear in the menu as given, spaces included.
    edit->offer_list({"C:\\GTA   (Steam)", "D:\\Игры\\GTA   (Wine)"}, [&](int n) { picks.push_back(n); });
    form_.show();
    QAction* arrow = field->findChild<QAction*>("other_games");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->toolTip(), QStringLiteral("Другие копии игры"));
    arrow->trigger();
    QMenu* list = field->findChild<QMenu*>("other_games_list");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    QStringList items;
    for (QAction* item : list->actions()) items << item->text();
    EXPECT_EQ(items, (QStringList{"C:\\GTA   (Steam)", QStringLiteral("D:\\Игры\\GTA   (Wine)")}));
    list->actions().at(1)->trigger();
    list->hide();
    EXPECT_EQ(picks, std::vector<int>{1});

    // A pick that offers a new list in place of the one picked from.
    edit->offer_list({"A", "B", "C"}, [&](int n) {
        picks.push_back(10 + n);
        edit->offer_list({"X"}, [&](int m) { picks.push_back(100 + m); });
    });
    field->findChild<ui::ListOffer*>()->open_list()->actions().at(2)->trigger();
    EXPECT_EQ(picks, (std::vector<int>{1, 12}));
    QMenu* last = field->findChild<ui::ListOffer*>()->open_list();
    EXPECT_EQ(field->findChildren<QMenu*>("other_games_list").size(), 1);
    ASSERT_EQ(last->actions().size(), 1);
    last->actions().at(0)->trigger();
    EXPECT_EQ(picks, (std::vector<int>{1, 12, 100}));
    EXPECT_EQ(field->findChild<QAction*>("other_games")->toolTip(), QStringLiteral("Другие копии игры"));

    // An empty list with no callback removes the arrow and leaves the field with no actions at
    // all.
    edit->offer_list({}, {});
    EXPECT_EQ(field->findChild<QAction*>("other_games"), nullptr);
    EXPECT_TRUE(field->actions().isEmpty());
}

TEST_F(QtWindowLayer, TheFormTellsOfItsCloseAndOfBeingShownAndHidden) {
    std::vector<std::string> events;
    layer_.on_visibility([&](bool shown) { events.push_back(shown ? "shown" : "hidden"); });
    layer_.on_close([&] { events.push_back("close"); });
    layer_.show();
    EXPECT_TRUE(layer_.visible());
    // Closing reports "close" and then "hidden". Showing and hiding directly report only the
    // visibility change.
    form_.close();
    EXPECT_FALSE(layer_.visible());
    layer_.show();
    layer_.hide();
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "close", "hidden", "shown", "hidden"}));
    // The layer's name is the form's class name.
    EXPECT_EQ(layer_.name(), "TFormTest");
}

}  // namespace
}  // namespace vetrolet::test
