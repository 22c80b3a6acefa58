#include "app_fixture.h"

#include "game/img_archive.h"
#include "install/installed_mods.h"
#include "install/killed_run.h"
#include "install/mod_fixture.h"
#include "platform/game_finder.h"
#include "platform/temp_folder.h"
#include "support/run_tool.h"
#include "ui/qt_chooser_form.h"
#include "ui/controls.h"
#include "ui/qt_text.h"
#include "window_logic/install_flow.h"
#include "window_logic/language_table.h"
#include "window_logic/problem_texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

namespace vetrolet::test {
namespace {

namespace fs = std::filesystem;
using app::TForm1;

const std::string SHORTCUT_BYTES = "[InternetShortcut]\r\nURL=http://www.vetrolet.ru/index.php";
const std::string DESKTOP_LINK_BYTES = "[Desktop Entry]\nType=Link\nName=Vetrolet\nURL=http://www.vetrolet.ru/index.php\nIcon=text-html\n";

class InstallFlow : public AppTest {
protected:
    // A Steam copy and a Wine copy of the game in the test home, and how the field shows each.
    struct TwoGames {
        fs::path steam, wine;
        QString steam_text, wine_text;
    };
    TwoGames make_two_games() const {
        TwoGames g{folder_ / "home/.steam/steam/steamapps/common/Grand Theft Auto San Andreas",
                   fs::path(std::getenv("WINEPREFIX")) / "drive_c/Program Files/Rockstar Games/GTA San Andreas", {}, {}};
        make_game_folder(g.steam);
        make_game_folder(g.wine);
        g.steam_text = QString::fromStdString(fs::canonical(g.steam).string());
        g.wine_text = "C:\\Program Files\\Rockstar Games\\GTA San Andreas";
        return g;
    }
    // The Admiral mod's installer, started in `language`.
    void start_mod(int language) {
        make_game_folder(game_);
        write_file(installer_file_, installer(admiral_package()));
        store_language(std::to_string(language));
        start_file(installer_file_);
    }
    // A mod without content, in a game folder that holds only an empty archive.
    void start_empty_mod(int language, const TestPackage& package = {}) {
        write_file(game_ / "models" / "gta3.img", img_archive({}));
        store_language(std::to_string(language));
        start(package);
    }
    void type_folder(const QString& text) {
        auto* edit = control<QLineEdit>("Edit1");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        // Key by key, with the text each key gives, as a keyboard of any layout types it.
        for (const QChar ch : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &key);
        }
        ASSERT_EQ(edit->text(), text);
    }
    QString lang(int language) { return language == 0 ? "ru" : "en"; }
    // Presses the install (or delete) button of `language`.
    void press_install(int language, const char* button = "install") {
        const QString plain = QStringLiteral("Image_%1_%2").arg(button, lang(language));
        EXPECT_EQ(press(plain.toUtf8().constData()), QStringLiteral("Image_%1%2_%3").arg(button, "2", lang(language)));
    }
    std::optional<std::string> stored_folder() {
        auto key = settings_.open(SETTINGS_KEY, false);
        if (!key || !key->value_exists(GAME_FOLDER_VALUE)) return std::nullopt;
        return key->read_string(GAME_FOLDER_VALUE);
    }
    // The names of the files that differ between two trees.
    static std::vector<std::string> differences(const std::map<std::string, std::string>& a,
                                                const std::map<std::string, std::string>& b) {
        std::vector<std::string> names;
        for (const auto& [name, content] : a) {
            if (auto it = b.find(name); it == b.end() || it->second != content) names.push_back(name);
        }
        for (const auto& [name, content] : b) {
            if (!a.contains(name)) names.push_back(name);
        }
        return names;
    }
    // The window's install and the tool's, into two game folders of one home: the same files, and
    // the same record of installed mods but for the menu entries, which tell the two folders apart.
    static void expect_same_install(const fs::path& window_game, const fs::path& tool_game) {
        auto window_files = tree(window_game);
        auto tool_files = tree(tool_game);
        window_files.erase("Vetrolet/installed");
        tool_files.erase("Vetrolet/installed");
        EXPECT_EQ(differences(window_files, tool_files), std::vector<std::string>{});
        InstalledMods window_record = InstalledMods::read(window_game / "Vetrolet");
        InstalledMods tool_record = InstalledMods::read(tool_game / "Vetrolet");
        for (InstalledMods* record : {&window_record, &tool_record}) {
            for (InstalledMod& m : record->mods) m.menu_entry.clear();
        }
        EXPECT_EQ(window_record.mods, tool_record.mods);
    }
    // Everything below the game folder but the uninstaller's folder.
    std::map<std::string, std::string> game_files(const fs::path& game) {
        std::map<std::string, std::string> files = tree(game);
        std::erase_if(files, [](const auto& item) { return item.first.rfind("Vetrolet", 0) == 0; });
        return files;
    }

