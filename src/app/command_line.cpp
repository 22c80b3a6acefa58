#include "app/command_line.h"

#include <QFile>

namespace vetrolet::app {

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
        if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            line.action = CommandLine::Action::Error;
            line.error = QStringLiteral("unknown option \"%1\" (see vetrolet-installer --help)").arg(arg);
            return line;
        }
        if (have_file) {
            line.action = CommandLine::Action::Error;
            line.error = QStringLiteral("one installer file at most (see vetrolet-installer --help)");
            return line;
        }
        line.package_file = QFile::encodeName(arg).toStdString();
        have_file = true;
    }
    return line;
}

QString help_text() {
    return QStringLiteral(
        "usage: vetrolet-installer [FILE]\n"
        "\n"
        "Shows a GTA San Andreas vehicle mod and installs it into the game, or removes it again.\n"
        "\n"
        "Without FILE, the program shows and applies the mod package behind its own program file,\n"
        "as an installer or uninstaller does. With FILE, it shows and applies the package of that\n"
        "file instead: any mod installer, also one made for Windows. The uninstaller it writes is\n"
        "always this program followed by what the install replaced, so that it runs here.\n"
        "\n"
        "The game folder field is filled with the folder stored by the last install or, on the\n"
        "first start, with the first game found in the Steam libraries (also through Proton)\n"
        "and the Wine, Lutris and Bottles prefixes. A Windows path such as C:\\Games\\GTA SA goes\n"
        "through the Wine prefix ($WINEPREFIX, default ~/.wine).\n"
        "\n"
        "  -h, --help   this text\n");
}

}  // namespace vetrolet::app
