#include "ui/design_fonts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vetrolet::ui {

void install_font_substitutions() {
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitutions("Comic Sans MS", {"DejaVu Sans", "Liberation Sans"});
}

QFont design_font(const QString& family, int height, bool bold) {
    QFont f(family);
    // A positive height counts the internal leading; Arial's cell is 1.117 of its em.
    f.setPixelSize(height < 0 ? -height : std::max(1, static_cast<int>(std::lround(height / 1.117))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

}  // namespace vetrolet::ui
