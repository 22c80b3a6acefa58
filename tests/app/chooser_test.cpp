/*
 * Tests the vehicle chooser windows: first the tile lists that ui::tile_names gives for each
 * chooser window and tab against the vehicle catalogue, then, through the Chooser fixture, the
 * windows of a started program. The fixture builds a window's tiles on demand with ensure_tiles
 * and finds each tile's Picture inside the scroll box of its page. Tests drive the main window's
 * change button and the tiles with mouse clicks and check the chosen vehicle, its caption and
 * picture, which windows are open, scrolling and focus. Window 5 is the tabbed one: page 0 lists
 * all its vehicles and pages 1 to 4 its categories.
 */
#include "app_fixture.h"

#include "game/vehicles.h"
#include "canvas/qt/qt_canvas.h"
#include "skin/vehicle_pictures.h"
#include "ui/controls.h"
#include "ui/qt_chooser_form.h"
#include "ui/qt_window_layer.h"
#include "window_logic/chooser_rules.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <map>
#include <set>
#include <string>

namespace vetrolet::test {
namespace {

using ui::Label;
using ui::Picture;
using ui::QtChooserForm;

// -1 when no catalogue row has the name, otherwise that row's category.
int category_of(const std::string& name) {
    const int row = vehicle_index(name);
    return row < 0 ? -1 : vehicle_catalogue()[static_cast<std::size_t>(row)].category;
}

// ---------------------------------------------------------------------------------------------
// Which tiles each window lists

TEST(TileLists, EveryCatalogueRowIsListedOnceCountingTheAllTabAndTheGalleries) {
    // Window 5 is counted on page 0 alone, since its category tabs repeat those names; windows 6
    // to LAST_CHOOSER on their page 0. Each catalogue name must then appear exactly once and
    // nothing else may appear.
    std::map<std::string, int> seen;
    for (const std::string& name : ui::tile_names(5, 0)) ++seen[name];
    for (int window = 6; window <= ui::LAST_CHOOSER; ++window) {
        for (const std::string& name : ui::tile_names(window, 0)) ++seen[name];
    }
    EXPECT_EQ(seen.size(), VEHICLE_COUNT);
    for (const VehicleEntry& row : vehicle_catalogue()) EXPECT_EQ(seen[row.display_name], 1) << row.display_name;
}

TEST(TileLists, EachTileIsACatalogueNameOfItsWindowsCategory) {
    // Every name on every page must be a catalogue name whose category maps back to this window,
    // and on a category tab (page > 0) also to this tab.
    for (int window = ui::FIRST_CHOOSER; window <= ui::LAST_CHOOSER; ++window) {
        for (int page = 0; page < ui::page_count(window); ++page) {
            for (const std::string& name : ui::tile_names(window, page)) {
                const int category = category_of(name);
                ASSERT_GE(category, 0) << name;
                EXPECT_EQ(ui::chooser_window_of(category), window) << name;
                // The jeeps Sadler and Sadlshit are on the passenger-car tab as well.
                const bool second_home = page == 1 && (name == "Sadler" || name == "Sadlshit");
                // The jeeps' category maps to tab 3, so their listing on tab 1 is exempt from the
                // tab check.
                if (page > 0 && !second_home) { EXPECT_EQ(ui::chooser_page_of(category), page) << name; }
            }
        }
    }
}

TEST(TileLists, TheCategoryTabsHoldTheAllTabsVehiclesWithTheTwoJeepsTwice) {
    // 146 on the all tab; the tabs hold 88 + 28 + 16 + 16 = 148, two more because Sadler and
    // Sadlshit stand on two tabs each. The set comparison then checks that the tabs hold exactly
    // the all tab's names.
    EXPECT_EQ(ui::tile_names(5, 0).size(), 146u);
    const std::size_t sizes[] = {88, 28, 16, 16};
    std::multiset<std::string> tabs;
    for (int page = 1; page <= 4; ++page) {
        EXPECT_EQ(ui::tile_names(5, page).size(), sizes[page - 1]) << page;
        tabs.insert(ui::tile_names(5, page).begin(), ui::tile_names(5, page).end());
    }
    EXPECT_EQ(tabs.size(), 148u);
    EXPECT_EQ(tabs.count("Sadler"), 2u);
    EXPECT_EQ(tabs.count("Sadlshit"), 2u);
    EXPECT_EQ(std::set<std::string>(tabs.begin(), tabs.end()),
              std::set<std::string>(ui::tile_names(5, 0).begin(), ui::tile_names(5, 0).end()));
}

TEST(TileLists, TheAllTabIsSortedIgnoringCaseWithPoliceSFAfterPoliceLS) {
    const std::vector<std::string>& all = ui::tile_names(5, 0);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4),
              (std::vector<std::string>{"Admiral", "Alpha", "Ambulance", "Baggage Handler"}));
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()), (std::vector<std::string>{"Yankee", "Yosemite", "ZR-350"}));
    // Plain alphabetical order would put Police LV before Police SF; the list keeps LS, SF, LV,
    // Ranger together in that order.
    const auto ls = std::find(all.begin(), all.end(), "Police LS");
    ASSERT_NE(ls, all.end());
    EXPECT_EQ(std::vector<std::string>(ls, ls + 4),
              (std::vector<std::string>{"Police LS", "Police SF", "Police LV", "Police Ranger"}));
    // "BF injection" sorts before "Blade" only when letter case is ignored.
    EXPECT_LT(std::find(all.begin(), all.end(), "BF injection"), std::find(all.begin(), all.end(), "Blade"));
    EXPECT_LT(std::find(all.begin(), all.end(), "Mr Whoopee"), std::find(all.begin(), all.end(), "Mule"));
}