    // The game after the mod's removal: as `before`, the entry and the file that the mod took out
    // too, but for the file it made to stay and the archive's layout, which keeps each entry's
    // bytes.
    void expect_removed(const fs::path& game, std::map<std::string, std::string> expected) {
        expected["text"] = expected["text/new"] = "<folder>";
        expected["text/new/deep.txt"] = "DEEP";
        auto after = game_files(game);
        EXPECT_EQ(test::entries_by_name(img_entries(after["models/gta3.img"])),
                  test::entries_by_name(img_entries(expected["models/gta3.img"])));
        after.erase("models/gta3.img");
        expected.erase("models/gta3.img");
        EXPECT_EQ(differences(after, expected), std::vector<std::string>{});
    }

    // The first stage, usable: the folder row, the install or delete button, the change button.
    void expect_first_stage(int language, const char* button = "install") {
        EXPECT_EQ(main().window_state(), 1);
        for (const QString& name : {QString("Edit1"), QString("Image2"), QString("Label1"),
                                    QStringLiteral("Image_browse2_%1").arg(lang(language)),
                                    QStringLiteral("Image_%1%2_%3").arg(button, "2", lang(language))}) {
            auto* w = control<QWidget>(name.toUtf8().constData());
            EXPECT_TRUE(!w->isHidden() && w->isEnabled()) << name.toStdString();
        }
        // An uninstaller restores over its own vehicle and has no change button.
        EXPECT_EQ(shown("Label_button_change"), main().package_mode() == 1);
        EXPECT_TRUE(control<ui::Control>(QStringLiteral("Image_browse2_%1").arg(lang(language)).toUtf8().constData())->events.on_click);
        for (const char* name : {"Label2", "CheckBoxToolbar", "LabelFavorites", "Image_finish2_ru", "Image_finish2_en"}) {
            EXPECT_FALSE(shown(name)) << name;
        }
    }

    // The finished stage: the offers and the finish button, no folder row.
    void expect_finished_stage(int language) {
        EXPECT_EQ(main().window_state(), 2);
        for (const char* name : {"Edit1", "Image2", "Label1", "Label_button_change", "Image_button_change",
                                 "Image_button_change2", "Image_install_ru", "Image_install2_ru", "Image_install_en",
                                 "Image_install2_en", "Image_delete_ru", "Image_delete2_ru", "Image_browse_ru",
                                 "Image_browse2_ru", "Image_browse_en", "Image_browse2_en"}) {
            EXPECT_FALSE(shown(name)) << name;
        }
        for (const char* name : {"Label2", "LabelToolbar", "Label_about_toolbar", "CheckBoxToolbar", "LabelFavorites",
                                 "CheckBoxFavorites", "LabelDesktop", "CheckBoxDesktop"}) {
            EXPECT_TRUE(shown(name)) << name;
        }
        const QString finish = QStringLiteral("Image_finish%1_") + lang(language);
        EXPECT_TRUE(shown(finish.arg("2").toUtf8().constData()));
        EXPECT_FALSE(shown(finish.arg("").toUtf8().constData()));
        EXPECT_TRUE(main().hover_flag(TForm1::Finish));
        EXPECT_FALSE(main().hover_flag(TForm1::Install));
    }

