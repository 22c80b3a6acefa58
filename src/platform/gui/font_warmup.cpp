#include "platform/gui/font_warmup.h"

#include <fontconfig/fontconfig.h>

namespace vetrolet::gui {

// FcInit loads the configuration and the font caches once per process; the font database's own
// call then returns at once.
FontWarmup::FontWarmup() : loader_([] { FcInit(); }) {}

void FontWarmup::wait() {
    if (loader_.joinable()) loader_.join();
}

FontWarmup::~FontWarmup() { wait(); }

}  // namespace vetrolet::gui
