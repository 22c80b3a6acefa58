#pragma once

// Which of the language-bound button pairs show for a language, a stage of the main window and
// a package mode. Every other language-bound pair, and every pair of the other language, hides.

#include <vector>

namespace vetrolet::app {

enum class RulePair {
    Install,
    Delete,
    Browse,
    Finish,
    Exit,
    PreviewClose1,  // the close pair of the first preview window (TForm2)
    PreviewClose2,  // of the second (TForm4)
};

// Window stages.
inline constexpr int STATE_READY = 1;     // the folder can be chosen, install or delete offered
inline constexpr int STATE_FINISHED = 2;  // the install or removal has run

// The pairs shown in the current language, in the order they are shown; nothing for a language
// other than 0 and 1.
std::vector<RulePair> visible_pairs(int language, int window_state, int package_mode);

}  // namespace vetrolet::app
