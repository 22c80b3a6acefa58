#pragma once

// The program's arguments: none, to show and apply the package behind the program itself, or
// one installer file (ours or one made for Windows) whose package is shown and applied instead;
// and what the start asks before the windows: a display to show them on, and the file to show
// when the program has no package behind it.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace vetrolet::app {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::filesystem::path package_file;  // the file whose package the windows show
    bool file_given = false;             // named by the arguments, not the program's own file
    QString error;                       // why the arguments cannot be used, in English
};

// `arguments` as QCoreApplication::arguments() gives them, the program's name first; Qt's own
// options are gone from them once the application exists.
CommandLine parse_command_line(const QStringList& arguments, const std::filesystem::path& own_program);

QString help_text();
// "vetrolet-installer VERSION" and a line break.
const char* version_text();

// Why the program has nowhere to show its windows, in English, or null when it has: the platform
// that Qt is told to use (QT_QPA_PLATFORM, or -platform among the program's arguments), else a
// display of X11 (DISPLAY, or -display among them) or of Wayland (WAYLAND_DISPLAY). Asked before
// the application exists, which would abort the program without one.
const char* missing_display(int argc, const char* const* argv);

// The file whose package the windows show: the one `line` names, else `own_program`, unless that
// is the plain program with nothing behind it; then the installer the user picks in a file dialog.
// Nothing when the user cancels the dialog.
std::optional<std::filesystem::path> file_to_show(const CommandLine& line, const std::filesystem::path& own_program);

}  // namespace vetrolet::app
