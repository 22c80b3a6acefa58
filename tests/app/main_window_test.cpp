/*
 * Tests the installer's main window: which button pictures show for each language, stage and mode,
 * the design's fonts and colours, hover looks, the layout of the information panel, fading in and
 * out, dragging, the window shape cut out from the colour key, screenshot frame shadows, and the
 * fitting of long names. Pure functions such as the button rule and the frame placement are tested
 * directly. The other tests start the installer through AppTest with a TestPackage that sets the
 * mod's data. Fade ticks are driven by calling SetTransparent by hand, and mouse input is sent to
 * named controls as QMouseEvent.
 */
#include "app_fixture.h"

#include "window_logic/button_rule.h"
#include "canvas/qt/qt_canvas.h"
#include "game/vehicles.h"
#include "skin/picture_frame.h"
#include "skin/skin.h"
#include "ui/controls.h"
#include "ui/design_fonts.h"
#include "ui/qt_preview_form.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>

#include <set>
#include <string>

namespace vetrolet::test {
namespace {

using app::TForm1;
using ui::Label;
using ui::MouseArgs;
using ui::Picture;

class MainWindow : public AppTest {
protected:
    // Storing a language before start skips the chooser, so the main window comes up at once in
    // that language.
    void start_in(int language, const TestPackage& package = {}) {
        store_language(std::to_string(language));
        start(package);
    }
    // With LeftButton held the move drags; with no button it only hovers. The point is in the
    // control's own coordinates.
    void move_over(const char* name, Qt::MouseButtons buttons = Qt::NoButton, QPoint at = {2, 2}) {
        QWidget* w = control<QWidget>(name);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // A left press on a surface sets the drag anchor used by later moves.
    void press_on(const char* name, QPoint at) {
        QWidget* w = control<QWidget>(name);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    void click_on(const char* name) {
        auto* c = control<ui::Control>(name);
        ASSERT_TRUE(c->events.on_click) << name;
        c->events.on_click(c);
    }
    // Runs the fade's timer ticks by hand and counts them until it stops or ends the program.
    int ticks_until_stopped() {
        auto* timer = main().findChild<ui::Timer*>("Timer1");
        int ticks = 0;
        // An interval of 0 is how the timer reports that it stopped. The cap of 100 keeps a fade
        // that never stops from hanging the test.
        while (timer->interval() != 0 && ticks < 100) {
            main().SetTransparent();
            ++ticks;
        }
        return ticks;
    }
};

// ---------------------------------------------------------------------------------------------
// Button rule

TEST(ButtonRule, ChoosesThePairsForLanguageStageAndMode) {
    using app::RulePair;
    using P = std::vector<RulePair>;
    // Every non-empty result ends with the exit pair and both preview close pairs, so `with`
    // appends them after the stage's own pairs.
    const P close{RulePair::Exit, RulePair::PreviewClose1, RulePair::PreviewClose2};
    const auto with = [&](std::initializer_list<RulePair> first) {
        P p(first);
        p.insert(p.end(), close.begin(), close.end());
        return p;
    };
    struct Case {
        int language, state, mode;
        P pairs;
    };
    // Stage 1 gives install and browse in mode 1, delete and browse in mode 2, and browse only in
    // mode 3. Stage 2 gives finish in any mode. Languages outside 0 and 1 get no pairs at all, not
    // even the close pairs.
    const Case cases[] = {
        {0, 1, 1, with({RulePair::Install, RulePair::Browse})},
        {1, 1, 2, with({RulePair::Delete, RulePair::Browse})},
        {0, 1, 3, with({RulePair::Browse})},
        {1, 2, 1, with({RulePair::Finish})},
        {0, 2, 2, with({RulePair::Finish})},
        {2, 1, 1, {}},
        {-1, 2, 2, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::visible_pairs(c.language, c.state, c.mode), c.pairs) << c.language << c.state << c.mode;
    }
}

// Builds the set of expected pictures, plain and hover, from the rule by hand and compares it with
// every picture actually shown, so an extra picture fails the test as well as a missing one.
TEST_F(MainWindow, ShowsExactlyThePairsOfTheRuleInEveryLanguageStageAndMode) {
    const char* kinds[] = {"install", "delete", "browse", "finish", "exit"};
    for (int mode : {1, 2}) {
        store_language("0");
        TestPackage package;
        package.mode = static_cast<std::uint8_t>(mode);
        start(package);
        for (int state : {1, 2}) {
            for (int language : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " state " << state << " language " << language);
                main().set_window_state(state);
                main().change_language(language);
                std::set<std::string> expected;
                // Language 2 also gets "_en" here, but the guard below leaves its expected set
                // empty.
                const std::string suffix = language == 0 ? "_ru" : "_en";
                if (language == 0 || language == 1) {
                    const std::string first = state == 2 ? "finish" : mode == 2 ? "delete" : "install";
                    for (const std::string& kind : {std::string("exit"), first}) {
                        expected.insert("Image_" + kind + suffix);
                        expected.insert("Image_" + kind + "2" + suffix);
                    }
                    if (state == 1) {
                        expected.insert("Image_browse" + suffix);
                        expected.insert("Image_browse2" + suffix);
                    }
                }
                std::set<std::string> actual;
                for (const char* kind : kinds) {
                    for (const char* lang : {"_ru", "_en"}) {
                        for (const char* hover : {"", "2"}) {
                            const std::string name = std::string("Image_") + kind + hover + lang;
                            if (shown(name.c_str())) actual.insert(name);
                        }
                    }
                }
                EXPECT_EQ(actual, expected);
                // Preview close buttons show only for the current language, so language 2 hides
                // both.
                for (ui::QtPreviewForm* preview : {&installer_->first_preview(), &installer_->second_preview()}) {
                    for (int lang : {0, 1}) {
                        const bool on = lang == language;
                        EXPECT_EQ(preview->close_plain(lang)->visible(), on);
                        EXPECT_EQ(preview->close_hover(lang)->visible(), on);
                    }
                }
            }
        }
        // Each mode needs a fresh installer, because the mode comes from the package at start.
        installer_.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Fonts and colours

TEST_F(MainWindow, LabelsAndWindowsHaveTheFontsColoursAndAlignmentOfTheDesign) {
    start_in(0);
    namespace colour = skin::colour;
    const Qt::Alignment top_left = Qt::AlignLeft | Qt::AlignTop;
    struct Row {
        const char* name;
        const char* family;
        int height;
        bool bold;
        QRgb colour;
        Qt::Alignment alignment;
    };
    // The height is passed to design_font exactly as written, and only the resulting pixelSize is
    // compared, so a negative design height is checked the same way.
    const Row rows[] = {
        {"Label1", "Arial", 15, true, colour::window_text, top_left},
        {"Label2", "Arial", 16, true, colour::window_text, top_left},
        {"Label8", "Arial", 16, false, colour::hot_light, top_left},
        {"Label7", "Arial", 16, false, colour::inactive_caption_text, top_left},
        {"Label9", "Arial", 15, true, colour::window_text, top_left},
        {"Label_author", "Arial", 15, true, colour::hot_light, top_left},
        {"Label_email", "Arial", 15, true, colour::window_text, top_left},
        {"Label_mode_description", "Arial", 15, true, colour::dark_shadow_3d, top_left},
        {"LabelToolbar", "Arial", 16, true, colour::window_text, top_left},
        {"Label_about_toolbar", "Arial", 16, false, colour::hot_light, top_left},
        {"Label_converter", "Arial", 15, true, colour::window_text, top_left},
        {"Label_uploader", "Arial", 15, true, colour::hot_light, top_left},
        {"Label_model_name", "Arial", 18, true, colour::hot_light, Qt::AlignHCenter | Qt::AlignVCenter},
        {"Label16", "Arial", 18, true, colour::window_text, Qt::AlignHCenter | Qt::AlignVCenter},
        {"Label_mode_name", "Arial", 18, true, colour::window_text, top_left},
        {"Label_button_change", "Comic Sans MS", -13, true, colour::window_text, Qt::AlignHCenter | Qt::AlignTop},
    };
    // Fonts match on family, pixel size and bold, and must be neither underlined nor italic.
    const auto same_font = [](const QFont& font, const QFont& design) {
        return font.family() == design.family() && font.pixelSize() == design.pixelSize() &&
               font.bold() == design.bold() && !font.underline() && !font.italic();
    };
    for (const Row& r : rows) {
        auto* label = control<Label>(r.name);
        EXPECT_TRUE(same_font(label->font(), ui::design_font(r.family, r.height, r.bold))) << r.name;
        EXPECT_EQ(label->colour(), QColor(r.colour)) << r.name;
        EXPECT_EQ(label->alignment(), r.alignment) << r.name;
    }
    // Both windows use the same design font; the edit field uses its bold form.
    const QFont window_font = ui::design_font("MS Sans Serif", -11, false);
    EXPECT_TRUE(same_font(main().font(), window_font));
    EXPECT_TRUE(same_font(installer_->language_form().font(), window_font));
    EXPECT_TRUE(same_font(control<QLineEdit>("Edit1")->font(), ui::design_font("MS Sans Serif", -11, true)));
}

// ---------------------------------------------------------------------------------------------
// Hover

TEST_F(MainWindow, AHoverLookStaysOverPlainSurfacesAndGoesOverBackgroundSurfaces) {
    start_in(0);
    // Hovering install sets its flag and swaps the plain picture for the hover picture.
    move_over("Image_install_ru");
    EXPECT_TRUE(main().hover_flag(TForm1::Install));
    EXPECT_FALSE(shown("Image_install_ru"));
    EXPECT_TRUE(shown("Image_install2_ru"));
    // Plain surfaces leave the hover look in place.
    for (const char* plain : {"Label1", "Label_mode_description", "ImagePodlogka", "Image_zam_model", "Label8"}) {
        move_over(plain);
        EXPECT_TRUE(main().hover_flag(TForm1::Install)) << plain;
    }
    // For each background, first hover install, exit and the change button so all three flags are
    // set and the change caption turns white. Moving onto the background must then clear all three
    // and restore the black caption.
    for (const char* background : {"Image1", "Image2", "Image9", "Image_zm_podlogka", "Edit1", "Label_model_name", "Label16"}) {
        move_over("Image_install_ru");
        move_over("Image_exit_ru");
        move_over("Image_button_change");
        EXPECT_FALSE(shown("Image_exit_ru"));
        EXPECT_EQ(control<Label>("Label_button_change")->colour(), QColor(Qt::white));
        move_over(background);
        EXPECT_FALSE(main().hover_flag(TForm1::Install)) << background;
        EXPECT_FALSE(main().hover_flag(TForm1::Exit)) << background;
        EXPECT_FALSE(main().hover_flag(TForm1::Change)) << background;
        EXPECT_TRUE(shown("Image_install_ru")) << background;
        EXPECT_TRUE(shown("Image_exit_ru")) << background;
        EXPECT_TRUE(shown("Image_button_change")) << background;
        EXPECT_EQ(control<Label>("Label_button_change")->colour(), QColor(Qt::black));
    }
}

TEST_F(MainWindow, TheChangeCaptionHoversItsButtonAndAnArrowMarkWaitsForItsHoverImage) {
    TestPackage package;
    package.screenshots = {{"jpg", "x"}};
    start_in(1, package);
    // The change caption counts as part of its button, so hovering it hides the plain button
    // picture.
    move_over("Label_button_change");
    EXPECT_TRUE(main().hover_flag(TForm1::Change));
    EXPECT_FALSE(shown("Image_button_change"));

    move_over("Image_arrow_up");
    EXPECT_TRUE(main().hover_flag(TForm1::ArrowUp));
    // While the arrow's hover picture is hidden, moving away keeps the arrow's flag set. Once the
    // picture shows again, moving away clears it.
    control<Picture>("Image_arrow_up2")->hide();
    move_over("Image1");
    EXPECT_TRUE(main().hover_flag(TForm1::ArrowUp));
    EXPECT_FALSE(main().hover_flag(TForm1::Change));
    control<Picture>("Image_arrow_up2")->show();
    move_over("Image1");
    EXPECT_FALSE(main().hover_flag(TForm1::ArrowUp));
    EXPECT_TRUE(shown("Image_arrow_up"));
}

// ---------------------------------------------------------------------------------------------
// Information panel

TEST_F(MainWindow, EmptyValuesTakeNoRowAndLongValuesAreCutWithTheirTextAsTooltip) {
    // Author and site are empty, so their rows disappear and the remaining rows rise to 296, 312
    // and 328, each 16 pixels apart. The email and uploader values are long enough to be cut; the
    // converter value is not.
    TestPackage package;
    package.author = "";
    package.email = "a.very.long.address.of.the.author@mail.example.org";
    package.site = "";
    package.converter = "Conv";
    package.uploader = "Кто-то с очень длинным именем на сайте";
    start_in(0, package);
    // Captions change width with the language, so the layout is redone and checked after every
    // switch, including a switch back.
    for (int language : {0, 1, 0}) {
        SCOPED_TRACE(language);
        main().change_language(language);
        EXPECT_FALSE(shown("Label9"));
        EXPECT_FALSE(shown("Label11"));
        struct Row {
            const char* caption;
            const char* value;
            int top;
            bool cut;
        };
        for (const Row& r : {Row{"Label10", "Label_email", 296, true}, Row{"Label3", "Label_converter", 312, false},
                             Row{"Label4", "Label_uploader", 328, true}}) {
            auto* caption = control<Label>(r.caption);
            auto* value = control<Label>(r.value);
            EXPECT_TRUE(shown(r.caption)) << r.caption;
            EXPECT_EQ(caption->y(), r.top) << r.caption;
            EXPECT_EQ(value->y(), r.top) << r.value;
            EXPECT_EQ(caption->width(), caption->text_width()) << r.caption;
            // Each value starts 5 pixels after its caption's right edge.
            EXPECT_EQ(value->x(), caption->x() + caption->width() + 5) << r.value;
            if (r.cut) {
                // A cut value gets what remains of 150 pixels after its caption (a caption 60 wide
                // leaves 90), and its full text becomes the tooltip.
                EXPECT_EQ(value->width(), 150 - caption->width()) << r.value;
                EXPECT_EQ(value->toolTip(), value->caption()) << r.value;
            } else {
                EXPECT_EQ(value->width(), value->text_width()) << r.value;
                EXPECT_TRUE(value->toolTip().isEmpty()) << r.value;
            }
        }
        EXPECT_TRUE(shown("ImagePodlogka"));
    }
    EXPECT_EQ(control<Label>("Label_model_name")->height(), 25);
}

TEST_F(MainWindow, WithoutAnyValueThePanelBackingHides) {
    TestPackage package;
    package.author = package.email = package.site = package.converter = package.uploader = "";
    start_in(1, package);
    // With every value empty, all rows and the panel backing hide.
    for (const char* name : {"Label9", "Label10", "Label11", "Label3", "Label4", "ImagePodlogka"}) EXPECT_FALSE(shown(name)) << name;
}

TEST_F(MainWindow, TheMoreInfoLinkFollowsTheToolbarOffer) {
    start_in(1);
    auto* toolbar = control<Label>("LabelToolbar");
    // The link is placed 5 pixels after the end of the offer's text, not after its label's width.
    EXPECT_EQ(control<Label>("Label_about_toolbar")->x(), toolbar->x() + toolbar->text_width() + 5);
}

TEST_F(MainWindow, EachOfferLabelTicksAndUnticksItsBox) {
    start_in(0);
    for (auto [label, box] : {std::pair{"LabelToolbar", "CheckBoxToolbar"}, {"LabelFavorites", "CheckBoxFavorites"},
                              {"LabelDesktop", "CheckBoxDesktop"}}) {
        // Boxes start ticked, and each click on the label toggles its box.
        auto* check = control<ui::CheckBox>(box);
        EXPECT_TRUE(check->checked()) << box;
        click_on(label);
        EXPECT_FALSE(check->checked()) << box;
        click_on(label);
        EXPECT_TRUE(check->checked()) << box;
    }
}

// ---------------------------------------------------------------------------------------------
// Fade and exit

TEST_F(MainWindow, TheFadeInTakesFifteenTicksAndStopsOnTheNext) {
    // Opacity starts at 15 and rises by 16 per tick: 31, 47, … up to 255 on the 15th tick (15 + 16
    // × 15). The 16th tick finds full opacity, stops the timer and records 255 again, hence 16
    // entries.
    start_in(0);
    std::vector<int> seen;
    auto* timer = main().findChild<ui::Timer*>("Timer1");
    while (timer->interval() != 0 && seen.size() < 100) {
        main().SetTransparent();
        seen.push_back(main().fade_opacity());
    }
    ASSERT_EQ(seen.size(), 16u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], 31 + 16 * i);
    EXPECT_EQ(seen.back(), 255);
    EXPECT_DOUBLE_EQ(main().windowOpacity(), 1.0);
    // Fading again at full opacity re-applies it and stops on the next tick.
    main().start_window_fade();
    EXPECT_EQ(ticks_until_stopped(), 1);
    EXPECT_TRUE(exits_.empty());
}

TEST_F(MainWindow, TheExitButtonFadesOutInFifteenTicksAndEndsWithStatusOne) {
    start_in(1);
    // The fade-in is finished first, so the fade-out starts from 255.
    ticks_until_stopped();
    click_on("Image_exit2_en");
    EXPECT_EQ(main().fade_step(), -16);
    // From 255, fifteen steps of -16 reach 15 (255 − 16 × 15). At 15 the program ends with status
    // 1.
    EXPECT_EQ(ticks_until_stopped(), 15);
    EXPECT_EQ(main().fade_opacity(), 15);
    EXPECT_NEAR(main().windowOpacity(), 15 / 255.0, 0.01);
    EXPECT_EQ(exits_, std::vector<int>{1});
    // The browse button can no longer open the dialog.
    EXPECT_FALSE(control<ui::Control>("Image_browse2_en")->events.on_click);
    EXPECT_FALSE(control<ui::Control>("Image_browse2_ru")->events.on_click);
}

TEST_F(MainWindow, ExitDuringTheFadeInFadesOutFromWhereItIs) {
    // Exit after three steps of the fade-in, and before its first step, at the first opacity.
    for (int steps : {3, 0}) {
        SCOPED_TRACE(steps);
        exits_.clear();
        start_in(0);
        for (int i = 0; i < steps; ++i) main().SetTransparent();
        // Opacity after n fade-in ticks is 15 + 16n: 63 after three ticks.
        EXPECT_EQ(main().fade_opacity(), 15 + 16 * steps);
        // Clicking exit twice checks that the second click starts no second fade and records no
        // second exit.
        click_on("Image_exit2_ru");
        click_on("Image_exit2_ru");
        // From 63, three steps of -16 reach 15. From 15 itself one tick is still needed to end the
        // program, hence max(steps, 1).
        EXPECT_EQ(ticks_until_stopped(), std::max(steps, 1));
        EXPECT_EQ(main().fade_opacity(), 15);
        EXPECT_EQ(exits_, std::vector<int>{1});
        installer_.reset();
    }
}

TEST_F(MainWindow, ClosingTheWindowFromTheWindowSystemEndsTheProgram) {
    start_in(0);
    // A close from the window system ends the program with status 0, unlike the exit button's 1.
    main().close();
    EXPECT_EQ(exits_, std::vector<int>{0});
}

TEST_F(MainWindow, TheRealTimerFadesTheWindowIn) {
    start_in(0);
    // Here the Qt event loop runs the timer, and the test waits until the fade has stopped itself
    // at full opacity.
    EXPECT_TRUE(wait_for([&] { return main().findChild<ui::Timer*>("Timer1")->interval() == 0; }, 3000));
    EXPECT_EQ(main().fade_opacity(), 255);
}

// ---------------------------------------------------------------------------------------------
// Dragging

TEST_F(MainWindow, DraggingABackgroundSurfaceMovesTheWindowAndThePreviews) {
    start_in(0);
    const QPoint window = main().pos();
    const QPoint preview = installer_->first_preview().pos();
    // The anchor is the press point in the surface's own coordinates.
    press_on("Image1", {100, 80});
    EXPECT_EQ(main().drag_anchor(), (window::PixelPoint{100, 80}));
    // Moving to (120, 95) with the button held shifts the window by the difference from the
    // anchor, (20, 15), and both previews move by the same amount.
    move_over("Image1", Qt::LeftButton, {120, 95});
    EXPECT_EQ(main().pos(), window + QPoint(20, 15));
    EXPECT_EQ(installer_->first_preview().pos(), preview + QPoint(20, 15));
    EXPECT_EQ(installer_->second_preview().pos() - preview, QPoint(20, 15));
}

TEST_F(MainWindow, DraggingAPlainSurfaceMovesTheWindowOnly) {
    start_in(0);
    const QPoint window = main().pos();
    const QPoint preview = installer_->first_preview().pos();
    // Pressing at (5, 5) and moving to (2, 9) moves the window by (-3, 4); the previews stay where
    // they are.
    press_on("Label_mode_name", {5, 5});
    move_over("Label_mode_name", Qt::LeftButton, {2, 9});
    EXPECT_EQ(main().pos(), window + QPoint(-3, 4));
    EXPECT_EQ(installer_->first_preview().pos(), preview);
    // Moving without the button held moves nothing.
    move_over("Label_mode_name", Qt::NoButton, {40, 40});
    EXPECT_EQ(main().pos(), window + QPoint(-3, 4));
}

// ---------------------------------------------------------------------------------------------
// Shape

TEST_F(MainWindow, TheColourKeyIsCutOutOfTheWindow) {
    TestPackage package;
    package.screenshots = {{"jpg", "x"}};
    start_in(0, package);
    main().update_mask();
    const QRegion mask = main().mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));      // rounded corner of the body
    EXPECT_FALSE(mask.contains(QPoint(962, 300)));  // right of the strip
    EXPECT_TRUE(mask.contains(QPoint(400, 300)));
    EXPECT_TRUE(mask.contains(QPoint(880, 300)));
    EXPECT_TRUE(mask.contains(QPoint(5, 590)));     // the flag
    // Pixels of the key's grey in a picture or a text are no holes: only the backgrounds shape
    // the window.
    QImage grey(204, 125, QImage::Format_RGB32);
    grey.fill(skin::KEY_COLOUR);
    control<ui::Picture>("Image_zam_model")->set_picture(grey);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main().mask().contains(control<QWidget>("Image_zam_model")->geometry().center()));
}

// The shape is made from the two backgrounds alone. Rendered whole, the window shows the key at
// every point cut out (no control draws there), and at a kept point only where a control's own
// drawing happens to take the key's grey (an antialiased pixel of text, not a hole).
TEST_F(MainWindow, TheShapeMadeFromTheBackgroundsIsTheShapeOfTheWholeWindow) {
    TestPackage six;
    // Six empty PNG screenshots fill every screenshot slot.
    for (int i = 0; i < 6; ++i) six.screenshots.push_back({"png", std::string()});
    TestPackage uninstaller;
    uninstaller.mode = 2;
    TestPackage no_vehicle;
    no_vehicle.vehicle = "";
    const struct {
        const char* name;
        int language;
        TestPackage package;
    } cases[] = {{"six screenshots", 0, six}, {"no screenshots", 1, {}}, {"uninstaller", 1, uninstaller}, {"no vehicle", 0, no_vehicle}};
    // Renders the whole window and checks each pixel. Every cut point must show the key. A kept
    // point that shows the key must be covered by some control other than the two backgrounds. A
    // failed ASSERT leaves only this lambda.
    const auto expect_shape = [this] {
        const QRegion mask = main().mask();
        const QImage composed = main().grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QWidget* backgrounds[] = {control<QWidget>("Image1"), control<QWidget>("Image9")};
        int cut = 0;
        for (int y = 0; y < main().height(); ++y) {
            for (int x = 0; x < main().width(); ++x) {
                const bool key = composed.pixel(x, y) == skin::KEY_COLOUR;
                if (!mask.contains(QPoint(x, y))) {
                    ++cut;
                    ASSERT_TRUE(key) << x << "," << y;
                } else if (key) {
                    const QWidget* at = main().childAt(x, y);
                    ASSERT_TRUE(at != nullptr && at != backgrounds[0] && at != backgrounds[1]) << x << "," << y;
                }
            }
        }
        // At least one point must be cut, so an empty mask cannot pass.
        EXPECT_GT(cut, 0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installer_.reset();
        start_in(c.language, c.package);
        QCoreApplication::processEvents();
        expect_shape();
        // Whatever else shows, in either stage, keeps off the cut-out points.
        for (QWidget* control : main().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->geometry().left() < main().width()) control->show();
        }
        main().update_mask();
        expect_shape();
    }
}

// ---------------------------------------------------------------------------------------------
// Picture frame

TEST(PictureFrame, AFourToThreePictureInASquareGetsMarginsAboveAndBelow) {
    // The 4:3 picture gets a framed height of 85 in the 115 square, starting at y 55, which leaves
    // 15 pixels above and below. The 16 pieces surround that rectangle: a 4-wide left column at
    // 813 (817 − 4), a 6-wide right column at 932 (817 + 115), a 4-tall top band at 51 (55 − 4)
    // and a 6-tall bottom band at 140 (55 + 85).
    const skin::FramePlacement f = skin::place_frame({817, 40, 115, 115}, {640, 480});
    EXPECT_EQ(f.framed, (skin::PixelRect{817, 55, 115, 85}));
    const skin::PixelRect expected[16] = {
        {813, 51, 4, 4},  {817, 51, 6, 4},  {823, 51, 105, 4}, {928, 51, 4, 4},   {932, 51, 6, 4},   {813, 55, 4, 6},
        {932, 55, 6, 6},  {813, 61, 4, 75}, {932, 61, 6, 74},  {813, 136, 4, 4},  {932, 135, 6, 5},  {813, 140, 4, 6},
        {817, 140, 6, 6}, {823, 140, 105, 6}, {928, 140, 4, 6}, {932, 140, 6, 6}};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(f.pieces[static_cast<std::size_t>(k)], expected[k]) << "piece " << k + 1;
}

TEST(PictureFrame, TheMarginFollowsTheAspectRatio) {
    // A picture with the control's own aspect ratio fills it whole.
    EXPECT_EQ(skin::place_frame({0, 0, 115, 115}, {50, 50}).framed, (skin::PixelRect{0, 0, 115, 115}));
    // The control's own aspect ratio, where a floating-point margin would round up to one pixel.
    EXPECT_EQ(skin::place_frame({4, 4, 800, 600}, {1024, 768}).framed, (skin::PixelRect{4, 4, 800, 600}));
    EXPECT_EQ(skin::place_frame({0, 0, 3, 13}, {6, 26}).framed, (skin::PixelRect{0, 0, 3, 13}));
    // A portrait picture is narrowed instead: width 57, centred as 10 + (115 − 57) / 2 = 39.
    EXPECT_EQ(skin::place_frame({10, 20, 115, 115}, {300, 600}).framed, (skin::PixelRect{39, 20, 57, 115}));
    // A picture of zero width gives an empty rectangle.
    EXPECT_EQ(skin::place_frame({0, 0, 115, 115}, {0, 10}).framed, skin::PixelRect{});
}

TEST(PictureFrame, TemplatesCarryTheBandProfilesInTheirAlpha) {
    // Reads the alpha of the first row when across is true, otherwise the first column, to compare
    // band profiles.
    const auto alphas = [](const QImage& image, bool across) {
        std::vector<int> out;
        const int n = across ? image.width() : image.height();
        for (int i = 0; i < n; ++i) out.push_back(qAlpha(across ? image.pixel(i, 0) : image.pixel(0, i)));
        return out;
    };
    EXPECT_EQ(alphas(canvas::to_qimage(skin::frame_template(3)), false), (std::vector<int>{29, 61, 100, 131}));
    EXPECT_EQ(alphas(canvas::to_qimage(skin::frame_template(8)), true), (std::vector<int>{28, 60, 99, 130}));
    // Templates 3 and 8 rise in alpha along their band, 9 and 14 fall, and 16 is a black 6 by 6
    // corner running from alpha 115 down to 1.
    EXPECT_EQ(alphas(canvas::to_qimage(skin::frame_template(9)), true), (std::vector<int>{151, 137, 113, 74, 38, 16}));
    EXPECT_EQ(alphas(canvas::to_qimage(skin::frame_template(14)), false), (std::vector<int>{150, 137, 111, 73, 37, 15}));
    const QImage corner = canvas::to_qimage(skin::frame_template(16));
    EXPECT_EQ(corner.size(), QSize(6, 6));
    EXPECT_EQ(qAlpha(corner.pixel(0, 0)), 115);
    EXPECT_EQ(qAlpha(corner.pixel(5, 5)), 1);
    EXPECT_EQ(qRed(corner.pixel(0, 0)) + qGreen(corner.pixel(0, 0)) + qBlue(corner.pixel(0, 0)), 0);
}

TEST_F(MainWindow, SetShadowPlacesTheSlotsPiecesAroundAThumbnail) {
    TestPackage package;
    package.screenshots = {{"jpg", "x"}};
    start_in(0, package);
    auto* thumb = control<Picture>("Image_thumb1");
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::red);
    thumb->set_picture(picture);
    // The thumbnail's geometry and the 640 by 480 picture are those of the first PictureFrame
    // test, so the pieces named shadow0_<piece> land on the same rectangles and carry the matching
    // templates.
    main().set_shadow(*main().control<window::Picture>("Image_thumb1"), 0);
    auto* top = control<Picture>("shadow0_3");
    EXPECT_EQ(top->geometry(), QRect(823, 51, 105, 4));
    EXPECT_EQ(top->picture(), canvas::to_qimage(skin::frame_template(3)));
    EXPECT_EQ(control<Picture>("shadow0_16")->geometry(), QRect(932, 140, 6, 6));
}

