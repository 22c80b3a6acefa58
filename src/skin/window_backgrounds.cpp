/*
 * Builds the main window's five backgrounds in one call, each drawn by its own skin function.
 */
#include "skin/window_backgrounds.h"

#include "skin/skin.h"

namespace vetrolet::skin {

WindowBackgrounds draw_window_backgrounds() {
    return WindowBackgrounds{main_background(), strip_background(), field_frame(), info_panel(), vehicle_panel()};
}

}  // namespace vetrolet::skin
