#pragma once

// What the program asks of the desktop: the folder and file dialogs, and opening an address or a
// file with the program the desktop associates with it. Tests put recorders in their place, so
// that no dialog waits for an answer and no browser starts.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace vetrolet::gui {

// Shows the folder dialog over `parent`, titled `title` and opened on `start`; the folder the
// user confirms, or nothing when the dialog is cancelled.
std::optional<QString> choose_folder(QWidget* parent, const QString& title, const QString& start);

using FolderChooser = std::function<std::optional<QString>(const QString& title, const QString& start)>;
// Replaces the dialog with `chooser`; an empty one brings the real dialog back.
void set_folder_chooser(FolderChooser chooser);

// Shows the file dialog over `parent`, titled `title`, offering the name filters `filters` (as
// QFileDialog takes them, the first one chosen); the file the user picks, or nothing when the
// dialog is cancelled.
std::optional<QString> choose_file(QWidget* parent, const QString& title, const QString& filters);

using FileChooser = std::function<std::optional<QString>(const QString& title, const QString& filters)>;
// Replaces the dialog with `chooser`; an empty one brings the real dialog back.
void set_file_chooser(FileChooser chooser);

// Opens an address, or a local file given as a file address, through the desktop (xdg-open),
// never through a shell, and without waiting. A failure is ignored, as nothing can be done
// about a missing browser.
void open_address(const QUrl& address);

using AddressOpener = std::function<void(const QUrl& address)>;
// Replaces the desktop with `opener`; an empty one brings the desktop back.
void set_address_opener(AddressOpener opener);

}  // namespace vetrolet::gui
