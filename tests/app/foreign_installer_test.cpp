// The program given an installer file of its own or of Windows, and its first start on a Linux
// player's machine.

#include "app/command_line.h"
#include "app_fixture.h"
#include "support/run_tool.h"
#include "ui/controls.h"

#include <QLineEdit>

#include <cstdlib>

namespace vetrolet::test {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, TakesOneInstallerFileOrAsksForHelp) {
    using Action = app::CommandLine::Action;
    const fs::path own = "/proc/self/exe";
    struct Case {
        QStringList arguments;
        Action action;
        fs::path file;
    };
    const std::vector<Case> cases = {
        {{"vetrolet-installer"}, Action::Run, own},
        {{"vetrolet-installer", "/home/me/Загрузки/mod.exe"}, Action::Run, "/home/me/Загрузки/mod.exe"},
        {{"vetrolet-installer", "mod.exe", "--help"}, Action::Help, own},
        {{"vetrolet-installer", "-h"}, Action::Help, own},
        {{"vetrolet-installer", "--install"}, Action::Error, own},
        {{"vetrolet-installer", "a.exe", "b.exe"}, Action::Error, "a.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const app::CommandLine line = app::parse_command_line(c.arguments, own);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.action == Action::Error, !line.error.isEmpty());
        if (c.action == Action::Run) {
            EXPECT_EQ(line.package_file, c.file);
        }
    }
}

TEST(CommandLine, TheProgramAnswersWithoutADisplayAndRefusesWhatItDoesNotTake) {
    const ToolResult help = run_tool(VETROLET_STUB_FILE, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: vetrolet-installer [FILE]"), std::string::npos) << help.out;
    const ToolResult wrong = run_tool(VETROLET_STUB_FILE, {"a.exe", "b.exe"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.ends_with("vetrolet-installer: one installer file at most (see vetrolet-installer --help)\n")) << wrong.err;
}

class ForeignInstallerWindow : public AppTest {};

TEST_F(ForeignInstallerWindow, ShowsTheFilesPackageAndKeepsOurProgramForTheUninstaller) {
    // An installer made for Windows: "MZ" and a Windows program part, then the package.
    const fs::path file = folder_ / "Downloads/infernus_night.exe";
    TestPackage package;
    package.mod_name = "Инфернус «Ночь»";
    package.vehicle = "Infernus";
    write_installer(file, package);
    {
        std::string bytes = read_file(file);
        bytes.replace(0, 2, "MZ");
        std::fill(bytes.begin() + 2, bytes.begin() + VETROLET_PACKAGE_OFFSET, '\x90');
        write_file(file, bytes);
    }
    installer_ = std::make_unique<app::Installer>(file, settings_, [this](int status) { exits_.push_back(status); },
                                                  VETROLET_STUB_FILE);
    installer_->start();
    EXPECT_EQ(control<ui::Label>("Label_mode_name")->caption(), QStringLiteral("Инфернус «Ночь»"));
    EXPECT_EQ(control<ui::Label>("Label_model_name")->caption(), "Infernus");
    EXPECT_EQ(main().program_file(), file);
    EXPECT_EQ(main().own_program(), fs::path(VETROLET_STUB_FILE));
    EXPECT_TRUE(messages_.empty());
    // TODO(install flow): press the install button on this window and check that the uninstaller
    // begins with VETROLET_STUB_FILE and that its delete button restores the game folder.
}

TEST_F(ForeignInstallerWindow, TheFirstStartShowsTheGameFoundAndStoresNothingElse) {
    const fs::path prefix = folder_ / "home/.wine";
    fs::create_directories(prefix / "dosdevices");
    fs::create_symlink("../drive_c", prefix / "dosdevices/c:");
    write_file(prefix / "drive_c/Program Files/Rockstar Games/GTA San Andreas/models/gta3.img", "VER2");
    start();
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), "C:\\Program Files\\Rockstar Games\\GTA San Andreas");
    EXPECT_EQ(settings_.open(SETTINGS_KEY, false)->read_string(GAME_FOLDER_VALUE),
              "C:\\Program Files\\Grand Theft Auto - San Andreas\\");
}

TEST_F(ForeignInstallerWindow, AStoredFolderWinsOverTheGameFound) {
    write_file(folder_ / "home/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas/models/gta3.img", "VER2");
    settings_.open(SETTINGS_KEY, true)->write_string(GAME_FOLDER_VALUE, "/games/gta");
    start();
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), "/games/gta");
}

}  // namespace
}  // namespace vetrolet::test
