#include "ui/chooser_forms.h"

#include "skin/skin.h"
#include "ui/language_table.h"

namespace vetrolet::ui {

namespace {

Form::Border border_of(int number) {
    return number >= 6 && number <= 20 ? Form::Border::Sizeable : Form::Border::Single;
}

QSize size_of(int number) {
    if (number == 5) return {654, 568};
    if (number <= 20) return {665, 600};
    return {649, 562};
}

QScrollArea* scroll_box(QWidget* parent, const QString& name, const QRect& place) {
    auto* box = new QScrollArea(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setWidgetResizable(false);
    return box;
}

}  // namespace

ChooserForm::ChooserForm(int number)
    : Form(QStringLiteral("TForm%1").arg(number), QStringLiteral("Выберите модель"), size_of(number), border_of(number)),
      number_(number) {
    set_colour(palette().color(QPalette::Button));
    if (number == 5) {
        pages_ = new QTabWidget(this);
        pages_->setObjectName("PageControl1");
        pages_->setGeometry(0, 0, 654, 568);
        // Page index 3 holds ScrollBox5 and page 4 ScrollBox4, as in the design.
        const char* boxes[TAB_COUNT] = {"ScrollBox1", "ScrollBox2", "ScrollBox3", "ScrollBox5", "ScrollBox4"};
        for (int i = 0; i < TAB_COUNT; ++i) {
            auto* sheet = new QWidget;
            sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
            scroll_box(sheet, boxes[i], QRect(0, 0, 650, 542));
            pages_->addTab(sheet, language_text(0, 18 + i));
        }
    } else {
        scroll_box(this, "ScrollBox1", QRect(0, 0, 650, 562));
    }
}

void ChooserForm::set_tab_caption(int index, const QString& caption) {
    if (pages_ != nullptr && index >= 0 && index < pages_->count()) pages_->setTabText(index, caption);
}

}  // namespace vetrolet::ui
