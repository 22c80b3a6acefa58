#pragma once

// Message boxes of the program. Tests put a recorder in place of the real boxes, so that no
// window waits for an answer.

#include <QString>

#include <functional>

class QWidget;

namespace vetrolet::gui {

enum class MessageKind { Information, Warning, Error };

using MessageHandler = std::function<void(const QString& text, MessageKind kind)>;

// Shows `text` in a modal message box over `parent` and returns when the user has read it.
void show_message(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Information);

// Replaces the boxes with `handler`; an empty handler brings the real boxes back.
void set_message_handler(MessageHandler handler);

}  // namespace vetrolet::gui
