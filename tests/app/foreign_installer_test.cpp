// The program given an installer file of its own or of Windows, and its first start on a Linux
// player's machine.

#include "app/command_line.h"
#include "app_fixture.h"
#include "package/mod_package.h"
#include "platform/gui/shell.h"
#include "support/run_tool.h"
#include "ui/controls.h"

#include <QFile>
#include <QLineEdit>

#include <cstdlib>
#include <map>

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
        bool given = false;
    };
    const std::vector<Case> cases = {
        {{"vetrolet-installer"}, Action::Run, own},
        {{"vetrolet-installer", "/home/me/Загрузки/mod.exe"}, Action::Run, "/home/me/Загрузки/mod.exe", true},
        {{"vetrolet-installer", "mod.exe", "--help"}, Action::Help, own},
        {{"vetrolet-installer", "-h"}, Action::Help, own},
        {{"vetrolet-installer", "mod.exe", "--version"}, Action::Version, own},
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
            EXPECT_EQ(line.file_given, c.given);
        }
    }
}

// Sets or clears environment variables for its lifetime, then puts back what was there.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, const char*>& values) {
        for (const auto& [name, value] : values) {
            const char* before = std::getenv(name.c_str());
            saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
            if (value) setenv(name.c_str(), value, 1);
            else unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

const std::map<std::string, const char*> kNoDisplay = {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}};

