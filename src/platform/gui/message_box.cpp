#include "platform/gui/message_box.h"

#include <QMessageBox>

namespace vetrolet::gui {

namespace {

MessageHandler& handler() {
    static MessageHandler h;
    return h;
}

}  // namespace

void show_message(QWidget* parent, const QString& text, MessageKind kind) {
    if (handler()) {
        handler()(text, kind);
        return;
    }
    // Always plain text: a message may name a file or a vehicle that a package gives, and markup
    // in it must neither restyle the message nor put a link into it.
    const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                   : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    QMessageBox box(icon, QStringLiteral("Vetrolet"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void set_message_handler(MessageHandler h) { handler() = std::move(h); }

}  // namespace vetrolet::gui