TEST_F(MainWindow, TheStubIsTheStrippedProgramPaddedToThePackageOffset) {
    // The stub's length equals the package offset, so data appended after it starts exactly there.
    // It begins with the ELF magic.
    const std::string stub = read_file(VETROLET_STUB_FILE);
    EXPECT_EQ(stub.size(), static_cast<std::size_t>(VETROLET_PACKAGE_OFFSET));
    EXPECT_EQ(stub.substr(0, 4), "\x7f" "ELF");
    // The build's offset must agree with the program's own PACKAGE_OFFSET constant.
    EXPECT_EQ(VETROLET_PACKAGE_OFFSET, PACKAGE_OFFSET);
}

// ---------------------------------------------------------------------------------------------
// Names that fit, and what lies over what

TEST_F(MainWindow, EveryVehicleNameStandsWhollyInsideItsLabelAboveTheChangeButton) {
    start_in(1);
    auto* name = control<Label>("Label_model_name");
    const QRect change = control<QWidget>("Image_button_change")->geometry();
    const int design_size = ui::design_font("Arial", 18, true).pixelSize();
    EXPECT_EQ(name->font().pixelSize(), design_size);
    // For every catalogue name, the text must fit its label, the label must keep clear of the
    // change button, and the font may shrink, but not below 11, or below 8 once the text wraps.
    for (const VehicleEntry& row : vehicle_catalogue()) {
        SCOPED_TRACE(row.display_name);
        main().change_model(row.display_name);
        EXPECT_TRUE(name->rect().contains(name->text_rect())) << name->text_rect().x() << "," << name->text_rect().width();
        EXPECT_FALSE(name->geometry().intersects(change));
        EXPECT_GE(name->font().pixelSize(), name->word_wrap() ? 8 : 11);
    }
    // A name that fits takes the design's font again.
    main().change_model("Admiral");
    EXPECT_EQ(name->font().pixelSize(), design_size);
    EXPECT_FALSE(name->word_wrap());
}

