#include "skin/window_backgrounds.h"

#include "skin/skin.h"

namespace vetrolet::skin {

std::shared_future<WindowBackgrounds> start_drawing_backgrounds() {
    return std::async(std::launch::async, [] {
               return WindowBackgrounds{main_background(), strip_background(), field_frame(), info_panel(), vehicle_panel()};
           })
        .share();
}

}  // namespace vetrolet::skin
