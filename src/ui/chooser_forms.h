#pragma once

// The windows of the model chooser: TForm5 with its five tabs of road vehicles, and TForm6 ...
// TForm28, one per group of the catalogue. Each is a scrolling gallery of tiles; a click on a
// tile picks its vehicle and hides the window. All are created at start-up and live until the
// program ends; a window's tiles are made when it is first shown.

#include "ui/chooser_tiles.h"
#include "ui/controls.h"

#include <QTabWidget>

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace vetrolet::ui {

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
    // The scroll box of page `page` (0-4 in TForm5, 0 in the others).
    TileScrollBox* scroll_box(int page) const;

    // Called with the display name of a picked tile, before the window hides.
    std::function<void(const std::string& display_name)> on_pick;

    // Makes the tiles of every page, once.
    void ensure_tiles();

    // Handlers.
    void FormShow();
    void PageControl1Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pick(const std::string& display_name);

    int number_;
    QTabWidget* pages_ = nullptr;
    std::array<TileScrollBox*, TAB_COUNT> boxes_{};
    bool tiles_made_ = false;
};

// Opens, modally, the chooser window of the category of the catalogue row named `display_name`:
// TForm5 on the category's page, which is set anew each time. `window` gives TForm<n>. Nothing
// opens for a name in no row; the window opened, or null.
ChooserForm* open_chooser(std::string_view display_name, const std::function<ChooserForm*(int number)>& window);

}  // namespace vetrolet::ui
