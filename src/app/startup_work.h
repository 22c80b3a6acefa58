#pragma once

// The main window's work that needs no window: its package prepared (prepare_package) and its
// backgrounds drawn. It runs on one thread of Qt's thread pool while the window's controls are
// made on the main thread, one after the other in the order the window takes them. On a pool
// thread Qt's painting does not split its fills across the pool again, which on a processor
// that the main thread keeps busy only adds waiting; and Qt's own work keeps a pool thread.

#include "app/prepared_package.h"
#include "skin/window_backgrounds.h"

#include <filesystem>
#include <future>
#include <utility>

namespace vetrolet::app {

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

// Starts the work for the package of `program_file`, its thumbnails fitted into `slot`.
StartupWork start_startup_work(const std::filesystem::path& program_file, QSize slot, int thumbnails);

}  // namespace vetrolet::app
