/*
 * Maps the settings store onto the Windows registry below HKEY_CURRENT_USER, optionally under a
 * root that SettingsStore puts before every key name. open converts the UTF-8 name to UTF-16 and
 * opens or creates the key; the SettingsKey it returns owns the open HKEY and closes it in close,
 * on destruction, or when another key is moved over it. A moved-from key holds a null handle.
 * Reads and writes query and set string values directly on that handle, converting names and text
 * between UTF-8 and UTF-16.
 */
#include "platform/settings_store.h"

// The registry of Windows: HKEY_CURRENT_USER's keys and string values, through the wide calls.
#ifdef _WIN32

#include "platform/file_system_backend.h"
#include "platform/path.h"

#include "platform/windows_api.h"

#include <utility>

namespace vetrolet {

namespace {

HKEY handle_of(void* handle) { return static_cast<HKEY>(handle); }

// Never returns; the message names the full key path, the action and the system's text for the
// status code.
[[noreturn]] void fail(const std::string& key, const char* what, LSTATUS code) {
    throw SettingsError("HKEY_CURRENT_USER\\" + key + ": " + what + ": " + system_files::windows_error_text(static_cast<unsigned long>(code)));
}

}  // namespace

SettingsStore::SettingsStore(std::string root) : root_(std::move(root)) {}

std::optional<SettingsKey> SettingsStore::open(std::string_view key, bool create) const {
    // For example root "Tests" and key "Vetrolet" give the path Tests\Vetrolet.
    const std::string full = root_.empty() ? std::string(key) : root_ + "\\" + std::string(key);
    const std::wstring name = utf8_to_wide(full);
    HKEY handle = nullptr;
    LSTATUS status = 0;
    if (create) {
        // Creation also opens the key when it already exists, asking for read and set-value
        // access.
        status = RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_SET_VALUE,
                                 nullptr, &handle, nullptr);
    } else {
        status = RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ | KEY_SET_VALUE, &handle);
        // A key this user may read but not change (another program's marks) is still there.
        if (status == ERROR_ACCESS_DENIED) status = RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, &handle);
        // A missing key is no error; every other failure goes on to fail below.
        if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return std::nullopt;
    }
    if (status != ERROR_SUCCESS) fail(full, create ? "cannot create the key" : "cannot open the key", status);
    return SettingsKey(handle, full);
}

SettingsKey::SettingsKey(void* handle, std::string key) : handle_(handle), key_(std::move(key)) {}

SettingsKey::~SettingsKey() { close(); }

SettingsKey::SettingsKey(SettingsKey&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), key_(std::move(other.key_)) {}

SettingsKey& SettingsKey::operator=(SettingsKey&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        key_ = std::move(other.key_);
    }
    return *this;
}

void SettingsKey::close() {
    if (handle_ != nullptr) RegCloseKey(handle_of(handle_));
    handle_ = nullptr;
}

bool SettingsKey::value_exists(std::string_view name) const {
    // After close or a move the handle is null, and the key then reports no values.
    if (handle_ == nullptr) return false;
    const std::wstring value = utf8_to_wide(name);
    return RegQueryValueExW(handle_of(handle_), value.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string SettingsKey::read_string(std::string_view name) const {
    if (handle_ == nullptr) return {};
    const std::wstring value = utf8_to_wide(name);
    // The size can change between the two calls: ask again while the value grows.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegQueryValueExW(handle_of(handle_), value.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return {};
        // Only REG_SZ and REG_EXPAND_SZ count, and an expandable string comes back as stored, with
        // its variables not expanded.
        if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
        // One spare wchar_t beyond the reported size: 10 bytes give room for 6 characters.
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status =
            RegQueryValueExW(handle_of(handle_), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got);
        // The value grew after the size query; after four tries the read gives empty text.
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return {};
        // A stored value need not end in its terminating zero, or may hold several.
        text.resize(got / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return wide_to_utf8(text);
    }
    return {};
}

void SettingsKey::write_string(std::string_view name, std::string_view text) {
    const std::wstring value = utf8_to_wide(name);
    const std::wstring data = utf8_to_wide(text);
    // The size includes the terminating zero: "1" is two wchar_t, so 4 bytes.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(handle_of(handle_), value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    // key_ is the full path including the root, so the message names the key as opened.
    if (status != ERROR_SUCCESS) fail(key_, "cannot write the value", status);
}

}  // namespace vetrolet

#endif  // _WIN32
