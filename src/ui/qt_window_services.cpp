/*
 * Carries out the window logic's services through the platform's gui functions, always over the
 * one window given at construction. Message kinds are mapped onto the platform's own kinds, and
 * text crosses into Qt through qt_text. Folders come back as std::string, and both web addresses
 * and local files are opened through gui::open_address. run_busy shows the wait cursor for exactly
 * as long as its work runs.
 */
#include "ui/qt_window_services.h"

#include "platform/gui/message_box.h"
#include "platform/gui/shell.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

namespace vetrolet::ui {

namespace {

gui::MessageKind gui_kind(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return gui::MessageKind::Information;
        case MessageKind::Warning: return gui::MessageKind::Warning;
        case MessageKind::Error: return gui::MessageKind::Error;
    }
    // Reached only for a value outside the three enumerators; such a value shows as Information.
    return gui::MessageKind::Information;
}

// The busy cursor while the window does not answer.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void QtWindowServices::show_message(std::string_view text, MessageKind kind) {
    gui::show_message(window_, qt_text(text), gui_kind(kind));
}

std::optional<std::string> QtWindowServices::choose_folder(std::string_view title, std::string_view start) {
    // An empty start folder opens the dialog in the user's home directory.
    const std::optional<QString> chosen = gui::choose_folder(window_, qt_text(title), start.empty() ? QDir::homePath() : qt_text(start));
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

void QtWindowServices::open_address(std::string_view address) {
    // The bytes are read as an already-encoded URL in strict mode, so they are not percent-encoded
    // again.
    gui::open_address(QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode));
}

void QtWindowServices::open_file(const Path& file) { gui::open_address(QUrl::fromLocalFile(qt_text(file.utf8()))); }

void QtWindowServices::run_busy(const std::function<void()>& work) {
    // The destructor restores the cursor when work returns, and also when an exception leaves it.
    const BusyCursor busy;
    work();
}

}  // namespace vetrolet::ui