TEST(TileLists, CategoriesOpenTheirWindowsAndTabs) {
    struct Case {
        int category, window, page;
    };
    // Each case is category, window and tab (-1 for no tab): categories 0 to 3 share window 5 on
    // tabs 1 to 4, the sampled 4, 19 and 26 open window category + 2, and 27 and -1 open none (0).
    for (const Case c : {Case{0, 5, 1}, {3, 5, 4}, {4, 6, -1}, {19, 21, -1}, {26, 28, -1}, {27, 0, -1}, {-1, 0, -1}}) {
        EXPECT_EQ(ui::chooser_window_of(c.category), c.window) << c.category;
        EXPECT_EQ(ui::chooser_page_of(c.category), c.page) << c.category;
    }
}

// ---------------------------------------------------------------------------------------------
// The windows

class Chooser : public AppTest {
protected:
    QtChooserForm& form(int n) { return installer_->chooser(n); }
    // The widget of the scroll box of `page`.
    ui::ScrollBoxWidget* box(int n, int page) {
        // A page without a scroll box gives null, and so does a widget behind it that is no
        // ScrollBoxWidget.
        window::ScrollBox* box = form(n).scroll_box(page);
        if (box == nullptr) return nullptr;
        return qobject_cast<ui::ScrollBoxWidget*>(QtChooserForm::widget_of(*box));
    }
    // The picture of the tile of `name`, on `page` or on any page.
    Picture* tile(int n, const std::string& name, int page = -1) {
        // A tile counts only if its Picture lies inside the scroll box of its page, so a name on
        // two pages yields the one on the requested page; with page -1 the first page holding it
        // wins.
        form(n).ensure_tiles();
        for (int p = 0; p < ui::page_count(n); ++p) {
            if (page >= 0 && p != page) continue;
            for (const forms::ChooserForm::Tile& t : form(n).tiles(p)) {
                if (t.display_name != name) continue;
                auto* picture = qobject_cast<Picture*>(QtChooserForm::widget_of(*t.picture));
                if (picture != nullptr && box(n, p)->isAncestorOf(picture)) return picture;
            }
        }
        ADD_FAILURE() << "no tile " << name << " in TForm" << n;
        return nullptr;
    }
    // Presses and releases the mouse on a control, as a person does.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }
    void press_change() { click(control<Label>("Label_button_change")); }
    std::vector<int> open_windows() {
        std::vector<int> open;
        for (int n = ui::FIRST_CHOOSER; n <= ui::LAST_CHOOSER; ++n) {
            if (form(n).isVisible()) open.push_back(n);
        }
        return open;
    }
    QImage vehicle_shown() { return control<Picture>("Image_zam_model")->picture(); }
    static QImage picture_of(const std::string& name) {
        return canvas::to_qimage(skin::vehicle_picture(static_cast<std::size_t>(vehicle_index(name))));
    }
    QString caption() { return control<Label>("Label_model_name")->caption(); }
};

