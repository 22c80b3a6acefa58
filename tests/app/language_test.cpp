/*
 * Tests the language table and how the chosen language reaches the installer's windows. The table
 * tests call the lookup functions directly. The fixture tests start the installer through AppTest,
 * work the language chooser by calling its controls' click handlers, and read the choice back from
 * the settings store and from captions, pictures and tab texts. A stored language value decides at
 * start whether the chooser shows at all. The flag on the main window reopens the chooser, and
 * closing the chooser ends the program with status zero.
 */
#include "app_fixture.h"

#include "platform/cp1251.h"
#include "ui/controls.h"
#include "ui/qt_chooser_form.h"
#include "ui/qt_language_form.h"
#include "ui/qt_preview_form.h"
#include "ui/qt_text.h"
#include "window_logic/language_table.h"
#include "window_logic/problem_texts.h"

#include <QTabWidget>

#include <set>
#include <string>

namespace vetrolet::test {
namespace {

using ui::Label;
using ui::Picture;

class Languages : public AppTest {
protected:
    // Reaches the chooser form of the running installer, so start() must have run before this or
    // any helper that uses it.
    ui::QtLanguageForm& chooser() { return installer_->language_form(); }
    // Calls the named control's click handler directly instead of sending a mouse event. Because
    // this helper returns void, a failed ASSERT only leaves the helper; the calling test goes on.
    void click(const char* name) {
        auto* c = chooser().findChild<ui::Control*>(name);
        ASSERT_NE(c, nullptr) << name;
        ASSERT_TRUE(c->events.on_click) << name;
        c->events.on_click(c);
    }
    // Reads the stored language back through the settings key. The tests below expect "0" after
    // choosing Russian and "1" after choosing English.
    std::string stored() { return settings_.open(SETTINGS_KEY, false)->read_string(LANGUAGE_VALUE); }
};

TEST(LanguageTable, HoldsBothLanguagesWithTheSiteInItsToolbarPage) {
    // Language 0 is the Russian column and 1 the English one. Entry 16 holds a different page for
    // each language.
    EXPECT_EQ(ui::language_text(0, 1), "Выберите папку с установленной игрой GTA SA");
    EXPECT_EQ(ui::language_text(1, 11), "Selected folder does not contain the game GTA San Andreas!\n"
                                        "Make sure that the installation path is correct.");
    EXPECT_EQ(ui::language_text(0, 16), "http://www.vetrolet.ru/toolbar.html");
    EXPECT_EQ(ui::language_text(1, 16), "http://www.vetrolet.ru/toolbar_en.html");
    EXPECT_EQ(ui::language_text(1, 22), "Others");
    // A language index past the table, or a text index equal to LANGUAGE_TEXT_COUNT, yields an
    // empty text instead of failing.
    EXPECT_TRUE(ui::language_text(2, 0).empty());
    EXPECT_TRUE(ui::language_text(0, ui::LANGUAGE_TEXT_COUNT).empty());
    for (int n = 0; n < ui::LANGUAGE_TEXT_COUNT; ++n) {
        for (int lang = 0; lang < 2; ++lang) {
            // Every entry fits its 255-byte field of the Windows-1251 table.
            EXPECT_LT(utf8_to_cp1251(ui::language_text(lang, n)).value().size(), 255u);
        }
    }
}

// Collects each per-language attribute into a set. After the loop, a set with fewer than
// LANGUAGE_COUNT entries shows that two languages share a code, name, settings value, chooser row
// or flag.
TEST(LanguageTable, EveryLanguageHasEveryTextCaptionFlagAndSettingsValueOfItsOwn) {
    std::set<std::string_view> codes, names, values;
    std::set<int> chooser_rows;
    std::set<skin::Flag> flags;
    for (int lang = 0; lang < ui::LANGUAGE_COUNT; ++lang) {
        const ui::Language& row = ui::languages()[static_cast<std::size_t>(lang)];
        SCOPED_TRACE(std::string(row.code));
        // language_row must point into the very table that languages() returns.
        EXPECT_EQ(ui::language_row(lang), &row);
        codes.insert(row.code);
        names.insert(row.name);
        values.insert(row.settings_value);
        chooser_rows.insert(row.chooser_row);
        flags.insert(row.flag);
        // Each settings value must map back to its own index, so storing and reading a choice
        // round-trips.
        EXPECT_EQ(ui::language_of_settings_value(row.settings_value), lang);
        EXPECT_TRUE(row.toolbar_blob == 0 || row.toolbar_blob == 1);
        for (int n = 0; n < ui::LANGUAGE_TEXT_COUNT; ++n) EXPECT_FALSE(ui::language_text(lang, n).empty()) << n;
        for (int b = 0; b < ui::BUTTON_CAPTION_COUNT; ++b) {
            EXPECT_FALSE(ui::button_caption(row, static_cast<skin::Button>(b)).empty()) << b;
        }
        // Every problem has its text, with the file and the detail on their lines.
        const auto problem = [](int kind, std::filesystem::path file, std::string detail) {
            InstallProblem p{};
            p.kind = static_cast<InstallProblemKind>(kind);
            p.file = std::move(file);
            p.vehicle = "Admiral";
            p.detail = std::move(detail);
            return p;
        };
        // Kind -1 names no problem and gets the fallback text. Every real kind's first line must
        // differ from it, which shows that each kind has wording of its own.
        const QString unknown = ui::qt_text(ui::problem_text(lang, problem(-1, {}, {})));
        // Kinds are walked from 0 up to NotEnoughSpace, the last kind the loop covers.
        for (int kind = 0; kind <= static_cast<int>(InstallProblemKind::NotEnoughSpace); ++kind) {
            const QString text = ui::qt_text(ui::problem_text(lang, problem(kind, "/game/file", "why")));
            EXPECT_TRUE(text.contains("/game/file")) << kind;
            // The detail is appended after ": " at the end of the text.
            EXPECT_TRUE(text.endsWith(": why")) << kind;
            EXPECT_NE(text.section('\n', 0, 0), unknown) << kind;
        }
        EXPECT_FALSE(ui::folder_charset_text(lang).empty());
    }
    for (const auto& distinct : {codes.size(), names.size(), values.size(), chooser_rows.size(), flags.size()}) {
        EXPECT_EQ(distinct, static_cast<std::size_t>(ui::LANGUAGE_COUNT));
    }
    EXPECT_EQ(*chooser_rows.rbegin(), ui::LANGUAGE_COUNT - 1);
    EXPECT_EQ(ui::language_row(ui::LANGUAGE_COUNT), nullptr);
    EXPECT_EQ(ui::language_of_settings_value("2"), std::nullopt);
}

// For each language: choose it from the chooser, check every translated caption, button picture,
// flag, preview close button and tab text, then click the flag to return to the chooser.
TEST_F(Languages, EachLanguageShowsAllItsTextsButtonsAndFlagInEveryWindow) {
    start();
    for (int lang = 0; lang < ui::LANGUAGE_COUNT; ++lang) {
        const ui::Language& row = ui::languages()[static_cast<std::size_t>(lang)];
        const std::string code(row.code);
        SCOPED_TRACE(code);
        // The chooser's row of the language chooses it.
        const std::string row_number = std::to_string(row.chooser_row + 1);
        EXPECT_EQ(chooser().findChild<Label*>(QString::fromStdString("Label" + row_number))->caption(),
                  QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
        click(("Image" + row_number).c_str());
        EXPECT_EQ(main().language_index(), lang);
        // Each main-window label is paired with the text index whose translation it must show.
        for (auto [name, n] : {std::pair{"Label16", ui::text::Replaces}, {"Label1", ui::text::ChooseFolder}, {"Label9", ui::text::Author},
                               {"Label4", ui::text::Uploader}, {"Label3", ui::text::Converter}, {"Label11", ui::text::Site},
                               {"Label2", ui::text::InstallDone}, {"LabelToolbar", ui::text::ToolbarOffer},
                               {"Label_about_toolbar", ui::text::MoreInfo}, {"LabelFavorites", ui::text::FavoritesOffer},
                               {"LabelDesktop", ui::text::DesktopOffer}, {"Label_button_change", ui::text::Change}}) {
            EXPECT_EQ(control<Label>(name)->caption(), ui::qt_text(ui::language_text(lang, n))) << name;
            EXPECT_FALSE(control<Label>(name)->caption().isEmpty()) << name;
        }
        // Each button has a plain picture that must show, and a hover picture named with a 2 that
        // need not show but must already hold its image.
        for (const char* pair : {"exit", "browse", "install"}) {
            EXPECT_TRUE(shown(("Image_" + std::string(pair) + "_" + code).c_str())) << pair;
            EXPECT_TRUE(main().findChild<Picture*>(QString::fromStdString("Image_" + std::string(pair) + "2_" + code))->has_picture());
        }
        EXPECT_TRUE(shown(("flag_" + code).c_str()));
        EXPECT_EQ(control<QWidget>(("flag_" + code).c_str())->toolTip(), ui::qt_text(ui::language_text(lang, ui::text::ChangeLanguageTip)));
        // Each preview window has a close button for every language; the one for the current
        // language must be visible and carry the language's code in its name.
        for (ui::QtPreviewForm* preview : {&installer_->first_preview(), &installer_->second_preview()}) {
            const QWidget* close_plain = ui::QtPreviewForm::widget_of(*preview->close_plain(lang));
            ASSERT_NE(close_plain, nullptr);
            EXPECT_FALSE(close_plain->isHidden());
            EXPECT_EQ(close_plain->objectName(), QString::fromStdString("Image_close_" + code));
        }
        const auto* tabs = installer_->chooser(5).findChild<QTabWidget*>("PageControl1");
        ASSERT_NE(tabs, nullptr);
        for (int tab = 0; tab < forms::TAB_COUNT; ++tab) {
            // Tab texts are consecutive table entries starting at FirstTab, one per tab in order.
            EXPECT_EQ(tabs->tabText(tab), ui::qt_text(ui::language_text(lang, ui::text::FirstTab + tab)));
        }
        // Back to the chooser for the next language.
        auto* flag = control<ui::Control>(("flag_" + code).c_str());
        flag->events.on_click(flag);
        EXPECT_TRUE(chooser().isVisible());
    }
}

// With nothing stored, only the chooser shows at start. Choosing English stores "1", hides the
// chooser, and shows the main window fading in.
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
    // No exit status is recorded, so making a choice does not end the program.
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

// With "1" stored, the chooser is skipped and the English texts are applied at once. The model
// chooser's window title is still asserted in Russian.
TEST_F(Languages, AStoredLanguageIsAppliedWithoutAsking) {
    store_language("1");
    start();
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().language_index(), 1);
    EXPECT_EQ(main().findChild<ui::Timer*>("Timer1")->interval(), 25);
    EXPECT_EQ(control<Label>("Label16")->caption(), "Replaces:");
    EXPECT_EQ(control<Label>("Label_button_change")->caption(), "change");
    const auto* tabs = installer_->chooser(5).findChild<QTabWidget*>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    const char* captions[] = {"All", "Passenger cars", "Trucks and minivans", "Jeeps", "Others"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(installer_->chooser(5).windowTitle(), QStringLiteral("Выберите модель"));
}

// A stored value that names no language of the table asks again instead of ending the program.
TEST_F(Languages, AStoredValueThatIsNoLanguageAsksAgain) {
    // Each value must be rejected: out of range, negative, not a number, empty, with a trailing
    // space, hexadecimal, and too large for a 32-bit int.
    for (const char* value : {"2", "-1", "x", "", "1 ", "0x1", "99999999999"}) {
        SCOPED_TRACE(value);
        store_language(value);
        start();
        EXPECT_TRUE(chooser().isVisible());
        EXPECT_FALSE(main().isVisible());
        EXPECT_TRUE(exits_.empty());
        // Label2 picks Russian, so the stored value becomes "0".
        click("Label2");
        EXPECT_EQ(stored(), "0");
        EXPECT_TRUE(main().isVisible());
        // Destroying the installer lets the next value start from a fresh one.
        installer_.reset();
    }
    // None of these values raises a message.
    EXPECT_TRUE(messages_.empty());
}

TEST_F(Languages, EveryChangeLeavesExactlyOneFlagAndNeverTheOthers) {
    store_language("0");
    start();
    // Switching back and forth must hide the previous flag each time, and flags for the other
    // codes must never show.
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
    // State 2 is the stage whose only own button is Finish. A language chosen from the flag must
    // swap the finish pictures to the new language and leave install and browse hidden.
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

// Closing the chooser reopened from the flag ends with status 0 and leaves fade_step at 16, the
// fade-in value. So no fade-out is started, unlike the exit button, which sets -16.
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
