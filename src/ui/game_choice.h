#pragma once

// The other copies of the game found on the computer, offered beside the folder field: a small
// arrow at the field's right end opens a list of them, each with the launcher it belongs to, and
// picking one puts its folder into the field.

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QLineEdit;
class QMenu;

namespace vetrolet::ui {

struct GameChoiceItem {
    QString folder;    // as the field shows it
    QString launcher;  // "Steam", "Wine", ...
};

class GameChoice : public QObject {
public:
    // Offers `games` on `field`, which owns this object.
    GameChoice(QLineEdit* field, std::vector<GameChoiceItem> games);
    ~GameChoice() override;

    // The arrow's tooltip, in the interface language.
    void set_tooltip(const QString& text);
    // Opens the list under the field, as a click on the arrow does; the list, for tests.
    QMenu* open_list();

private:
    QLineEdit* field_;
    std::vector<GameChoiceItem> games_;
    QAction* arrow_ = nullptr;
    QMenu* list_ = nullptr;
};

}  // namespace vetrolet::ui