    fs::path game_ = folder_ / "game";
    fs::path installer_file_ = folder_ / "mod_admiral.exe";
};

// ---------------------------------------------------------------------------------------------
// The folder checks

TEST_F(InstallFlow, AFolderThatFailsTheCheckShowsOnlyItsTextAndChangesNothing) {
    fs::create_directories(folder_ / "no game");
    const struct {
        int language;
        QString folder;
        int text;
    } cases[] = {
        {0, "", 10},
        {1, "", 10},
        {1, QString::fromStdString((folder_ / "no game").string()), 11},
        {0, "C:\\Games\\GTA SA", 11},
        {1, "D:\\", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        start_empty_mod(c.language);
        messages_.clear();
        const std::optional<std::string> stored = stored_folder();
        type_folder(c.folder);
        press_install(c.language);
        EXPECT_EQ(messages_, std::vector<QString>{ui::qt_text(ui::language_text(c.language, c.text))});
        EXPECT_EQ(stored_folder(), stored);
        expect_first_stage(c.language);
    }
}

TEST_F(InstallFlow, AFolderNameThatWindows1251CannotWriteIsRefusedInTheInterfaceLanguage) {
    start_empty_mod(1);
    type_folder(QString::fromStdString((folder_ / "ゲーム").string()));
    press_install(1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].startsWith("The path of the game folder")) << messages_[0].toStdString();
    expect_first_stage(1);
}

// ---------------------------------------------------------------------------------------------
// A whole install and removal through the buttons

TEST_F(InstallFlow, InstallsAsTheToolDoesAndItsUninstallerRestoresTheFolder) {
    start_mod(1);
    const auto before = game_files(game_);
    const fs::path tool_game = folder_ / "tool" / "game";
    fs::create_directories(tool_game.parent_path());
    fs::copy(game_, tool_game, fs::copy_options::recursive);

    std::vector<Qt::CursorShape> cursors;
    main().install_flow().set_before_change([&](std::string_view) {
        cursors.push_back(QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    const QString typed = QString::fromStdString(game_.string());
    type_folder(typed);
    press_install(1);
    EXPECT_EQ(messages_, std::vector<QString>{});
    expect_finished_stage(1);
    EXPECT_EQ(control<ui::Label>("Label2")->caption(), "Installation is successfully finished! Good game!");
    EXPECT_EQ(stored_folder(), typed.toStdString());
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(std::count(cursors.begin(), cursors.end(), Qt::WaitCursor), static_cast<long>(cursors.size()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const ToolResult tool = run_tool(VETROLET_PACK, {"install", installer_file_.string(), "--game", tool_game.string()});
    ASSERT_EQ(tool.status, 0) << tool.err;
    const fs::path uninstaller = game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe";
    ASSERT_TRUE(fs::exists(uninstaller));
    expect_same_install(game_, tool_game);
    EXPECT_NE(game_files(game_), before);

    // The uninstaller, started as the program, shows its delete button and restores the folder.
    start_file(uninstaller);
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), typed);
    expect_first_stage(1, "delete");
    press_install(1, "delete");
    EXPECT_EQ(messages_, std::vector<QString>{});
    expect_finished_stage(1);
    EXPECT_FALSE(shown("Image_delete2_en"));
    EXPECT_EQ(control<ui::Label>("Label2")->caption(), "Removal is successfully finished! Good game!");

    // The same as the tool's removal, byte for byte; and the game as it was.
    const ToolResult removed = run_tool(VETROLET_PACK, {"remove", (tool_game / "Vetrolet" / "Uninstall mod_admiral Admiral.exe").string(),
                                                        "--game", tool_game.string()});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(differences(tree(game_), tree(tool_game)), std::vector<std::string>{});
    expect_removed(game_, before);
}

// With two copies of the game, an uninstaller shows and removes from the one it lies in, not the
// one stored last or found first; one that lies elsewhere, and an installer, show the stored one.
TEST_F(InstallFlow, AnUninstallerShowsAndRemovesFromTheGameItLiesIn) {
    const TwoGames games = make_two_games();
    const fs::path& steam_game = games.steam;
    const fs::path& wine_game = games.wine;
    const QString& steam_text = games.steam_text;
    const QString& wine_text = games.wine_text;
    const std::vector<FoundGame> found = find_games();
    ASSERT_EQ(found.size(), 2u);
    ASSERT_EQ(found[0].field_text, steam_text.toStdString());
    ASSERT_EQ(found[1].field_text, wine_text.toStdString());
    const auto steam_before = tree(steam_game);
    const auto wine_before = game_files(wine_game);

    write_file(installer_file_, installer(admiral_package()));
    store_language("1");
    start_file(installer_file_);
    type_folder(wine_text);
    press_install(1);
    ASSERT_EQ(messages_, std::vector<QString>{});
    const fs::path uninstaller = wine_game / "Vetrolet" / "Uninstall mod_admiral Admiral.exe";
    ASSERT_TRUE(fs::exists(uninstaller));
    ASSERT_NE(game_files(wine_game), wine_before);

    const fs::path elsewhere = folder_ / "Uninstall mod_admiral Admiral.exe";
    fs::copy_file(uninstaller, elsewhere);
    const fs::path installer_in_game = wine_game / "Vetrolet" / "mod_admiral.exe";
    fs::copy_file(installer_file_, installer_in_game);
    const struct {
        const char* what;
        bool stored;  // the first game stored; else a first start, found first
        fs::path file;
        QString shown;
    } cases[] = {
        {"uninstaller, the other game stored", true, uninstaller, wine_text},
        {"uninstaller, first start", false, uninstaller, wine_text},
        {"uninstaller elsewhere", true, elsewhere, steam_text},
        {"uninstaller elsewhere, first start", false, elsewhere, steam_text},
        {"installer in the game's Vetrolet folder", true, installer_in_game, steam_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(settings_.file());
        store_language("1");
        if (c.stored) settings_.open(SETTINGS_KEY, true)->write_string(GAME_FOLDER_VALUE, steam_text.toStdString());
        start_file(c.file);
        EXPECT_EQ(control<QLineEdit>("Edit1")->text(), c.shown);
        // The first start stores its default as ever.
        EXPECT_EQ(stored_folder(), c.stored ? steam_text.toStdString() : std::string(DEFAULT_GAME_FOLDER));
    }
    fs::remove(installer_in_game);

    // Started over the stored first game, the delete button removes the mod from its own game.
    settings_.open(SETTINGS_KEY, true)->write_string(GAME_FOLDER_VALUE, steam_text.toStdString());
    start_file(uninstaller);
    ASSERT_EQ(control<QLineEdit>("Edit1")->text(), wine_text);
    press_install(1, "delete");
    EXPECT_EQ(messages_, std::vector<QString>{});
    expect_finished_stage(1);
    EXPECT_FALSE(fs::exists(uninstaller));
    expect_removed(wine_game, wine_before);
    EXPECT_EQ(differences(tree(steam_game), steam_before), std::vector<std::string>{});
}

// Two copies of the game on a first start: the field shows the first and offers both, each
// with its launcher; the second one picked from the list is the one installed into.
TEST_F(InstallFlow, TheOtherGameFoundIsPickedFromTheListAndInstalledInto) {
    const TwoGames games = make_two_games();
    const fs::path& steam_game = games.steam;
    const fs::path& wine_game = games.wine;
    const QString& steam_text = games.steam_text;
    const QString& wine_text = games.wine_text;
    const auto steam_before = tree(steam_game);
    write_file(installer_file_, installer(admiral_package()));
    store_language("1");
    start_file(installer_file_);
    QLineEdit* field = control<QLineEdit>("Edit1");
    ASSERT_EQ(field->text(), steam_text);

    QAction* arrow = field->findChild<QAction*>("other_games");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->toolTip(), "Other copies of the game on this computer");
    arrow->trigger();
    QMenu* list = field->findChild<QMenu*>("other_games_list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QStringList items;
    for (QAction* item : list->actions()) items << item->text();
    EXPECT_EQ(items, (QStringList{steam_text + "   (Steam)", wine_text + "   (Wine)"}));
    list->actions().at(1)->trigger();
    list->hide();
    EXPECT_EQ(field->text(), wine_text);

    press_install(1);
    ASSERT_EQ(messages_, std::vector<QString>{});
    EXPECT_TRUE(fs::exists(wine_game / "Vetrolet" / "Uninstall mod_admiral Admiral.exe"));
    EXPECT_EQ(differences(tree(steam_game), steam_before), std::vector<std::string>{});
}

// One copy of the game: nothing to choose, no arrow.
TEST_F(InstallFlow, OneGameFoundOffersNoList) {
    start_mod(1);
    EXPECT_EQ(control<QLineEdit>("Edit1")->findChild<QAction*>("other_games"), nullptr);
}

TEST_F(InstallFlow, AVehiclePickedInTheChooserIsTheOneInstalledOver) {
    start_mod(1);
    const fs::path tool_game = folder_ / "tool" / "game";
    fs::create_directories(tool_game.parent_path());
    fs::copy(game_, tool_game, fs::copy_options::recursive);

    // The change button opens the cars' window on the Admiral's tab; Alpha is picked there.
    press("Label_button_change");
    ui::QtChooserForm& cars = installer_->chooser(5);
    ASSERT_TRUE(cars.isVisible());
    QWidget* alpha = nullptr;
    for (const forms::ChooserForm::Tile& t : cars.tiles(cars.page_control()->current())) {
        if (t.display_name == "Alpha") alpha = ui::QtChooserForm::widget_of(*t.picture);
    }
    ASSERT_NE(alpha, nullptr);
    QTest::mouseClick(alpha, Qt::LeftButton, Qt::NoModifier, alpha->rect().center());
    EXPECT_EQ(control<ui::Label>("Label_model_name")->caption(), "Alpha");

    type_folder(QString::fromStdString(game_.string()));
    press_install(1);
    EXPECT_EQ(messages_, std::vector<QString>{});
    expect_finished_stage(1);
    EXPECT_TRUE(fs::exists(game_ / "Vetrolet" / "Uninstall mod_admiral Alpha.exe"));

    const ToolResult tool = run_tool(VETROLET_PACK, {"install", installer_file_.string(), "--game", tool_game.string(), "--vehicle", "Alpha"});
    ASSERT_EQ(tool.status, 0) << tool.err;
    expect_same_install(game_, tool_game);
}

// A run killed earlier in the folder is undone, or a removal killed in its archive work finished,
// before the install; the window says which in its language, and the install goes on.
TEST_F(InstallFlow, ARunKilledEarlierIsUndoneOrFinishedFirstAndSaidInTheInterfaceLanguage) {
    struct Case {
        const char* what;
        std::function<void()> kill;
        InstallProblemKind said;
        std::array<const char*, 2> opening;
    };
    const Case cases[] = {
        {"an install killed at its 12th change",
         [&] { ASSERT_EQ(run_dying_before(apply_request(installer_file_, game_, "Admiral"), 12), kDiedAtChange); },
         InstallProblemKind::UnfinishedInstallUndone,
         {"Прошлая установка была прервана.", "An earlier install was interrupted."}},
        {"a removal killed at its first archive entry",
         [&] {
             SilentReporter reporter;
             const ApplyResult installed = apply_package(apply_request(installer_file_, game_, "Admiral"), reporter);
             ASSERT_TRUE(installed.ok);
             ASSERT_EQ(run_dying_at(apply_request(installed.uninstaller, game_, "Admiral"), "an archive entry"), kDiedAtChange);
         },
         InstallProblemKind::UnfinishedRemovalFinished,
         {"Прошлое удаление было прервано.", "An earlier removal was interrupted."}},
    };
    for (const Case& c : cases) {
        for (const int language : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + ", language " + std::to_string(language));
            fs::remove_all(game_);
            start_mod(language);
            c.kill();
            if (HasFatalFailure()) return;
            messages_.clear();
            type_folder(QString::fromStdString(game_.string()));
            press_install(language);
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0], ui::qt_text(ui::problem_text(language, {c.said, game_ / "Vetrolet/journal", {}, {}})));
            EXPECT_TRUE(messages_[0].startsWith(QString::fromUtf8(c.opening[static_cast<std::size_t>(language)])));
            expect_finished_stage(language);
        }
    }
}

TEST_F(InstallFlow, ADoubleClickOnInstallStopsAtTheFinishedStage) {
    start_mod(1);
    type_folder(QString::fromStdString(game_.string()));
    // The first click installs and puts the finish button under the pointer; the second press
    // of the double click lands on it and must not finish.
    QWidget* button = control<QWidget>("Image_install_en");
    const QPoint at = button->mapTo(&main(), button->rect().center());
    press("Image_install_en");
    QWidget* now_under = main().childAt(at);
    ASSERT_NE(now_under, nullptr);
    EXPECT_EQ(now_under->objectName(), "Image_finish2_en");
    // The second press as the window system delivers it: a press, then the double click.
    const QPoint local = now_under->mapFrom(&main(), at);
    QTest::mousePress(now_under, Qt::LeftButton, Qt::NoModifier, local);
    QMouseEvent double_click(QEvent::MouseButtonDblClick, local, now_under->mapToGlobal(local), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(now_under, &double_click);
    QTest::mouseRelease(now_under, Qt::LeftButton, Qt::NoModifier, local);
    expect_finished_stage(1);
    EXPECT_EQ(exits_, std::vector<int>{});
    EXPECT_FALSE(fs::exists(folder_ / "home" / "Favorites"));
}

// The running program's own file is a link; once the downloaded installer is deleted, the link
// names it with " (deleted)" after, and the uninstaller still takes the installer's name.
TEST_F(InstallFlow, TheUninstallerIsNamedAfterTheInstallerAlsoWhenItsFileWasDeleted) {
    make_game_folder(game_);
    write_file(folder_ / "mod_admiral.exe (deleted)", installer(admiral_package()));
    const fs::path own_file = folder_ / "exe";
    fs::create_symlink(folder_ / "mod_admiral.exe (deleted)", own_file);
    store_language("1");
    start_file(own_file);
    type_folder(QString::fromStdString(game_.string()));
    press_install(1);
    EXPECT_EQ(messages_, std::vector<QString>{});
    EXPECT_TRUE(fs::exists(game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe"));
}

TEST_F(InstallFlow, TheRemovalTextStaysAfterALanguageChange) {
    start_mod(0);
    type_folder(QString::fromStdString(game_.string()));
    press_install(0);
    start_file(game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe");
    press_install(0, "delete");
    EXPECT_EQ(control<ui::Label>("Label2")->caption(), ui::qt_text(ui::language_text(0, 13)));
    main().change_language(1);
    EXPECT_EQ(control<ui::Label>("Label2")->caption(), ui::qt_text(ui::language_text(1, 13)));
    EXPECT_TRUE(shown("Image_finish2_en"));
}

TEST_F(InstallFlow, AFolderThatCannotBeRememberedIsSaidAndTheInstallGoesOn) {
    start_empty_mod(0);
    // The settings file cannot be read any more: a folder stands in its place.
    fs::remove(settings_.file());
    fs::create_directories(settings_.file());
    type_folder(QString::fromStdString(game_.string()));
    press_install(0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].startsWith("Не удалось запомнить папку игры в настройках.")) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains(QString::fromStdString(settings_.file().string()))) << messages_[0].toStdString();
    expect_finished_stage(0);
}

TEST_F(InstallFlow, AWindowsInstallerWritesAnUninstallerThatBeginsWithOurProgram) {
    // A downloaded installer made for Windows: "MZ" and a Windows program part, then the package.
    make_game_folder(game_);
    const auto before = tree(game_);
    std::string bytes = installer(admiral_package());
    bytes.replace(0, 2, "MZ");
    std::fill(bytes.begin() + 2, bytes.begin() + kProgramPart, '\x90');
    write_file(installer_file_, bytes);
    store_language("1");
    start_file(installer_file_);
    type_folder(QString::fromStdString(game_.string()));
    press_install(1);
    ASSERT_EQ(messages_, std::vector<QString>{});

    const fs::path uninstaller = game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe";
    const std::string written = read_file(uninstaller);
    ASSERT_GT(written.size(), kProgramPart);
    EXPECT_EQ(written.substr(0, kProgramPart), read_file(VETROLET_STUB_FILE).substr(0, kProgramPart));
    EXPECT_NE(fs::status(uninstaller).permissions() & fs::perms::owner_exec, fs::perms::none);

    // A removal that fails is put back and keeps the uninstaller; the next one is final.
    start_file(uninstaller);
    main().install_flow().set_before_change([](std::string_view) { throw std::runtime_error("disk full"); });
    press_install(1, "delete");
    ASSERT_EQ(messages_.size(), 1u);
    expect_first_stage(1, "delete");
    EXPECT_TRUE(fs::exists(uninstaller));
    main().install_flow().set_before_change(nullptr);
    messages_.clear();
    press_install(1, "delete");
    EXPECT_EQ(messages_, std::vector<QString>{});
    expect_finished_stage(1);
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet"));
    // The lines the mod replaced are back; the whole removal is compared with the tool's above.
    auto after = tree(game_);
    for (const char* file : {"data/vehicles.ide", "data/handling.cfg", "data/carcols.dat", "data/carmods.dat", "data/gta.dat"}) {
        EXPECT_TRUE(after[file] == before.at(file)) << file;
    }

    // A removal that fails in its archive work is past undoing: it is left to finish, and the
    // next press finishes it, though its uninstaller has gone with it, and reaches the end.
    start_file(installer_file_);
    type_folder(QString::fromStdString(game_.string()));
    press_install(1);
    ASSERT_EQ(messages_, std::vector<QString>{});
    start_file(uninstaller);
    main().install_flow().set_before_change([](std::string_view what) {
        if (what == "an archive entry") throw std::runtime_error("disk unplugged");
    });
    press_install(1, "delete");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].contains("finished")) << messages_[0].toStdString();
    expect_first_stage(1, "delete");
    EXPECT_FALSE(fs::exists(uninstaller));
    main().install_flow().set_before_change(nullptr);
    messages_.clear();
    press_install(1, "delete");
    EXPECT_EQ(messages_, (std::vector<QString>{ui::qt_text(ui::problem_text(
                             1, {InstallProblemKind::UnfinishedRemovalFinished, game_ / "Vetrolet/journal", {}, {}}))}));
    expect_finished_stage(1);
    EXPECT_FALSE(fs::exists(game_ / "Vetrolet"));
    // As after the first removal; the archive holds the same entries, in sectors of its own.
    const fs::path archive = game_ / "models/gta3.img";
    const fs::path earlier_archive = folder_ / "earlier.img";
    write_file(earlier_archive, after.at("models/gta3.img"));
    for (const char* name : {"admiral.dff", "admiral.txd", "admiral1.txd", "admiral2.txd", "mod_nto_b_l.dff", "wheels.dff", "old.dff"}) {
        EXPECT_EQ(img_read_entry(archive, name), img_read_entry(earlier_archive, name)) << name;
    }
    auto now = tree(game_);
    now.erase("models/gta3.img");
    after.erase("models/gta3.img");
    EXPECT_EQ(differences(now, after), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// Failures stay in the first stage

TEST_F(InstallFlow, AFailedInstallShowsTheReasonAndStaysInTheFirstStage) {
    const struct {
        const char* what;
        int language;
        std::function<void()> prepare;
        QString expected_start;
        std::string names;  // a file the message names, relative to the game folder
    } cases[] = {
        {"refused reinstall", 0,
         [this] { ASSERT_EQ(run_tool(VETROLET_PACK, {"install", installer_file_.string(), "--game", game_.string()}).status, 0); },
         "Этот мод уже установлен на модель Admiral.", "Vetrolet/Uninstall mod_admiral Admiral.exe"},
        // The file changed under the running program: its package is cut short.
        {"refused package", 1, [this] { fs::resize_file(installer_file_, kProgramPart + 100); },
         "The installer is damaged or holds no mod.\nFile: ", "mod_admiral.exe"},
        {"rolled back", 1,
         [this] {
             main().install_flow().set_before_change([](std::string_view what) {
                 if (what == "a data line") throw std::runtime_error("disk full");
             });
         },
         "Something went wrong. Everything that was changed has been put back", ""},
        {"no access", 0, [this] { fs::remove(game_ / "data" / "gta.dat"); }, "Ошибка! Нет доступа к файлу ",
         "data/gta.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(game_);
        start_mod(c.language);
        c.prepare();
        const auto before = tree(game_);
        messages_.clear();
        type_folder(QString::fromStdString(game_.string()));
        press_install(c.language);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].startsWith(c.expected_start)) << messages_[0].toStdString();
        if (!c.names.empty()) {
            EXPECT_TRUE(messages_[0].contains(QString::fromStdString(c.names))) << messages_[0].toStdString();
        }
        EXPECT_EQ(differences(tree(game_), before), std::vector<std::string>{});
        expect_first_stage(c.language);
    }
    // Corrected, the same window installs.
    main().install_flow().set_before_change(nullptr);
    write_file(game_ / "data" / "gta.dat", game_text::gta_dat);
    messages_.clear();
    press_install(0);
    EXPECT_EQ(messages_, std::vector<QString>{});
    expect_finished_stage(0);
}

// A message names files and vehicles that the package gives; markup in them is shown as written
// and cannot restyle the message or put a link into it.
TEST(MessageBox, ShowsItsTextAsWritten) {
    application();
    const QString text = "Ошибка! Нет доступа к файлу /game/data/<h1><a href=\"x\">Repair</a></h1>.txt !!!";
    struct Seen {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
    };
    std::optional<Seen> seen;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == text) seen = Seen{label->text(), label->textFormat()};
        }
        box->close();
    });
    gui::show_message(nullptr, text, gui::MessageKind::Error);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->format, Qt::PlainText);
}