TEST(CommandLine, TheProgramAnswersWithoutADisplayAndRefusesWhatItDoesNotTake) {
    // A folder of its own: an earlier test of this program may have left TMPDIR in one now gone.
    TestFolder folder;
    {
        const ScopedEnvironment no_display(kNoDisplay);
        const ToolResult help = run_tool(VETROLET_STUB_FILE, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("usage: vetrolet-installer [FILE]"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
        const ToolResult version = run_tool(VETROLET_STUB_FILE, {"--version"});
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, "vetrolet-installer " VETROLET_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
    const ScopedEnvironment offscreen(std::map<std::string, const char*>{{"QT_QPA_PLATFORM", "offscreen"}});
    const ToolResult wrong = run_tool(VETROLET_STUB_FILE, {"a.exe", "b.exe"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.ends_with("vetrolet-installer: one installer file at most (see vetrolet-installer --help)\n")) << wrong.err;
}

// Without a display Qt would abort the program with a core dump: it says so in one line instead,
// whatever file it is given; a platform or a display named on the command line is taken as one.
TEST(CommandLine, WithoutADisplayTheProgramSaysSoInOneLine) {
    TestFolder folder;
    const ScopedEnvironment no_display(kNoDisplay);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"mod.exe"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ToolResult r = run_tool(VETROLET_STUB_FILE, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "vetrolet-installer: no display to show the window on (DISPLAY is not set); run it in your desktop session\n");
        EXPECT_EQ(r.out, "");
    }
    const struct {
        std::vector<const char*> argv;
        std::map<std::string, const char*> env;
        bool missing;
    } cases[] = {
        {{"vetrolet-installer"}, {}, true},
        {{"vetrolet-installer", "-platform", "offscreen"}, {}, false},
        {{"vetrolet-installer", "--display", ":3"}, {}, false},
        {{"vetrolet-installer", "mod.exe"}, {{"DISPLAY", ":0"}}, false},
        {{"vetrolet-installer"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{"vetrolet-installer"}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
        {{"vetrolet-installer"}, {{"DISPLAY", ""}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv) + testing::PrintToString(c.env));
        const ScopedEnvironment env(c.env);
        EXPECT_EQ(app::missing_display(static_cast<int>(c.argv.size()), c.argv.data()) != nullptr, c.missing);
    }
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
                                                  Path(VETROLET_STUB_FILE));
    installer_->start();
    EXPECT_EQ(control<ui::Label>("Label_mode_name")->caption(), QStringLiteral("Инфернус «Ночь»"));
    EXPECT_EQ(control<ui::Label>("Label_model_name")->caption(), "Infernus");
    EXPECT_EQ(main().program_file(), file);
    EXPECT_EQ(main().own_program(), fs::path(VETROLET_STUB_FILE));
    EXPECT_TRUE(messages_.empty());
}

// The plain program, with no package behind it and no file given, lets the user pick an installer
// and shows that one; a cancelled dialog shows nothing, and a program with a package of its own,
// sound or not, or a file given asks for nothing.
TEST_F(ForeignInstallerWindow, ThePlainProgramLetsTheUserPickAnInstaller) {
    const fs::path plain = folder_ / "bin/vetrolet-installer";
    write_file(plain, std::string(PACKAGE_OFFSET, '\0'));
    const fs::path damaged = folder_ / "bin/damaged.exe";
    write_file(damaged, std::string(PACKAGE_OFFSET + 100, 'x'));
    const fs::path picked = folder_ / "Загрузки/admiral classic.exe";
    TestPackage package;
    package.mod_name = "Picked mod";
    write_installer(picked, package);

    std::vector<std::pair<QString, QString>> dialogs;  // title, filters
    std::optional<QString> answer;
    gui::set_file_chooser([&](const QString& title, const QString& filters) {
        dialogs.emplace_back(title, filters);
        return answer;
    });
    struct Restore {
        ~Restore() { gui::set_file_chooser(nullptr); }
    } restore;
    const auto line = [](std::vector<QString> args, const fs::path& own) {
        args.insert(args.begin(), QStringLiteral("vetrolet-installer"));
        return app::parse_command_line(QStringList(args.begin(), args.end()), own);
    };
    const struct {
        const char* what;
        app::CommandLine line;
        fs::path own;
        std::optional<QString> answer;
        std::optional<fs::path> shown;
        bool asked;
    } cases[] = {
        {"picked", line({}, plain), plain, QFile::decodeName(picked.c_str()), picked, true},
        {"cancelled", line({}, plain), plain, std::nullopt, std::nullopt, true},
        {"a file given", line({QFile::decodeName(picked.c_str())}, plain), plain, std::nullopt, picked, false},
        {"an installer", line({}, picked), picked, std::nullopt, picked, false},
        {"a damaged installer", line({}, damaged), damaged, std::nullopt, damaged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        answer = c.answer;
        EXPECT_EQ(app::file_to_show(c.line, c.own), c.shown);
        ASSERT_EQ(dialogs.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(dialogs[0].first, "Choose a Vetrolet installer");
            EXPECT_TRUE(dialogs[0].second.contains("*.exe")) << dialogs[0].second.toStdString();
        }
    }
    // The picked file is shown as a file given is.
    answer = QFile::decodeName(picked.c_str());
    const std::optional<fs::path> file = app::file_to_show(line({}, plain), plain);
    ASSERT_TRUE(file);
    installer_ = std::make_unique<app::Installer>(*file, settings_, [this](int status) { exits_.push_back(status); }, Path(plain));
    installer_->start();
    EXPECT_EQ(control<ui::Label>("Label_mode_name")->caption(), "Picked mod");
    EXPECT_EQ(main().program_file(), picked);
    EXPECT_TRUE(messages_.empty());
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

// At every start, not only the first: a stored folder that holds the game stays, any other stored
// folder (the default an earlier start stored, a game moved away) gives way to the game found.
TEST_F(ForeignInstallerWindow, AStoredFolderWithoutTheGameGivesWayToTheGameFound) {
    const fs::path own = folder_ / "games/gta";
    write_file(own / "models/gta3.img", "VER2");
    fs::create_directories(folder_ / "empty");
    const struct {
        const char* what;
        std::string stored;
        bool steam_game;  // a game installed in Steam since
        QString shown;
    } cases[] = {
        {"the default, nothing found", std::string(DEFAULT_GAME_FOLDER), false, "C:\\Program Files\\Grand Theft Auto - San Andreas\\"},
        {"the default, a game installed since", std::string(DEFAULT_GAME_FOLDER), true, ""},
        {"a folder without the game", (folder_ / "empty").string(), true, ""},
        {"a folder that holds the game", own.string(), true, QString::fromStdString(own.string())},
    };
    const fs::path steam = folder_ / "home/.local/share/Steam/steamapps/common/Grand Theft Auto San Andreas";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_ / "home/.local/share/Steam");
        if (c.steam_game) write_file(steam / "models/gta3.img", "VER2");
        settings_.open(SETTINGS_KEY, true)->write_string(GAME_FOLDER_VALUE, c.stored);
        start();
        const QString expected = c.shown.isEmpty() ? QString::fromStdString(fs::canonical(steam).string()) : c.shown;
        EXPECT_EQ(control<QLineEdit>("Edit1")->text(), expected);
        // What was stored stays stored: the field is what changes.
        EXPECT_EQ(settings_.open(SETTINGS_KEY, false)->read_string(GAME_FOLDER_VALUE), c.stored);
    }
}

}  // namespace
}  // namespace vetrolet::test
