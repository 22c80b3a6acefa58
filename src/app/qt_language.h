#pragma once

// Qt's own texts (the buttons and labels of its dialogs: the folder dialog, message boxes) in
// the interface language: Russian from Qt's translations when they are installed, else Qt's
// English.

namespace vetrolet::app {

// Language 0 is Russian, 1 English. True when Qt's texts are now in that language.
bool use_qt_language(int language);

}  // namespace vetrolet::app