TEST_F(Chooser, TilesStandInThreeColumnsWithBoldCaptionsBelowInReadingOrder) {
    start();
    for (int n : {5, 7, 21}) {
        // Window 5 is checked on its tab 2, the others on their only page.
        const int page = n == 5 ? 2 : 0;
        form(n).ensure_tiles();
        const std::vector<std::string>& names = ui::tile_names(n, page);
        const std::vector<forms::ChooserForm::Tile>& made = form(n).tiles(page);
        const auto tiles = box(n, page)->content()->findChildren<Picture*>(Qt::FindDirectChildrenOnly);
        const auto captions = box(n, page)->content()->findChildren<Label*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(tiles.size(), static_cast<qsizetype>(names.size()));
        ASSERT_EQ(captions.size(), tiles.size());
        ASSERT_EQ(made.size(), names.size());
        // Three tiles a row at TILE_COLUMNS, 204 x 125, rows 152 px apart in TForm21 and 150
        // elsewhere. For i = 4 in window 7: column TILE_COLUMNS[1], top 1 * 150 = 150, and its
        // caption at 150 + 123 = 273, 25 px high.
        const int pitch = n == 21 ? 152 : 150;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QRect place(ui::TILE_COLUMNS[i % 3], static_cast<int>(i / 3) * pitch, 204, 125);
            EXPECT_EQ(made[i].display_name, names[i]);
            EXPECT_EQ(QtChooserForm::widget_of(*made[i].picture), tiles[static_cast<qsizetype>(i)]) << names[i];
            EXPECT_EQ(QtChooserForm::widget_of(*made[i].caption), captions[static_cast<qsizetype>(i)]) << names[i];
            EXPECT_EQ(tiles[static_cast<qsizetype>(i)]->geometry(), place) << names[i];
            EXPECT_EQ(tiles[static_cast<qsizetype>(i)]->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_EQ(captions[static_cast<qsizetype>(i)]->geometry(), QRect(place.x(), place.y() + 123, 204, 25));
        }
    }
    // On TForm5's tabs the box fills its page, the control's 654 x 568 less the page frame and the
    // row of tabs; the design's box, 650 x 542, reached 2 px below the page and lost its bottom edge.
    EXPECT_EQ(box(5, 0)->size(), QSize(650, 540));
    EXPECT_EQ(box(21, 0)->size(), QSize(650, 562));
    // The sizeable windows of one group each are their scroll box, with no empty band beside it.
    for (int n = 6; n <= 20; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(form(n).size(), QSize(650, 562));
        EXPECT_EQ(box(n, 0)->geometry(), QRect(0, 0, 650, 562));
    }
}