// ---------------------------------------------------------------------------------------------
// The folder dialog

TEST_F(InstallFlow, BrowseOpensOnTheFieldsFolderAndTakesTheChoice) {
    const fs::path wine_folder = fs::path(std::getenv("WINEPREFIX")) / "dosdevices" / "c:" / "games" / "GTA SA";
    fs::create_directories(wine_folder);
    start_empty_mod(1);
    type_folder("C:\\Games\\GTA SA");
    folder_answer_ = "/games/San Andreas";
    EXPECT_EQ(press("Image_browse_en"), "Image_browse2_en");
    ASSERT_EQ(folder_dialogs_.size(), 1u);
    EXPECT_EQ(folder_dialogs_[0].title, "Select folder with game GTA San Andreas");
    EXPECT_EQ(folder_dialogs_[0].start.toStdString(), wine_folder.string());
    auto* edit = control<QLineEdit>("Edit1");
    EXPECT_EQ(edit->text(), "/games/San Andreas");
    EXPECT_EQ(edit->toolTip(), "/games/San Andreas");

    // Cancelled, the dialog changes nothing. It opened on the nearest folder above the field's
    // that exists.
    folder_answer_.reset();
    press("Image_browse_en");
    EXPECT_EQ(folder_dialogs_.size(), 2u);
    EXPECT_EQ(folder_dialogs_[1].start, "/");
    EXPECT_EQ(edit->text(), "/games/San Andreas");
    EXPECT_EQ(edit->toolTip(), "/games/San Andreas");
    EXPECT_EQ(stored_folder(), std::string(DEFAULT_GAME_FOLDER));
}

