#pragma once

// Qt's own texts (the buttons and labels of its dialogs: the folder dialog, message boxes) in
// the interface language: the language's translation from Qt's translations when they are
// installed, else Qt's English.

namespace vetrolet::app {

// A language of the language table. True when Qt's texts are now in that language.
bool use_qt_language(int language);

}  // namespace vetrolet::app
