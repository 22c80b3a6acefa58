/*
 * These tests cover the installer's start. Each writes a test package, starts the installer
 * through the fixture, and checks the main window's controls, the files in the private temporary
 * folder, and the stored settings. The layout must adapt to the package: a mod without a vehicle,
 * an uninstaller, a package without screenshots. Screenshot files must be written safely and only
 * rewritten when their bytes differ. The game folder field takes its text from the settings. The
 * windows get their class names, and the chooser windows are built only after the first frame.
 * Damaged packages are refused with a PackageError of a given kind.
 */
#include "app_fixture.h"

#include "package/package_error.h"
#include "platform/temp_folder.h"
#include "ui/qt_chooser_form.h"
#include "ui/controls.h"
#include "ui/qt_text.h"
#include "window_logic/language_table.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <chrono>

namespace vetrolet::test {
namespace {

using ui::Label;
using ui::Picture;

// The helpers used below (start, control, shown, main, store_language, settings_, folder_) come
// from AppTest.
class Startup : public AppTest {};

// The Cyrillic texts of the package must come out as the same Unicode captions. The description's
// "\r\n" becomes a plain "\n". The model name and uploader are not set here, so they come from
// TestPackage itself.
TEST_F(Startup, ShowsTheModsTextsConvertedFromWindows1251) {
    TestPackage package;
    package.mod_name = "Инфернус «Ночь»";
    package.description = "Новая модель.\r\nВторая строка.";
    package.author = "Кирилл";
    start(package);
    EXPECT_EQ(control<Label>("Label_mode_name")->caption(), QStringLiteral("Инфернус «Ночь»"));
    EXPECT_EQ(control<Label>("Label_mode_description")->caption(), QStringLiteral("Новая модель.\nВторая строка."));
    EXPECT_EQ(control<Label>("Label_author")->caption(), QStringLiteral("Кирилл"));
    EXPECT_EQ(control<Label>("Label_model_name")->caption(), "Admiral");
    EXPECT_EQ(control<Label>("Label_uploader")->caption(), "Upl");
}

// With an empty vehicle, every control of the vehicle panel is hidden, and the description label
// is laid out over the freed space at (288, 48), 329×217.
TEST_F(Startup, AModThatReplacesNoVehicleGivesTheDescriptionThePanelsPlace) {
    TestPackage package;
    package.vehicle = "";
    start(package);
    for (const char* name : {"Image_zm_podlogka", "Image_zam_model", "Label16", "Label_model_name", "Label_button_change",
                             "Image_button_change", "Image_button_change2"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    EXPECT_TRUE(shown("Image_nazv_podlogka"));
    EXPECT_EQ(control<Label>("Label_mode_description")->geometry(), QRect(288, 48, 329, 217));
}

// Mode 2 makes the package an uninstaller. With language "0" stored, the "_ru" buttons are used,
// and the delete button shows in place of the install button.
TEST_F(Startup, AnUninstallerShowsItsVehicleButNoChangeButton) {
    TestPackage package;
    package.mode = 2;
    package.vehicle = "Sadler";
    store_language("0");
    start(package);
    EXPECT_TRUE(shown("Image_zm_podlogka"));
    EXPECT_EQ(control<Label>("Label_model_name")->caption(), "Sadler");
    for (const char* name : {"Label_button_change", "Image_button_change", "Image_button_change2"}) EXPECT_FALSE(shown(name)) << name;
    EXPECT_TRUE(shown("Image_delete_ru"));
    EXPECT_FALSE(shown("Image_install_ru"));
}

// The default package has no screenshots. The window stays 800×600 without the strip and is
// centred on the primary screen's free area. For example, on a 1920-wide area at x 0, the window
// sits at x 560, leaving 1919 + 1 − 1360 = 560 on the right.
TEST_F(Startup, WithoutScreenshotsTheWindowLosesItsStripAndIsCentredAgain) {
    start();
    EXPECT_EQ(main().size(), QSize(800, 600));
    for (const char* name : {"Image_thumb1", "Image_thumb2", "Image_thumb3", "Image_thumb4", "Image9", "Image_arrow_up",
                             "Image_arrow_up2", "Image_arrow_down", "Image_arrow_down2"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    // Exactly in the middle: as much free space left as right, above as below.
    EXPECT_EQ(main().pos(), QPoint(desk.x() + (desk.width() - 800) / 2, desk.y() + (desk.height() - 600) / 2));
    EXPECT_EQ(main().pos().x() - desk.x(), desk.right() + 1 - (main().pos().x() + 800));
    EXPECT_EQ(main().screenshot_count(), 0);
    // Without screenshots there is no path even for the first slot.
    EXPECT_FALSE(main().screenshot_path(0));
}

TEST_F(Startup, ScreenshotsAreWrittenToThePrivateTemporaryFolder) {
    TestPackage package;
    // Pictures, so that the slots show them and take clicks.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray first, second;
    QBuffer first_buffer(&first), second_buffer(&second);
    ASSERT_TRUE(first_buffer.open(QIODevice::WriteOnly) && picture.save(&first_buffer, "JPEG"));
    picture.fill(Qt::blue);
    ASSERT_TRUE(second_buffer.open(QIODevice::WriteOnly) && picture.save(&second_buffer, "JPEG"));
    package.screenshots = {{"jpg", first.toStdString()}, {"jpg", second.toStdString()}};
    start(package);
    const auto temp = private_temp_folder();
    EXPECT_EQ(read_file(temp / "0.jpg"), first.toStdString());
    EXPECT_EQ(read_file(temp / "1.jpg"), second.toStdString());
    EXPECT_EQ(main().screenshot_path(1), temp / "1.jpg");
    EXPECT_FALSE(main().screenshot_path(2));
    // With screenshots the window is 964 wide, 164 px more than without. Of the four slots, only
    // the two filled ones get the hand cursor and are clickable.
    EXPECT_EQ(main().size(), QSize(964, 600));
    // Only slots that have a screenshot react to clicks.
    const std::pair<const char*, Qt::CursorShape> expected_cursors[] = {
        {"Image_thumb1", Qt::PointingHandCursor}, {"Image_thumb2", Qt::PointingHandCursor},
        {"Image_thumb3", Qt::ArrowCursor}, {"Image_thumb4", Qt::ArrowCursor}};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(control<Picture>(expected_cursors[n - 1].first)->cursor().shape(), expected_cursors[n - 1].second) << n;
        EXPECT_EQ(main().thumb_clickable(n), n <= 2) << n;
    }
}

// The folder "0.a" exists beforehand, so a name built from the raw extension "a/b" could write
// into it. The slash must become an underscore ("0.a_b") and nothing may be created inside that
// folder.
TEST_F(Startup, AScreenshotExtensionCannotNameAnotherFolder) {
    const auto temp = private_temp_folder();
    std::filesystem::create_directory(temp / "0.a");
    TestPackage package;
    package.screenshots = {{"a/b", "picture"}, {"png", "png picture"}};
    start(package);
    EXPECT_EQ(read_file(temp / "0.a_b"), "picture");
    EXPECT_FALSE(std::filesystem::exists(temp / "0.a/b"));
    EXPECT_EQ(read_file(temp / "1.png"), "png picture");
}

// The file left by an earlier run is owner-read-only, yet it must still end up holding the new
// bytes.
TEST_F(Startup, AReadOnlyScreenshotOfAnEarlierRunIsReplaced) {
    write_file(private_temp_folder() / "0.jpg", "old");
    std::filesystem::permissions(private_temp_folder() / "0.jpg", std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    TestPackage package;
    package.screenshots = {{"jpg", "new"}};
    start(package);
    EXPECT_EQ(read_file(private_temp_folder() / "0.jpg"), "new");
}

// Each file's write time is set a day back. Only a file whose whole content already equals the
// screenshot keeps that time. A file of the same length with other bytes, and a longer file
// starting with the same bytes, are both written again.
TEST_F(Startup, AScreenshotOfAnEarlierRunIsWrittenAgainOnlyWhenItsBytesDiffer) {
    namespace fs = std::filesystem;
    const fs::path temp = private_temp_folder();
    const struct {
        const char* name;
        const char* left;  // by an earlier run
        bool kept;
    } cases[] = {{"0.jpg", "same", true}, {"1.jpg", "diff", false}, {"2.jpg", "same and more", false}};
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& c : cases) {
        write_file(temp / c.name, c.left);
        fs::last_write_time(temp / c.name, long_ago);
    }
    TestPackage package;
    package.screenshots = {{"jpg", "same"}, {"jpg", "same"}, {"jpg", "same"}};
    start(package);
    for (const auto& c : cases) {
        EXPECT_EQ(read_file(temp / c.name), "same") << c.name;
        EXPECT_EQ(fs::last_write_time(temp / c.name) == long_ago, c.kept) << c.name;
    }
}

// The field shows "Program files" with a lowercase f, while the settings store "Program Files". So
// the designed text and the stored default differ on purpose.
TEST_F(Startup, TheFirstStartStoresTheDefaultFolderButShowsTheDesignedText) {
    start();
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), "C:\\Program files\\Grand Theft Auto - San Andreas\\");
    EXPECT_EQ(settings_.open(SETTINGS_KEY, false)->read_string(GAME_FOLDER_VALUE),
              "C:\\Program Files\\Grand Theft Auto - San Andreas\\");
}

TEST_F(Startup, TheStoredGameFolderFillsTheField) {
    settings_.open(SETTINGS_KEY, true)->write_string(GAME_FOLDER_VALUE, "D:\\Игры\\GTA");
    start();
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), QStringLiteral("D:\\Игры\\GTA"));
}

// What the field shows at its left edge: the columns in which the start of `text` is drawn.
QImage field_start(ui::Edit& field, const QString& text) {
    const int width = QFontMetrics(field.font()).horizontalAdvance(text);
    return field.grab().toImage().copy(0, 0, width, field.height());
}

TEST_F(Startup, TheFolderFieldShowsALongTextFromItsStart) {
    // Far wider than the 265-pixel field.
    const QString long_folder = QStringLiteral("D:\\Игры\\Grand Theft Auto - San Andreas\\Моды\\Последняя версия\\");
    const QString start_of_it = QStringLiteral("D:\\Игры");
    settings_.open(SETTINGS_KEY, true)->write_string(GAME_FOLDER_VALUE, long_folder.toStdString());
    start();
    auto* field = control<ui::Edit>("Edit1");
    // The check needs the folder to be clearly wider than the field; otherwise the start would
    // show whatever the cursor did.
    ASSERT_GT(QFontMetrics(field->font()).horizontalAdvance(long_folder), field->width() + 50);
    const QImage shown = field_start(*field, start_of_it);
    field->setText(start_of_it);  // fits: shown from its start whatever the cursor
    const QImage expected = field_start(*field, start_of_it);
    EXPECT_TRUE(shown == expected) << "the stored folder is not shown from its start";

    // Put in again after the cursor went to the end, as it does while typing.
    field->setText(long_folder);
    // Moving the cursor to the end scrolls the start out of view. The following setText must bring
    // the start back even though the cursor had moved.
    field->end(false);
    ASSERT_FALSE(field_start(*field, start_of_it) == expected);
    field->setText(long_folder + QStringLiteral("GTA"));
    EXPECT_TRUE(field_start(*field, start_of_it) == expected) << "a text put in later is not shown from its start";
}

TEST_F(Startup, WindowsAreCreatedOnceWithTheirClassNames) {
    app::Installer& installer = start();
    EXPECT_EQ(main().objectName(), "TForm1");
    EXPECT_EQ(installer.first_preview().objectName(), "TForm2");
    EXPECT_EQ(installer.second_preview().objectName(), "TForm4");
    EXPECT_EQ(installer.language_form().objectName(), "TForm_language");
    // The choosers are numbered 5 to 28, 24 windows, all with the Russian title. Chooser 5 has
    // five tabs.
    for (int n = 5; n <= 28; ++n) {
        EXPECT_EQ(installer.chooser(n).objectName(), QStringLiteral("TForm%1").arg(n));
        EXPECT_EQ(installer.chooser(n).windowTitle(), QStringLiteral("Выберите модель"));
    }
    EXPECT_EQ(installer.chooser(5).findChild<QTabWidget*>("PageControl1")->count(), 5);
    EXPECT_EQ(main().windowTitle(), "Vetrolet mode installer");
    EXPECT_TRUE(main().windowFlags() & Qt::FramelessWindowHint);
}

// The chooser windows are no part of the first frame: they are built once the main window has
// painted, with the tab captions of the language shown.
TEST_F(Startup, TheChooserWindowsAreBuiltAfterTheMainWindowsFirstFrame) {
    // A chooser counts as built once a top-level widget named TForm<number> exists.
    const auto built = [](int number) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [number](const QWidget* w) { return w->objectName() == QStringLiteral("TForm%1").arg(number); });
    };
    store_language("1");
    app::Installer& installer = start();
    // Right after start, neither the first nor the last chooser exists. Both must appear within
    // 5000 ms once the main window has painted.
    EXPECT_FALSE(built(5));
    EXPECT_FALSE(built(28));
    ASSERT_TRUE(wait_for([&] { return built(5) && built(28); }, 5000));
    for (int tab = 0; tab < forms::TAB_COUNT; ++tab) {
        // Each tab caption is entry 18 + tab of language 1's table, the language stored before the
        // start.
        EXPECT_EQ(installer.chooser(5).findChild<QTabWidget*>("PageControl1")->tabText(tab), ui::qt_text(ui::language_text(1, 18 + tab))) << tab;
    }
}

// A file without a package, or with a damaged one, is refused before any window shows.
TEST_F(Startup, AFileWithoutASoundPackageIsRefused) {
    const std::filesystem::path file = folder_ / "installer.exe";
    struct Case {
        const char* what;
        std::string bytes;
        PackageErrorKind kind;
    };
    TestPackage package;
    write_installer(file, package);
    const std::string good = read_file(file);
    // Zero bytes up to PACKAGE_OFFSET give TooShort. A cut 600 bytes into the package and a file
    // missing its last 20 bytes both give Truncated.
    const Case cases[] = {
        {"only the program part", std::string(PACKAGE_OFFSET, '\0'), PackageErrorKind::TooShort},
        {"cut inside the header", good.substr(0, PACKAGE_OFFSET + 600), PackageErrorKind::Truncated},
        {"cut before the toolbar blobs", good.substr(0, good.size() - 20), PackageErrorKind::Truncated},
    };
    for (const Case& c : cases) {
        write_file(file, c.bytes);
        try {
            // Building the installer must throw. If construction returns, the case fails as
            // accepted. The exit callback ignores statuses, since no run is expected.
            app::Installer installer(file, settings_, [](int) {});
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace vetrolet::test
