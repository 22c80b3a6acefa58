#pragma once

// What the window logic asks of a window system: message boxes and the folder dialog over the
// window that asks, opening an address or a file through the desktop, and the busy cursor while
// the window does not answer. Each window layer gives its own. Texts and names are UTF-8.

#include "platform/path.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vetrolet::ui {

enum class MessageKind { Information, Warning, Error };

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Shows `text` in a modal message box over the window and returns when the user has read it.
    virtual void show_message(std::string_view text, MessageKind kind) = 0;

    // Shows the folder dialog over the window, titled `title` and opened on `start` (an empty one
    // opens on the user's home folder); the folder the user confirms, or nothing when the dialog
    // is cancelled.
    virtual std::optional<std::string> choose_folder(std::string_view title, std::string_view start) = 0;

    // Opens a web address, given percent-encoded, with the desktop's browser. A failure is
    // ignored, as nothing can be done about a missing browser.
    virtual void open_address(std::string_view address) = 0;

    // Opens a local file with whatever the desktop associates with it (a program is started).
    virtual void open_file(const Path& file) = 0;

    // Runs `work` with the busy cursor shown; the cursor comes back however `work` ends.
    virtual void run_busy(const std::function<void()>& work) = 0;
};

}  // namespace vetrolet::ui