TEST_F(Chooser, CaptionsAreTheCatalogueNamesButHotdogVanAndBanshe) {
    start();
    form(5).ensure_tiles();
    std::map<std::pair<int, std::string>, QString> shown;
    // All five tabs of TForm5 are gathered, keyed by tab and catalogue name, so the spelling of
    // each caption can be checked on every tab that lists the vehicle.
    for (int page = 0; page < 5; ++page) {
        const auto captions = box(5, page)->content()->findChildren<Label*>(Qt::FindDirectChildrenOnly);
        const std::vector<std::string>& names = ui::tile_names(5, page);
        ASSERT_EQ(captions.size(), static_cast<qsizetype>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i) shown[{page, names[i]}] = captions[static_cast<qsizetype>(i)]->caption();
    }
    EXPECT_EQ((shown[{0, "Banshee"}]), "Banshe");
    EXPECT_EQ((shown[{1, "Banshee"}]), "Banshe");
    EXPECT_EQ((shown[{0, "HotDog Van"}]), "Hotdog Van");
    EXPECT_EQ((shown[{4, "HotDog Van"}]), "Hotdog Van");
    EXPECT_EQ((shown[{1, "Admiral"}]), "Admiral");
    EXPECT_EQ((shown[{3, "Sadler"}]), "Sadler");
}

TEST_F(Chooser, TheChangeButtonOpensTheWindowOfTheVehiclesCategory) {
    struct Case {
        const char* vehicle;
        int window, page;
    };
    // Sadler opens its category's tab 3, not tab 1 where it is also listed; the others open their
    // own windows.
    for (const Case c : {Case{"Sadler", 5, 3}, {"Admiral", 5, 1}, {"BF-400", 6, 0}, {"Flare", 28, 0}, {"Tram", 15, 0}}) {
        SCOPED_TRACE(c.vehicle);
        TestPackage package;
        package.vehicle = c.vehicle;
        start(package);
        press_change();
        EXPECT_EQ(open_windows(), std::vector<int>{c.window});
        EXPECT_TRUE(form(c.window).isModal());
        if (c.window == 5) {
            EXPECT_EQ(form(5).page_control()->current(), c.page);
        }
        form(c.window).close();
    }
}

// Moving to tab 0 before closing must not stick: the next opening sets the default Admiral's tab 1
// again.
TEST_F(Chooser, TheChangeButtonSetsTheTabAnewEachTime) {
    start();
    press_change();
    form(5).page_control()->set_current(0);
    form(5).close();
    press_change();
    EXPECT_EQ(form(5).page_control()->current(), 1);
}

// A name with no catalogue row still shows as the caption, with no picture, and the change button
// opens no window.
TEST_F(Chooser, ANameNoCatalogueRowHasOpensNothingAndShowsNoPicture) {
    TestPackage package;
    package.vehicle = "Zeppelin";
    start(package);
    EXPECT_EQ(caption(), "Zeppelin");
    EXPECT_TRUE(vehicle_shown().isNull());
    press_change();
    EXPECT_TRUE(open_windows().empty());
}

TEST_F(Chooser, TheReplacedVehiclesPictureShowsFromTheStart) {
    start();
    EXPECT_EQ(vehicle_shown(), picture_of("Admiral"));
    EXPECT_EQ(vehicle_shown().size(), QSize(184, 113));
}

TEST_F(Chooser, PickingATileShowsItsVehicleAndHidesTheWindowAndTheChangeButtonFollows) {
    start();
    // Window 14 is shown directly; picking Rhino hides it and updates the main window, after which
    // the change button opens window 14, the one of Rhino's category.
    form(14).show();
    click(tile(14, "Rhino"));
    EXPECT_FALSE(form(14).isVisible());
    EXPECT_EQ(caption(), "Rhino");
    EXPECT_EQ(main().chosen_vehicle(), "Rhino");
    EXPECT_EQ(vehicle_shown(), picture_of("Rhino"));
    press_change();
    EXPECT_EQ(open_windows(), std::vector<int>{14});
}

TEST_F(Chooser, ClosingWithTheCloseBoxChangesNothing) {
    start();
    press_change();
    ASSERT_TRUE(form(5).isVisible());
    form(5).close();
    EXPECT_FALSE(form(5).isVisible());
    EXPECT_EQ(caption(), "Admiral");
    EXPECT_EQ(main().chosen_vehicle(), "Admiral");
    EXPECT_EQ(vehicle_shown(), picture_of("Admiral"));
}

