#pragma once

// The message of a start that finds no usable mod package in the installer file. It comes before
// any window, so it takes the language stored in the settings, or the system's.

#include "package/package_error.h"
#include "platform/path.h"
#include "platform/settings_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace vetrolet::forms {

// The interface language before the language chooser: the stored one, else the system's where
// the language table has it (`system_locale` as the window system names it, "ru_RU" or "ru-RU"),
// else English. A settings store that cannot be read counts as one without a stored language.
int startup_language(const SettingsStore& settings, std::string_view system_locale);

// The message in `language`, UTF-8, worded as the install's own problem of an unusable package:
// the text, the installer `file` on a line of its own (none for the program's own file), and the
// package reader's reason as the details.
std::string damaged_installer_text(int language, const std::optional<Path>& file, const PackageError& error);

}  // namespace vetrolet::forms
