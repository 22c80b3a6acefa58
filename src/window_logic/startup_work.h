#pragma once

// The main window's work that needs no window: its package prepared (prepare_package) and its
// backgrounds drawn. It runs on one other thread, which the window layer gives, while the
// window's controls are made on the main thread, one after the other in the order the window
// takes them.

#include "platform/path.h"
#include "skin/window_backgrounds.h"
#include "window_logic/prepared_package.h"
#include "window_logic/window_layer.h"

#include <functional>
#include <future>
#include <utility>

namespace vetrolet::forms {

struct StartupWork {
    std::shared_future<PreparedPackage> package;  // throws what prepare_package throws
    std::shared_future<skin::WindowBackgrounds> backgrounds;
};

// Keeps started work and waits for its end when it goes: the work paints with the
// application's fonts, and a window that refuses its package must not leave it running.
class StartupWorkGuard {
public:
    explicit StartupWorkGuard(StartupWork work) : work_(std::move(work)) {}
    ~StartupWorkGuard();
    StartupWorkGuard(const StartupWorkGuard&) = delete;
    StartupWorkGuard& operator=(const StartupWorkGuard&) = delete;

    const StartupWork& work() const { return work_; }

private:
    StartupWork work_;
};

// Runs a piece of work on another thread.
using WorkRunner = std::function<void(std::function<void()> work)>;

// Starts the work for the package of `program_file`, its thumbnails fitted into `slot`, through
// `run`.
StartupWork start_startup_work(const Path& program_file, window::PixelSize slot, int thumbnails, const WorkRunner& run);

}  // namespace vetrolet::forms
