#pragma once

// The program's arguments: none, to show and apply the package behind the program itself, or
// one installer file (ours or one made for Windows) whose package is shown and applied instead.

#include <QString>
#include <QStringList>

#include <filesystem>

namespace vetrolet::app {

struct CommandLine {
    enum class Action { Run, Help, Error };
    Action action = Action::Run;
    std::filesystem::path package_file;  // the file whose package the windows show
    QString error;                       // why the arguments cannot be used, in English
};

// `arguments` as QCoreApplication::arguments() gives them, the program's name first; Qt's own
// options are gone from them once the application exists.
CommandLine parse_command_line(const QStringList& arguments, const std::filesystem::path& own_program);

QString help_text();

}  // namespace vetrolet::app
