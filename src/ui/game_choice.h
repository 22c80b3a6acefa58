#pragma once

// A list offered beside a one-line field: a small arrow at the field's right end opens a list of
// texts, and picking one of them calls the offer's handler with its number. The folder field
// offers the other copies of the game found on the computer this way.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;

namespace vetrolet::ui {

class ListOffer : public QObject {
    Q_OBJECT
public:
    // Offers `items` on `field`, which owns this object; picking item n calls `picked(n)`. The
    // arrow is the field's action "other_games", the list its menu "other_games_list".
    ListOffer(QLineEdit* field, std::vector<QString> items, std::function<void(int)> picked);
    // Takes the arrow and the list away from the field.
    ~ListOffer() override;

    // The arrow's tooltip, in the interface language.
    void set_tooltip(const QString& text);
    QAction* arrow() const { return arrow_; }
    // Opens the list under the field, as a click on the arrow does; the list, for tests.
    QMenu* open_list();

private:
    QLineEdit* field_;
    std::vector<QString> items_;
    std::function<void(int)> picked_;
    QPointer<QAction> arrow_;
    QPointer<QMenu> list_;
};

}  // namespace vetrolet::ui