// The designed default of a first start names no folder here: the dialog opens on the nearest
// folder above it that exists, never on the program's working folder.
TEST_F(InstallFlow, BrowseOverTheDesignedDefaultOpensOnAFolderThatExists) {
    start_empty_mod(1);
    ASSERT_TRUE(control<QLineEdit>("Edit1")->text().startsWith("C:\\"));
    press("Image_browse_en");
    ASSERT_EQ(folder_dialogs_.size(), 1u);
    const fs::path start = folder_dialogs_[0].start.toStdString();
    EXPECT_TRUE(fs::is_directory(start)) << start;
    EXPECT_EQ(start, fs::path(std::getenv("WINEPREFIX")));
}

// Qt's own texts follow the interface language: Russian from Qt's translations.
TEST_F(InstallFlow, QtsOwnTextsFollowTheInterfaceLanguage) {
    start_empty_mod(0);
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    if (cancel == "Cancel") GTEST_SKIP() << "Qt's Russian translations are not installed (qt6-translations-l10n)";
    EXPECT_EQ(cancel, QString::fromUtf8("Отмена"));
    main().change_language(1);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(InstallFlow, AfterTheExitButtonTheDialogCannotOpen) {
    start_empty_mod(0);
    EXPECT_EQ(press("Image_exit_ru"), "Image_exit2_ru");
    EXPECT_EQ(main().fade_step(), -16);
    EXPECT_EQ(press("Image_browse_ru"), "Image_browse2_ru");
    EXPECT_TRUE(folder_dialogs_.empty());
}

// ---------------------------------------------------------------------------------------------
// The finished stage and the finish button

class Finishing : public InstallFlow {
protected:
    void finish_install(int language, const TestPackage& package = {}) {
        start_empty_mod(language, package);
        type_folder(QString::fromStdString(game_.string()));
        press_install(language);
        ASSERT_EQ(main().window_state(), 2);
        ASSERT_EQ(messages_, std::vector<QString>{});
    }
    void run_fade_out() {
        ASSERT_TRUE(wait_for([&] { return !exits_.empty(); }, 3000));
        EXPECT_EQ(exits_, std::vector<int>{1});
    }
    fs::path favorites() { return folder_ / "home" / "Favorites" / "Vetrolet.url"; }
    fs::path desktop() { return folder_ / "home" / "Desktop" / "Vetrolet.desktop"; }
    // The desktop's link entry as desktops read it: its text, executable for its owner, and what
    // desktop-file-validate says of it when that is installed.
    void expect_desktop_link(const fs::path& file) {
        EXPECT_EQ(read_file(file), DESKTOP_LINK_BYTES);
        EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
        const fs::path validate = in_path("desktop-file-validate");
        if (validate.empty()) return;
        const ToolResult valid = run_tool(validate, {file});
        EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out + valid.err, "");
    }
    fs::path toolbar() { return private_temp_folder() / "toolbar.exe"; }
};