TEST_F(MainWindow, TheModNameNeverRunsOverTheVehiclesPicture) {
    for (const char* mod_name : {"Bullet GT", "Admiral Classic 1.0", "Admiral Classic with chrome wheels and a lowered body 2.5"}) {
        SCOPED_TRACE(mod_name);
        TestPackage package;
        package.mod_name = mod_name;
        start_in(1, package);
        auto* name = control<Label>("Label_mode_name");
        const QRect picture = control<QWidget>("Image_zam_model")->geometry();
        // What shows of the name: its text, cut at its label.
        const QRect text = name->text_rect().intersected(name->rect()).translated(name->pos());
        EXPECT_FALSE(text.intersects(picture)) << text.bottom() << " " << text.right();
        // The name either fits wholly or carries its full text as the tooltip.
        EXPECT_TRUE(name->rect().contains(name->text_rect()) || name->toolTip() == QString::fromUtf8(mod_name));
        installer_.reset();
    }
    // A short name keeps the design's place and font.
    TestPackage package;
    package.mod_name = "Bullet GT";
    start_in(1, package);
    EXPECT_EQ(control<Label>("Label_mode_name")->geometry(), QRect(292, 16, 297, 18));
}

TEST_F(MainWindow, TheFlagHidesWhileAPreviewLiesOverTheWindow) {
    TestPackage package;
    package.screenshots = {{"png", picture_bytes({10, 20}, QColor(200, 0, 0), "PNG")}};
    start_in(0, package);
    ui::QtPreviewForm& preview = installer_->second_preview();
    EXPECT_TRUE(shown("flag_ru"));
    // Pressing the thumbnail opens the second preview over the window, which hides the flag.
    press("Image_thumb1");
    ASSERT_TRUE(preview.isVisible());
    EXPECT_FALSE(shown("flag_ru"));
    // Closed with its button, it fades out; the flag comes back when it is gone.
    press("Image_close_ru", &preview);
    // Drives the preview's fade timer by hand, at most 40 ticks, until its interval reads 0.
    for (int tick = 0; tick < 40 && main().findChild<ui::Timer*>("Timer_center2")->interval() != 0; ++tick) {
        main().strip().SetTransparent_center2();
    }
    EXPECT_FALSE(preview.isVisible());
    EXPECT_TRUE(shown("flag_ru"));
    // The language is Russian, so the English flag stays hidden when the flag comes back.
    EXPECT_FALSE(shown("flag_en"));
}

TEST_F(MainWindow, TheWindowAndTheLanguageChooserStandInTheMiddleOfTheDesktop) {
    start();
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* window : {static_cast<QWidget*>(&main()), static_cast<QWidget*>(&installer_->language_form())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        const QRect place = window->geometry();
        // The gaps on opposite sides may differ by one pixel, which allows for an odd number of
        // spare pixels.
        EXPECT_LE(std::abs((place.left() - desk.left()) - (desk.right() - place.right())), 1);
        EXPECT_LE(std::abs((place.top() - desk.top()) - (desk.bottom() - place.bottom())), 1);
    }
}

}  // namespace
}  // namespace vetrolet::test
