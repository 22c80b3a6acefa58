#pragma once

// The texts of what can go wrong when the install or delete button runs, in each language of the
// language table (a column per language): the engine reports a problem as a kind with the file
// concerned, and the windows word it here. The engine's English detail may follow as the
// technical reason. The texts are UTF-8.

#include "install/apply_package.h"

#include <string>
#include <string_view>

namespace vetrolet::ui {

// The message for `problem` in `language` (a language outside the table gets English),
// naming the file where there is one.
std::string problem_text(int language, const InstallProblem& problem);

// The folder field holds characters that a Windows-1251 path cannot hold.
std::string folder_charset_text(int language);

// The game folder could not be stored in the settings; `detail` is the store's reason.
std::string settings_text(int language, std::string_view detail);

}  // namespace vetrolet::ui