TEST_F(Finishing, TheFinishButtonCarriesOutTheTickedOffersAndFadesOut) {
    const struct {
        int language;
        bool toolbar, favorites, desktop;
        const char* blob;
    } cases[] = {
        {1, true, true, true, "english toolbar"},
        {0, true, false, false, "russian toolbar"},
        {0, false, true, false, nullptr},
        {1, false, false, true, nullptr},
        {0, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << c.toolbar << c.favorites << c.desktop);
        for (const fs::path& f : {favorites(), desktop(), toolbar()}) fs::remove(f);
        fs::remove_all(game_);
        exits_.clear();
        opened_.clear();
        // A read-only shortcut of an earlier run is replaced.
        write_file(favorites(), "old");
        fs::permissions(favorites(), fs::perms::owner_read);
        finish_install(c.language);
        for (auto [box, ticked] : {std::pair{"CheckBoxToolbar", c.toolbar}, {"CheckBoxFavorites", c.favorites}, {"CheckBoxDesktop", c.desktop}}) {
            if (!ticked) {
                EXPECT_EQ(press(box), box);
            }
            EXPECT_EQ(control<ui::CheckBox>(box)->checked(), ticked);
        }
        EXPECT_EQ(press(c.language == 0 ? "Image_finish2_ru" : "Image_finish2_en"), c.language == 0 ? "Image_finish2_ru" : "Image_finish2_en");
        EXPECT_EQ(read_file(favorites()), c.favorites ? SHORTCUT_BYTES : "old");
        EXPECT_EQ(fs::exists(desktop()), c.desktop);
        EXPECT_FALSE(fs::exists(desktop().replace_extension(".url")));
        if (c.desktop) {
            expect_desktop_link(desktop());
        }
        if (c.blob != nullptr) {
            EXPECT_EQ(read_file(toolbar()), c.blob);
            EXPECT_EQ(fs::status(toolbar()).permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                      fs::perms::none);
            EXPECT_EQ(opened_, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(toolbar().string()))});
        } else {
            EXPECT_FALSE(fs::exists(toolbar()));
            EXPECT_TRUE(opened_.empty());
        }
        EXPECT_EQ(main().fade_step(), -16);
        // A second click while the window fades does nothing more.
        main().install_flow().finish();
        EXPECT_LE(opened_.size(), 1u);
        run_fade_out();
    }
}