TEST_F(Chooser, TwoPicksTheLastCounts) {
    start();
    press_change();
    click(tile(5, "Alpha", 1));
    EXPECT_EQ(main().chosen_vehicle(), "Alpha");
    press_change();
    form(5).page_control()->set_current(0);
    // The second pick is on the all tab, so the tile lookup is held to page 0.
    click(tile(5, "Police SF", 0));
    EXPECT_EQ(main().chosen_vehicle(), "Police SF");
    EXPECT_EQ(caption(), "Police SF");
    EXPECT_EQ(vehicle_shown(), picture_of("Police SF"));
}

TEST_F(Chooser, TheOddlyCaptionedTilesAndTheTwoHomedJeepsPickTheCatalogueName) {
    start();
    struct Case {
        int page;
        const char* name;
    };
    // Whichever tab the pick is made on, the chosen vehicle and the main caption are the catalogue
    // name, not a tile caption such as Banshe or Hotdog Van.
    for (const Case c : {Case{4, "HotDog Van"}, {0, "HotDog Van"}, {1, "Banshee"}, {0, "Banshee"}, {1, "Sadler"}, {3, "Sadler"},
                         {1, "Sadlshit"}, {3, "Sadlshit"}}) {
        SCOPED_TRACE(std::string(c.name) + " on page " + std::to_string(c.page));
        form(5).show();
        form(5).page_control()->set_current(c.page);
        click(tile(5, c.name, c.page));
        EXPECT_FALSE(form(5).isVisible());
        EXPECT_EQ(main().chosen_vehicle(), c.name);
        EXPECT_EQ(caption(), QString::fromUtf8(c.name));
    }
}

TEST_F(Chooser, APickLeavesTheChangeButtonInItsNormalLookReadyToHighlightAgain) {
    start();
    auto* label = control<Label>("Label_button_change");
    // This move over the change label gives its hover look: Image_button_change hidden, white
    // text. After a pick the label must be back to the normal look, image shown and black text,
    // and the same move must highlight it again.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    ASSERT_FALSE(shown("Image_button_change"));
    ASSERT_EQ(label->colour(), QColor(Qt::white));
    press_change();
    click(tile(5, "Bravura", 1));
    EXPECT_TRUE(shown("Image_button_change"));
    EXPECT_EQ(label->colour(), QColor(Qt::black));
    QApplication::sendEvent(label, &move);
    EXPECT_FALSE(shown("Image_button_change"));
}

TEST_F(Chooser, NoChangeButtonInAnUninstallerOrAfterTheInstall) {
    TestPackage uninstaller;
    // A mode 2 package still shows the replaced vehicle's picture but no change button.
    uninstaller.mode = 2;
    uninstaller.vehicle = "Sadler";
    start(uninstaller);
    EXPECT_EQ(vehicle_shown(), picture_of("Sadler"));
    EXPECT_FALSE(shown("Label_button_change"));
    start();
    ASSERT_TRUE(shown("Label_button_change"));
    // After set_window_state(2) none of the change button's three controls shows.
    main().set_window_state(2);
    for (const char* name : {"Label_button_change", "Image_button_change", "Image_button_change2"}) EXPECT_FALSE(shown(name)) << name;
}

