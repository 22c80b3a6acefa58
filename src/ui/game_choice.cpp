#include "ui/game_choice.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <utility>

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

ListOffer::ListOffer(QLineEdit* field, std::vector<QString> items, std::function<void(int)> picked)
    : QObject(field), field_(field), items_(std::move(items)), picked_(std::move(picked)) {
    // The arrow belongs to this offer: it leaves the field with it.
    arrow_ = new QAction(arrow_icon(), QString(), this);
    arrow_->setObjectName("other_games");
    field_->addAction(arrow_, QLineEdit::TrailingPosition);
    QObject::connect(arrow_, &QAction::triggered, this, [this] { open_list(); });
}

ListOffer::~ListOffer() {
    delete arrow_;
    if (list_ != nullptr) {
        // The list may be the one whose item is being picked: it goes once that is over, and
        // meanwhile no one finds it.
        list_->hide();
        list_->setObjectName(QString());
        list_->deleteLater();
    }
}

void ListOffer::set_tooltip(const QString& text) { arrow_->setToolTip(text); }

QMenu* ListOffer::open_list() {
    if (list_ == nullptr) {
        list_ = new QMenu(field_);
        list_->setObjectName("other_games_list");
        for (std::size_t n = 0; n < items_.size(); ++n) {
            QAction* item = list_->addAction(items_[n]);
            QObject::connect(item, &QAction::triggered, this, [this, n] {
                // A copy: picking may take this offer away.
                if (const std::function<void(int)> picked = picked_) picked(static_cast<int>(n));
            });
        }
    }
    list_->popup(field_->mapToGlobal(QPoint(0, field_->height())));
    return list_;
}

}  // namespace vetrolet::ui