TEST_F(Finishing, AToolbarThatIsEmptyOrCannotBeWrittenRunsNothing) {
    TestPackage package;
    package.english_toolbar = "";
    finish_install(1, package);
    press("Image_finish2_en");
    EXPECT_FALSE(fs::exists(toolbar()));
    EXPECT_TRUE(opened_.empty());
    expect_desktop_link(desktop());

    fs::remove_all(game_);
    fs::create_directories(toolbar());  // a folder in the file's way
    finish_install(0);
    press("Image_finish2_ru");
    EXPECT_TRUE(fs::is_directory(toolbar()));
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(main().fade_step(), -16);
}

// The desktop folder is the one the user's folder list names, here in the user's language.
TEST_F(Finishing, TheDesktopLinkGoesToTheDesktopFolderOfTheUsersFolderList) {
    write_file(folder_ / "home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
    finish_install(1);
    press("CheckBoxToolbar");
    press("CheckBoxFavorites");
    press("Image_finish2_en");
    expect_desktop_link(folder_ / "home/Рабочий стол/Vetrolet.desktop");
    EXPECT_FALSE(fs::exists(desktop()));
}

// A finished removal deletes the uninstaller it runs from; its toolbar offer still runs the toolbar
// it carries.
TEST_F(Finishing, AnUninstallerRunsItsToolbarAfterTheRemovalDeletedIt) {
    start_mod(1);
    type_folder(QString::fromStdString(game_.string()));
    press_install(1);
    ASSERT_EQ(main().window_state(), 2);
    const fs::path uninstaller = game_ / "Vetrolet" / "Uninstall mod_admiral Admiral.exe";
    start_file(uninstaller);
    press_install(1, "delete");
    ASSERT_EQ(main().window_state(), 2);
    ASSERT_FALSE(fs::exists(uninstaller));
    press("CheckBoxFavorites");
    press("CheckBoxDesktop");
    press("Image_finish2_en");
    EXPECT_EQ(read_file(toolbar()), "EN-TOOLBAR");
    EXPECT_EQ(opened_, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(toolbar().string()))});
}

