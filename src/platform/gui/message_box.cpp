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
    const QString title = QStringLiteral("Vetrolet");
    switch (kind) {
        case MessageKind::Information: QMessageBox::information(parent, title, text); break;
        case MessageKind::Warning: QMessageBox::warning(parent, title, text); break;
        case MessageKind::Error: QMessageBox::critical(parent, title, text); break;
    }
}

void set_message_handler(MessageHandler h) { handler() = std::move(h); }

}  // namespace vetrolet::gui
