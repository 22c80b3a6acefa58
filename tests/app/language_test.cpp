#include "app_fixture.h"

#include "ui/chooser_forms.h"
#include "ui/controls.h"
#include "platform/cp1251.h"
#include "ui/language_table.h"

#include <QTabWidget>

namespace vetrolet::test {
namespace {

using ui::Label;
using ui::Picture;

class Languages : public AppTest {
protected:
    ui::TFormLanguage& chooser() { return installer_->language_form(); }
    void click(const char* name) {
        auto* c = chooser().findChild<ui::Control*>(name);
        ASSERT_NE(c, nullptr) << name;
        ASSERT_TRUE(c->events.on_click) << name;
        c->events.on_click(c);
    }
    std::string stored() { return settings_.open(SETTINGS_KEY, false)->read_string(LANGUAGE_VALUE); }
};

TEST(LanguageTable, HoldsBothLanguagesWithTheSiteInItsToolbarPage) {
    EXPECT_EQ(ui::language_text(0, 1), QStringLiteral("Выберите папку с установленной игрой GTA SA"));
    EXPECT_EQ(ui::language_text(1, 11), "Selected folder does not contain the game GTA San Andreas!\n"
                                        "Make sure that the installation path is correct.");
    EXPECT_EQ(ui::language_text(0, 16), "http://www.vetrolet.ru/toolbar.html");
    EXPECT_EQ(ui::language_text(1, 16), "http://www.vetrolet.ru/toolbar_en.html");
    EXPECT_EQ(ui::language_text(1, 22), "Others");
    EXPECT_TRUE(ui::language_text(2, 0).isEmpty());
    EXPECT_TRUE(ui::language_text(0, ui::LANGUAGE_TEXT_COUNT).isEmpty());
    for (int n = 0; n < ui::LANGUAGE_TEXT_COUNT; ++n) {
        for (int lang = 0; lang < 2; ++lang) {
            // Every entry fits its 255-byte field of the Windows-1251 table.
            EXPECT_LT(utf8_to_cp1251(ui::language_text(lang, n).toStdString()).value().size(), 255u);
        }
    }
}

TEST_F(Languages, TheFirstStartAsksAndChoosingEnglishStoresAndShowsIt) {
    start();
    EXPECT_TRUE(chooser().isVisible());
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(main().shown_on_start());

    click("Label1");
    EXPECT_EQ(stored(), "1");
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().language_index(), 1);
    EXPECT_EQ(control<Label>("Label1")->caption(), "Select folder with game GTA San Andreas");
    EXPECT_TRUE(shown("Image_install_en"));
    EXPECT_FALSE(shown("Image_install_ru"));
    // It fades in from the first opacity.
    EXPECT_EQ(main().fade_opacity(), 15);
    EXPECT_EQ(main().findChild<ui::Timer*>("Timer1")->interval(), 25);
    EXPECT_TRUE(main().layered());
    EXPECT_TRUE(exits_.empty());
}

TEST_F(Languages, TheRussianFlagChoosesRussian) {
    start();
    click("Image2");
    EXPECT_EQ(stored(), "0");
    EXPECT_EQ(main().language_index(), 0);
    EXPECT_EQ(control<Label>("Label9")->caption(), QStringLiteral("Автор:"));
}

TEST_F(Languages, ClosingTheChooserEndsTheProgramWithStatusZero) {
    start();
    chooser().close();
    EXPECT_EQ(exits_, std::vector<int>{0});
}

TEST_F(Languages, AStoredLanguageIsAppliedWithoutAsking) {
    store_language("1");
    start();
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().language_index(), 1);
    EXPECT_EQ(main().findChild<ui::Timer*>("Timer1")->interval(), 25);
    EXPECT_EQ(control<Label>("Label16")->caption(), "Replaces:");
    EXPECT_EQ(control<Label>("Label_button_change")->caption(), "change");
    QTabWidget* tabs = installer_->chooser(5).page_control();
    const char* captions[] = {"All", "Passenger cars", "Trucks and minivans", "Jeeps", "Others"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(installer_->chooser(5).windowTitle(), QStringLiteral("Выберите модель"));
}

// A stored value that names no language of the table asks again instead of ending the program.
TEST_F(Languages, AStoredValueThatIsNoLanguageAsksAgain) {
    for (const char* value : {"2", "-1", "x", "", "1 ", "0x1", "99999999999"}) {
        SCOPED_TRACE(value);
        store_language(value);
        start();
        EXPECT_TRUE(chooser().isVisible());
        EXPECT_FALSE(main().isVisible());
        EXPECT_TRUE(exits_.empty());
        click("Label2");
        EXPECT_EQ(stored(), "0");
        EXPECT_TRUE(main().isVisible());
        installer_.reset();
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(Languages, EveryChangeLeavesExactlyOneFlagAndNeverTheOthers) {
    store_language("0");
    start();
    for (int language : {0, 1, 0}) {
        main().change_language(language);
        EXPECT_EQ(shown("flag_ru"), language == 0);
        EXPECT_EQ(shown("flag_en"), language == 1);
        for (const char* name : {"flag_fr", "flag_it", "flag_de"}) EXPECT_FALSE(shown(name)) << name;
    }
}

TEST_F(Languages, AFlagReopensTheChooserAndAChoiceAppliesToTheFinishedWindow) {
    store_language("0");
    start();
    main().set_window_state(2);
    auto* flag = control<Picture>("flag_ru");
    flag->events.on_click(flag);
    EXPECT_TRUE(chooser().isVisible());
    click("Label1");
    EXPECT_EQ(stored(), "1");
    EXPECT_TRUE(shown("Image_finish_en"));
    EXPECT_TRUE(shown("Image_finish2_en"));
    EXPECT_FALSE(shown("Image_install_en"));
    EXPECT_FALSE(shown("Image_browse_en"));
    EXPECT_FALSE(shown("Image_finish_ru"));
}

TEST_F(Languages, ClosingTheChooserOpenedFromTheFlagEndsWithoutFading) {
    store_language("1");
    start();
    auto* flag = control<Picture>("flag_en");
    flag->events.on_click(flag);
    chooser().close();
    EXPECT_EQ(exits_, std::vector<int>{0});
    EXPECT_EQ(main().fade_step(), 16);
}

}  // namespace
}  // namespace vetrolet::test
