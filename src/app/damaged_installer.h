#pragma once

// The message of a start that finds no usable mod package in the installer file. It comes before
// any window, so it takes the language stored in the settings, or the system's. The words are the
// window logic's (window_logic/damaged_installer.h); these give it Qt's system locale and QString.

#include "package/package_error.h"
#include "platform/settings_store.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace vetrolet::app {

// The interface language before the language chooser: the stored one, else the system's where
// the language table has it, else English. A settings file that cannot be read counts as
// one without a stored language.
int startup_language(const SettingsStore& settings);

// The message in `language`, worded as the install's own problem of an unusable package: the
// text, the installer `file` on a line of its own (none for the program's own file), and the
// package reader's reason as the details.
QString damaged_installer_text(int language, const std::optional<std::filesystem::path>& file, const PackageError& error);

}  // namespace vetrolet::app
