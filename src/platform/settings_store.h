#pragma once

// The settings store: keys holding named string values, with the semantics of the Windows
// registry under HKEY_CURRENT_USER (a key exists on its own, with or without values; key and
// value names ignore the case of ASCII letters). Values are UTF-8 text here.
//
// On Windows the store is the registry itself: a key is a key under HKEY_CURRENT_USER and a value
// a string value (REG_SZ), stored as UTF-16; a value of another type reads as empty.
//
// Elsewhere everything lives in one INI file,
// $XDG_CONFIG_HOME/Vetrolet/registry.ini (default ~/.config), one section per key:
//
//   [Vetrolet]
//   GTASAInstallPath=D:\Games\GTA San Andreas
//   language=1
//   [Software\Vetrolet Toolbar]
//
// A value runs from the first '=' to the line end, unchanged. A value that holds a line break or
// another control character, or starts with '"', is written in double quotes with C escapes
// (\\ \" \n \r \t \xHH). Lines the store cannot read (damaged or foreign ones) are kept exactly
// as they are whenever the file is rewritten, and the values after a damaged section line belong
// to no key, so nothing is lost or misread. Every write rewrites the whole file through a
// temporary file in the same folder and a rename.
//
// Nothing is cached: a key reads the file when it is opened, and every write reads it again.

#ifndef _WIN32
#include <filesystem>
#endif
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vetrolet {

// The store's file cannot be read or written; what() names the file and the reason.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings key of the program and its values.
inline constexpr std::string_view SETTINGS_KEY = "Vetrolet";
inline constexpr std::string_view GAME_FOLDER_VALUE = "GTASAInstallPath";
inline constexpr std::string_view LANGUAGE_VALUE = "language";
// Written on a start that finds no game folder; the field itself keeps its own designed text.
inline constexpr std::string_view DEFAULT_GAME_FOLDER = "C:\\Program Files\\Grand Theft Auto - San Andreas\\";

// The two marks of the site's browser toolbar, only tested: a value in the first key, and the
// second key itself.
inline constexpr std::string_view TOOLBAR_BROWSER_KEY = "Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser";
inline constexpr std::string_view TOOLBAR_CLASS_ID = "{6F8A3C21-5D0E-4B7A-9C14-8E2B7D35A9F0}";
inline constexpr std::string_view TOOLBAR_KEY = "Software\\Vetrolet Toolbar";

#ifndef _WIN32
// $XDG_CONFIG_HOME/Vetrolet/registry.ini, or ~/.config/Vetrolet/registry.ini.
std::filesystem::path default_settings_file();
#endif

class SettingsKey;

class SettingsStore {
public:
#ifdef _WIN32
    // Keys under HKEY_CURRENT_USER\`root`; the program's store has none (a test's has a key of
    // its own).
    explicit SettingsStore(std::string root = {});
#else
    explicit SettingsStore(std::filesystem::path file = default_settings_file());
#endif

    // Opens a key. Without `create` a missing key gives nothing; with it the key is made (and the
    // file written) when missing. Throws SettingsError when the file cannot be read, or cannot
    // be written to create the key.
    std::optional<SettingsKey> open(std::string_view key, bool create) const;

#ifndef _WIN32
    const std::filesystem::path& file() const { return file_; }
#endif

private:
#ifdef _WIN32
    std::string root_;
#else
    std::filesystem::path file_;
#endif
};

class SettingsKey {
public:
    bool value_exists(std::string_view name) const;
    // The value's text; empty when it does not exist (test with value_exists first).
    std::string read_string(std::string_view name) const;
    // Sets the value and saves the file at once. Throws SettingsError when it cannot be saved;
    // the file then stays as it was.
    void write_string(std::string_view name, std::string_view text);

    const std::string& name() const { return key_; }

#ifdef _WIN32
    ~SettingsKey();
    SettingsKey(SettingsKey&& other) noexcept;
    SettingsKey& operator=(SettingsKey&& other) noexcept;
    void close();

private:
    friend class SettingsStore;
    SettingsKey(void* handle, std::string key);

    void* handle_;  // the open HKEY
    std::string key_;
#else
    void close() {}

private:
    friend class SettingsStore;
    SettingsKey(std::filesystem::path file, std::string key, std::string contents);

    std::filesystem::path file_;
    std::string key_;
    std::string contents_;  // the file as read at open, kept current by writes
#endif
};

}  // namespace vetrolet