TEST_F(Chooser, TheWheelScrollsFifteenPixelsANotchWithinTheRange) {
    start();
    form(5).ensure_tiles();
    ui::ScrollBoxWidget* scroll = box(5, 0);
    ASSERT_NE(scroll, nullptr);
    form(5).show();
    QScrollBar* bar = scroll->verticalScrollBar();
    // The window system hands a wheel turned over a tile on to the scroll box's viewport.
    const auto wheel = [&](int delta) {
        const QPointF at(100, 100);
        QWheelEvent event(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &event);
    };
    // The all tab must scroll well past 1000 px so the clamping at the end can be reached.
    ASSERT_GT(bar->maximum(), 1000);
    // A notch of 120 up at the top stays at 0; one down moves 15 px.
    wheel(120);
    EXPECT_EQ(bar->value(), 0);
    wheel(-120);
    EXPECT_EQ(bar->value(), 15);
    // The first half notch moves nothing and the second completes a notch, 15 px more, so partial
    // deltas add up to whole notches.
    wheel(-60);
    EXPECT_EQ(bar->value(), 15);
    wheel(-60);
    EXPECT_EQ(bar->value(), 30);
    // Five pixels from the end a notch down stops at the maximum, and a notch up from there goes
    // back exactly 15.
    bar->setValue(bar->maximum() - 5);
    wheel(-120);
    EXPECT_EQ(bar->value(), bar->maximum());
    wheel(120);
    EXPECT_EQ(bar->value(), bar->maximum() - 15);
}

TEST_F(Chooser, ShowingFocusesTheScrollBoxOfTheActiveTabOrOfTheWindowsThatAskForIt) {
    start();
    press_change();
    // Opening on tab 1 focuses that tab's box; changing tab moves focus to the new tab's box,
    // whose object names (ScrollBox5 on tab 3, ScrollBox4 on tab 4) do not follow the tab numbers.
    EXPECT_EQ(form(5).focusWidget(), box(5, 1));
    form(5).page_control()->set_current(3);
    EXPECT_EQ(form(5).focusWidget()->objectName(), "ScrollBox5");
    form(5).page_control()->set_current(4);
    EXPECT_EQ(form(5).focusWidget()->objectName(), "ScrollBox4");
    form(5).close();
    // Of the other windows, only 6 and 21 focus their scroll box when shown.
    for (int n : {6, 7, 21, 22}) {
        form(n).show();
        const bool focused = form(n).focusWidget() == box(n, 0);
        EXPECT_EQ(focused, n == 6 || n == 21) << n;
        form(n).close();
    }
}

// ---------------------------------------------------------------------------------------------
// The pictures in the windows (the pictures themselves: vehicle_pictures_test.cpp)

TEST_F(Chooser, StartingDrawsNoVehiclePictureButTheReplacedOnesAndNoTile) {
    // Starting on Cement may add at most one kept vehicle picture, the replaced vehicle's, and no
    // chooser window may hold any Picture widget or tile yet.
    const std::size_t before = skin::kept_vehicle_pictures();
    TestPackage package;
    package.vehicle = "Cement";
    start(package);
    EXPECT_LE(skin::kept_vehicle_pictures(), before + 1);
    for (int n = ui::FIRST_CHOOSER; n <= ui::LAST_CHOOSER; ++n) {
        EXPECT_TRUE(form(n).findChildren<Picture*>().isEmpty()) << n;
        for (int page = 0; page < ui::page_count(n); ++page) EXPECT_TRUE(form(n).tiles(page).empty()) << n;
    }
}

TEST(Pictures, APictureGivenAsDrawingIsDrawnOnlyWhenFirstAskedFor) {
    application();
    // set_picture takes a drawing function; `drawn` shows it runs neither on setting nor on
    // has_picture, but on the first picture() call, and the later reads do not run it again.
    // clear_picture then drops the picture.
    ui::Form form("TFormTest", "test", QSize(100, 100), ui::Form::Border::None);
    auto* picture = new Picture(&form, "Image1", QRect(0, 0, 10, 10));
    int drawn = 0;
    picture->set_picture([&drawn] {
        ++drawn;
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    });
    EXPECT_TRUE(picture->has_picture());
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(picture->picture().size(), QSize(4, 3));
    EXPECT_EQ(picture->picture_rect(), QRect(0, 0, 4, 3));
    EXPECT_EQ(drawn, 1);
    picture->clear_picture();
    EXPECT_FALSE(picture->has_picture());
}

}  // namespace
}  // namespace vetrolet::test
