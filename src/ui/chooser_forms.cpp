/*
 * Builds the chooser windows and opens them. Form 5 gets a tab control with five pages, each
 * holding one tile scroll box; every other number gets a single box that fills the client. Tiles
 * are made by ensure_tiles on the first show, and then FormShow moves the keyboard focus. Picking
 * a tile runs on_pick and then closes the window. open_chooser maps a catalogue name to its
 * category's window and page, then shows and activates that window.
 */
#include "ui/chooser_forms.h"

#include "game/vehicles.h"
#include "ui/qt_text.h"
#include "window_logic/language_table.h"

namespace vetrolet::ui {

namespace {

// Windows 6 to 20 can be resized; 5 and 21 and above get a fixed single border.
Form::Border border_of(int number) {
    return number >= 6 && number <= 20 ? Form::Border::Sizeable : Form::Border::Single;
}

// The client sizes. The sizeable windows' design size, 665 x 600, is their outer size: the frame
// and the caption take 15 and 38 pixels of it, and the client is the scroll box's exactly.
QSize size_of(int number) {
    // Form 5 matches its tab control (654 x 568); up to 20 the client equals the 650 x 562 box;
    // from 21 on it is one pixel narrower than the box.
    if (number == 5) return {654, 568};
    if (number <= 20) return {650, 562};
    return {649, 562};
}

// The windows whose show gives their one scroll box the keyboard focus (TForm5 follows its tab).
bool focus_on_show(int number) { return number == 6 || number == 8 || number == 10 || number == 21; }

}  // namespace

ChooserForm::ChooserForm(int number)
    : Form(QStringLiteral("TForm%1").arg(number), QStringLiteral("Выберите модель"), size_of(number), border_of(number)),
      number_(number) {
    set_colour(palette().color(QPalette::Button));
    setWindowModality(Qt::ApplicationModal);
    // One wheel setting per window, shared by every page's box.
    const bool wheel = wheel_scrolls(number);
    if (number == 5) {
        // The tab control fills the client, and each page's box is 650 x 542, which leaves the tab
        // bar its height.
        pages_ = new QTabWidget(this);
        pages_->setObjectName("PageControl1");
        pages_->setGeometry(0, 0, 654, 568);
        // Page index 3 holds ScrollBox5 and page 4 ScrollBox4, as in the design.
        const char* boxes[TAB_COUNT] = {"ScrollBox1", "ScrollBox2", "ScrollBox3", "ScrollBox5", "ScrollBox4"};
        // Tab captions come from language rows 18 to 22, in page order; addTab takes ownership of
        // each sheet.
        for (int i = 0; i < TAB_COUNT; ++i) {
            auto* sheet = new QWidget;
            sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
            boxes_[static_cast<std::size_t>(i)] = new TileScrollBox(sheet, boxes[i], QRect(0, 0, 650, 542), wheel);
            pages_->addTab(sheet, qt_text(language_text(0, 18 + i)));
        }
        // Switching tabs moves the keyboard focus to the new page's box.
        connect(pages_, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    } else {
        boxes_[0] = new TileScrollBox(this, "ScrollBox1", QRect(0, 0, 650, 562), wheel);
    }
    // Runs after the Form constructor has set the size, because centring uses width() and
    // height().
    centre_on_desktop();
}

void ChooserForm::set_tab_caption(int index, const QString& caption) {
    // Ignored for windows without tabs and for indexes outside the tabs that exist.
    if (pages_ != nullptr && index >= 0 && index < pages_->count()) pages_->setTabText(index, caption);
}

TileScrollBox* ChooserForm::scroll_box(int page) const {
    // page_count bounds the index, so pages 1 to 4 of a window without tabs give null rather than
    // an unused array slot.
    if (page < 0 || page >= page_count(number_)) return nullptr;
    return boxes_[static_cast<std::size_t>(page)];
}

void ChooserForm::ensure_tiles() {
    // setWidget in fill_tiles replaces a box's grid, so a second fill would throw away the first;
    // the flag makes the work happen once.
    if (tiles_made_) return;
    tiles_made_ = true;
    for (int page = 0; page < page_count(number_); ++page) {
        fill_tiles(scroll_box(page), number_, page, tile_names(number_, page),
                   [this](const std::string& name) { pick(name); });
    }
}

void ChooserForm::pick(const std::string& display_name) {
    if (on_pick) on_pick(display_name);
    close();
}

void ChooserForm::showEvent(QShowEvent* event) {
    // Tiles exist before the base show paints, and FormShow runs afterwards so the focus lands on
    // a box that is already filled.
    ensure_tiles();
    Form::showEvent(event);
    FormShow();
}

void ChooserForm::FormShow() {
    if (pages_ != nullptr) {
        PageControl1Change();
    } else if (focus_on_show(number_)) {
        boxes_[0]->setFocus();
    }
}

void ChooserForm::PageControl1Change() {
    if (pages_ == nullptr) return;
    // currentIndex() is -1 when there are no tabs, and scroll_box turns that into null.
    if (TileScrollBox* box = scroll_box(pages_->currentIndex())) box->setFocus();
}

ChooserForm* open_chooser(std::string_view display_name, const std::function<ChooserForm*(int number)>& window) {
    // vehicle_index gives -1 for a name in no row.
    const int row = vehicle_index(display_name);
    if (row < 0) return nullptr;
    const int category = vehicle_catalogue()[static_cast<std::size_t>(row)].category;
    // A window number of 0 means the category has no chooser, so nothing opens.
    const int number = chooser_window_of(category);
    ChooserForm* form = number != 0 ? window(number) : nullptr;
    if (form == nullptr) return nullptr;
    // The tab switches only for a positive page and only on a form that has tabs.
    if (const int page = chooser_page_of(category); page > 0 && form->page_control() != nullptr) {
        form->page_control()->setCurrentIndex(page);
    }
    // The form was made application-modal in its constructor; raise and activateWindow bring it to
    // the front and give it input.
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

}  // namespace vetrolet::ui
