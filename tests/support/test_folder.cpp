#include "support/test_folder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include "platform/windows_api.h"
#include <stdlib.h>

#include <optional>
#else
#include <unistd.h>
#endif

namespace vetrolet::test {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Wine gives a program the same process id run after run, and a folder with names past MAX_PATH
// outlives its test there: the id goes with the start time, so that no run meets an old folder.
std::string process_id() {
    return std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount64() % 1000000007);
}

// Set for the C library's getenv and for what the system reads (GetTempPathW reads TMP).
void set_variable(const char* name, const fs::path& value) {
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
    ::SetEnvironmentVariableW(wide_name.c_str(), value.c_str());
    ::_wputenv_s(wide_name.c_str(), value.c_str());
}

// The user's shell folders, pointed inside the test folder as the XDG folders are on Linux, so
// that menu entries and shortcuts land where the tests look and no test sees another's. They are
// set where the shell looks them up, under User Shell Folders in the registry (Wine 8 has no
// SHSetKnownFolderPath).
struct ShellFolder {
    const wchar_t* value;
    const char* sub;
};
const ShellFolder kShellFolders[] = {
    {L"Programs", "home/.local/share/applications"},
    {L"Desktop", "home/Desktop"},
    {L"Favorites", "home/Favorites"},
    {L"Local AppData", "home/.local/share"},
    {L"AppData", "home/.config"},
};
constexpr const wchar_t* kUserShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The folder as the registry holds it (unexpanded), or nothing.
std::optional<std::wstring> shell_folder(const wchar_t* value) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
    std::optional<std::wstring> found;
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        if (::RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS) {
            text.resize(size / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0') text.pop_back();
            found = text;
        }
    }
    ::RegCloseKey(key);
    return found;
}

// Sets the folder, or takes the value away for nothing.
void set_shell_folder(const wchar_t* value, const std::optional<std::wstring>& folder) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open the user's shell folders in the registry");
    }
    const LSTATUS status =
        folder ? ::RegSetValueExW(key, value, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder->c_str()),
                                  static_cast<DWORD>((folder->size() + 1) * sizeof(wchar_t)))
               : ::RegDeleteValueW(key, value);
    ::RegCloseKey(key);
    if (folder && status != ERROR_SUCCESS) throw std::runtime_error("cannot set a shell folder in the registry");
}
#else
std::string process_id() { return std::to_string(::getpid()); }

void set_variable(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }
#endif

}  // namespace

TestFolder::TestFolder() {
    static std::atomic<int> counter{0};
    // Taken once: each folder points TMPDIR inside itself and is gone after its test.
    static const fs::path base = fs::temp_directory_path();
    root_ = base / ("vetrolet-test-" + process_id() + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    const std::pair<const char*, const char*> env[] = {
        {"HOME", "home"},           {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},          {"WINEPREFIX", "home/.wine"},
#ifdef _WIN32
        {"TMP", "tmp"},             {"TEMP", "tmp"},
#endif
    };
    for (const auto& [name, sub] : env) {
        fs::create_directories(root_ / sub);
#ifdef _WIN32
        const char* before = std::getenv(name);
        saved_variables_.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
#endif
        set_variable(name, root_ / sub);
    }
    fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
#ifdef _WIN32
    for (const ShellFolder& folder : kShellFolders) {
        const fs::path inside = root_ / fs::path(folder.sub).make_preferred();
        fs::create_directories(inside);
        saved_shell_folders_.push_back(shell_folder(folder.value));
        set_shell_folder(folder.value, inside.native());
    }
#endif
}

TestFolder::~TestFolder() {
    std::error_code ec;
#ifdef _WIN32
    // The variables as they were: a test without a folder of its own finds the system's again.
    for (const auto& [name, value] : saved_variables_) {
        const std::wstring wide_name(name.begin(), name.end());
        const std::wstring wide_value = value ? fs::path(reinterpret_cast<const char8_t*>(value->c_str())).native() : L"";
        ::SetEnvironmentVariableW(wide_name.c_str(), value ? wide_value.c_str() : nullptr);
        ::_wputenv_s(wide_name.c_str(), wide_value.c_str());
    }
    for (std::size_t i = 0; i < saved_shell_folders_.size(); ++i) {
        try {
            set_shell_folder(kShellFolders[i].value, saved_shell_folders_[i]);
        } catch (const std::runtime_error&) {
        }
    }
#endif
    // Give back write permission first: tests make read-only files and folders.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
}

fs::path use_settings_home(const fs::path& folder) {
#ifdef _WIN32
    const fs::path before = shell_folder(L"Local AppData").value_or(std::wstring());
    fs::create_directories(folder);
    set_shell_folder(L"Local AppData", folder.native());
#else
    const char* value = std::getenv("XDG_CONFIG_HOME");
    const fs::path before = value != nullptr ? value : "";
    set_variable("XDG_CONFIG_HOME", folder);
#endif
    return before;
}

std::string read_file(const fs::path& path) {
    // One read of the whole size: tests read whole folders after every simulated crash.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::string content(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return content;
}

void write_file(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace vetrolet::test