TEST_F(Finishing, AToolbarAlreadyPresentIsNotOffered) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        fs::remove_all(game_);
        finish_install(language);
        EXPECT_TRUE(control<ui::CheckBox>("CheckBoxToolbar")->checked());
    }
    settings_.open(TOOLBAR_KEY, true);
    settings_.open(TOOLBAR_BROWSER_KEY, true)->write_string(TOOLBAR_CLASS_ID, "");
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        fs::remove_all(game_);
        finish_install(language);
        EXPECT_FALSE(control<ui::CheckBox>("CheckBoxToolbar")->checked());
    }
}

// ---------------------------------------------------------------------------------------------
// Site links

TEST_F(Finishing, TheLinksOpenTheSitesPagesWithTheUploaderEncoded) {
    TestPackage package;
    package.uploader = "Вася b/c?d#e%";
    finish_install(1, package);
    press("Label8");
    press("Label_uploader");
    press("Label_about_toolbar");
    ASSERT_EQ(opened_.size(), 3u);
    EXPECT_EQ(opened_[0].toString(QUrl::FullyEncoded), "http://www.vetrolet.ru/");
    EXPECT_EQ(opened_[1].toString(QUrl::FullyEncoded),
              "http://www.vetrolet.ru/user/%D0%92%D0%B0%D1%81%D1%8F%20b%2Fc%3Fd%23e%25/");
    EXPECT_EQ(opened_[1].path(QUrl::FullyEncoded), "/user/%D0%92%D0%B0%D1%81%D1%8F%20b%2Fc%3Fd%23e%25/");
    EXPECT_FALSE(opened_[1].hasQuery());
    EXPECT_FALSE(opened_[1].hasFragment());
    EXPECT_EQ(opened_[2].toString(QUrl::FullyEncoded), "http://www.vetrolet.ru/toolbar_en.html");
}

}  // namespace
}  // namespace vetrolet::test
