#pragma once

// The window logic's texts are UTF-8; Qt's are QString.

#include <QString>

#include <string_view>

namespace vetrolet::ui {

inline QString qt_text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace vetrolet::ui
