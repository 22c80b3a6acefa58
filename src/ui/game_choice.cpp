#include "ui/game_choice.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace vetrolet::ui {

namespace {

// A small dark triangle pointing down, drawn here like every picture of the program.
QIcon arrow_icon() {
    QPixmap picture(9, 9);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    painter.drawPolygon(QPolygon({QPoint(1, 2), QPoint(8, 2), QPoint(4, 7)}));
    return QIcon(picture);
}

}  // namespace

GameChoice::GameChoice(QLineEdit* field, std::vector<GameChoiceItem> games) : QObject(field), field_(field), games_(std::move(games)) {
    arrow_ = field_->addAction(arrow_icon(), QLineEdit::TrailingPosition);
    arrow_->setObjectName("other_games");
    QObject::connect(arrow_, &QAction::triggered, this, [this] { open_list(); });
}

// The list and the arrow belong to the field, and go with it.
GameChoice::~GameChoice() = default;

void GameChoice::set_tooltip(const QString& text) { arrow_->setToolTip(text); }

QMenu* GameChoice::open_list() {
    if (list_ == nullptr) {
        list_ = new QMenu(field_);
        list_->setObjectName("other_games_list");
        for (const GameChoiceItem& game : games_) {
            QAction* item = list_->addAction(game.folder + "   (" + game.launcher + ")");
            const QString folder = game.folder;
            QObject::connect(item, &QAction::triggered, field_, [this, folder] { field_->setText(folder); });
        }
    }
    list_->popup(field_->mapToGlobal(QPoint(0, field_->height())));
    return list_;
}

}  // namespace vetrolet::ui
