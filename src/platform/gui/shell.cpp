/*
 * Sends the desktop dialogs and address opening through replaceable hooks. Each call first checks
 * its own function-local static hook; when one is set, it returns whatever the hook gives and
 * shows nothing. Otherwise it calls Qt's dialog or QDesktopServices. Each setter overwrites one
 * hook, and an empty function puts the real behavior back.
 */
#include "platform/gui/shell.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace vetrolet::gui {

namespace {

FolderChooser& chooser() {
    static FolderChooser c;
    return c;
}

FileChooser& file_chooser() {
    static FileChooser c;
    return c;
}

AddressOpener& opener() {
    static AddressOpener o;
    return o;
}

}  // namespace

std::optional<QString> choose_folder(QWidget* parent, const QString& title, const QString& start) {
    if (chooser()) return chooser()(title, start);
    const QString folder = QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    // QFileDialog gives an empty string when the dialog is cancelled, and that becomes nothing
    // here.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

void set_folder_chooser(FolderChooser c) { chooser() = std::move(c); }

std::optional<QString> choose_file(QWidget* parent, const QString& title, const QString& filters) {
    if (file_chooser()) return file_chooser()(title, filters);
    const QString file = QFileDialog::getOpenFileName(parent, title, QString(), filters);
    if (file.isEmpty()) return std::nullopt;
    return file;
}

void set_file_chooser(FileChooser c) { file_chooser() = std::move(c); }

void open_address(const QUrl& address) {
    if (opener()) {
        opener()(address);
        return;
    }
    QDesktopServices::openUrl(address);
}

void set_address_opener(AddressOpener o) { opener() = std::move(o); }

}  // namespace vetrolet::gui
