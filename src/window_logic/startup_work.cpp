/*
 * Hands out both futures before the work runs, so the caller holds them at once; a single runner
 * call prepares the package and then draws the backgrounds, and each promise ends with its value
 * or with what its step threw.
 */
#include "window_logic/startup_work.h"

#include <exception>
#include <memory>

namespace vetrolet::forms {

namespace {

// An exception goes into the promise and is rethrown by the future's get, so a failed package
// still lets the backgrounds be drawn.
template <class Result, class Work>
void fulfil(std::promise<Result>& promise, Work&& work) {
    try {
        promise.set_value(work());
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
}

}  // namespace

StartupWorkGuard::~StartupWorkGuard() {
    // The backgrounds are drawn last.
    if (work_.backgrounds.valid()) work_.backgrounds.wait();
}

StartupWork start_startup_work(const Path& program_file, window::PixelSize slot, int thumbnails, const WorkRunner& run) {
    auto package = std::make_shared<std::promise<PreparedPackage>>();
    auto backgrounds = std::make_shared<std::promise<skin::WindowBackgrounds>>();
    StartupWork started;
    started.package = package->get_future().share();
    started.backgrounds = backgrounds->get_future().share();
    // The promises are shared and the path is captured by value, so they outlive this call while
    // the other thread works.
    run([package, backgrounds, program_file, slot, thumbnails] {
        fulfil(*package, [&] { return prepare_package(program_file, slot, thumbnails); });
        fulfil(*backgrounds, [] { return skin::draw_window_backgrounds(); });
    });
    return started;
}

}  // namespace vetrolet::forms
