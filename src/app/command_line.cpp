/*
 * Reads the program's arguments into a CommandLine and answers what the start needs before any
 * window: the help and version texts, whether Qt has a display, and which file's package to show.
 * parse_command_line runs on Qt's arguments; file_to_show then uses its file_given and
 * package_file, falling back to the program's own file or to a file dialog. missing_display works
 * on the raw argv and the environment alone, since no application exists yet.
 */
#include "app/command_line.h"
#include "package/mod_package.h"
#include "platform/gui/shell.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace vetrolet::app {

// Scans from index 1, past the program's name. Help or version anywhere wins at once, even after a
// file, so "prog a.exe --help" gives Help; but the first unknown option ends the scan, so "prog -x
// --help" gives Error. package_file starts as own_program, so with no file given it names the
// program itself.
CommandLine parse_command_line(const QStringList& arguments, const std::filesystem::path& own_program) {
    CommandLine line;
    line.package_file = own_program;
    bool have_file = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (arg == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        // A lone "-" is no option and is taken as a file name.
        if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            line.action = CommandLine::Action::Error;
            line.error = QStringLiteral("unknown option \"%1\" (see vetrolet-installer --help)").arg(arg);
            return line;
        }
        // A second file name, as in "prog a.exe b.exe", is an error.
        if (have_file) {
            line.action = CommandLine::Action::Error;
            line.error = QStringLiteral("one installer file at most (see vetrolet-installer --help)");
            return line;
        }
        line.package_file = QFile::encodeName(arg).toStdString();
        have_file = true;
    }
    // Set only here: each early return leaves file_given false.
    line.file_given = have_file;
    return line;
}

QString help_text() {
    return QStringLiteral(
        "usage: vetrolet-installer [FILE]\n"
        "       vetrolet-installer --help | --version\n"
        "\n"
        "Shows a GTA San Andreas vehicle mod and installs it into the game, or removes it again.\n"
        "\n"
        "Without FILE, the program shows and applies the mod package behind its own program file,\n"
        "as an installer or uninstaller does; the plain program, with no package behind it, asks\n"
        "for an installer file in a file dialog. With FILE, it shows and applies the package of\n"
        "that file instead: any mod installer, also one made for Windows. The uninstaller it\n"
        "writes is always this program followed by what the install replaced, so that it runs here.\n"
        "\n"
        "The game folder field is filled with the folder stored by the last install when it holds\n"
        "the game, else with the first game found in the Steam libraries (also through Proton),\n"
        "the Wine, Lutris and Bottles prefixes and ~/Games. A Windows path such as\n"
        "C:\\Games\\GTA SA goes through the Wine prefix ($WINEPREFIX, default ~/.wine).\n"
        "\n"
        "The windows need a display (DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM); without one\n"
        "the program says so and ends with status 2.\n"
        "\n"
        "  -h, --help   this text\n"
        "  --version    the program's version\n");
}

const char* version_text() { return "vetrolet-installer " VETROLET_VERSION "\n"; }

const char* missing_display(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // Qt takes its options with one dash or two.
        const char* option = std::strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        if (std::strcmp(option, "-platform") == 0 || std::strcmp(option, "-display") == 0) return nullptr;
    }
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as missing.
        if (value && *value) return nullptr;
    }
    return "no display to show the window on (DISPLAY is not set); run it in your desktop session";
}

std::optional<std::filesystem::path> file_to_show(const CommandLine& line, const std::filesystem::path& own_program) {
    if (line.file_given) return line.package_file;
    // The installer stub is the program part alone; an installer or uninstaller goes on past it.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(own_program, error);
    // A file larger than PACKAGE_OFFSET has something past the stub, so its own package is shown;
    // a size that cannot be read also leads to the program's own file rather than to the dialog.
    if (error || size > PACKAGE_OFFSET) return own_program;
    const std::optional<QString> picked =
        gui::choose_file(nullptr, QStringLiteral("Choose a Vetrolet installer"),
                         QStringLiteral("Installers (*.exe *.EXE);;All files (*)"));
    if (!picked) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(*picked).toStdString());
}

}  // namespace vetrolet::app
