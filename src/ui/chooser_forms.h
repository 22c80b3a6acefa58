#pragma once

// The windows of the model chooser: TForm5 with its five tabs of road vehicles, and TForm6 ...
// TForm28, one per group of the catalogue. Each is a scrolling gallery; all are created at
// start-up and live until the program ends.

#include "ui/controls.h"

#include <QScrollArea>
#include <QTabWidget>

namespace vetrolet::ui {

inline constexpr int FIRST_CHOOSER = 5;
inline constexpr int LAST_CHOOSER = 28;
inline constexpr int TAB_COUNT = 5;

class ChooserForm : public Form {
    Q_OBJECT
public:
    // The window TForm<number>, 5 to 28.
    explicit ChooserForm(int number);

    int number() const { return number_; }
    // TForm5 only: the page control and the caption of tab `index` (0-4).
    QTabWidget* page_control() const { return pages_; }
    void set_tab_caption(int index, const QString& caption);

private:
    int number_;
    QTabWidget* pages_ = nullptr;
};

}  // namespace vetrolet::ui
