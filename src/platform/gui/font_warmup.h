#pragma once

// Loading the system's font configuration takes a few milliseconds at the first text a window
// measures. A FontWarmup loads it on another thread while the application connects to the
// display, so that the font database finds it loaded instead of the first window waiting for it.

#include <thread>

namespace vetrolet::gui {

class FontWarmup {
public:
    FontWarmup();
    // Waits for the loading; before any text is measured, so that it is loaded only once.
    void wait();
    ~FontWarmup();

    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

private:
    std::thread loader_;
};

}  // namespace vetrolet::gui
