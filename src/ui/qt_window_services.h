#pragma once

// The window logic's services through Qt: the program's message boxes, folder dialog and desktop
// (platform/gui), over one window.

#include "window_logic/window_services.h"

class QWidget;

namespace vetrolet::ui {

class QtWindowServices : public WindowServices {
public:
    // The dialogs and message boxes open over `window`.
    explicit QtWindowServices(QWidget* window) : window_(window) {}

    void show_message(std::string_view text, MessageKind kind) override;
    std::optional<std::string> choose_folder(std::string_view title, std::string_view start) override;
    void open_address(std::string_view address) override;
    void open_file(const Path& file) override;
    void run_busy(const std::function<void()>& work) override;

private:
    QWidget* window_;
};

}  // namespace vetrolet::ui
