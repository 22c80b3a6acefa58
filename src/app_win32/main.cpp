// The installer program for Windows. It shows and applies the mod package that stands behind its
// own executable part in its file, or that of the installer file it is given.

#include "app_win32/win32_installer.h"
#include "package/mod_package.h"
#include "package/package_error.h"
#include "platform/file_info.h"
#include "platform/path.h"
#include "platform/settings_store.h"
#include "platform/windows_api.h"
#include "window_logic/damaged_installer.h"
#include "window_win32/win32_app.h"
#include "window_win32/win32_services.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace {

using vetrolet::Path;

constexpr int STARTUP_FAILED = 2;

// The help of the Windows program: its arguments are those of the Linux program, whose help speaks
// of what only Linux has (displays, Wine prefixes).
constexpr const char* HELP_TEXT =
    "usage: vetrolet-installer [FILE]\n"
    "       vetrolet-installer --help | --version\n"
    "\n"
    "Shows a GTA San Andreas vehicle mod and installs it into the game, or removes it again.\n"
    "\n"
    "Without FILE, the program shows and applies the mod package behind its own program file, as an "
    "installer or uninstaller does; the plain program, with no package behind it, asks for an "
    "installer file in a file dialog. With FILE, it shows and applies the package of that file "
    "instead.";

constexpr const char* VERSION_TEXT = "vetrolet-installer " VETROLET_VERSION;

void say(std::string_view text, vetrolet::ui::MessageKind kind) {
    vetrolet::win32::Win32WindowServices(nullptr).show_message(text, kind);
}

Path own_program() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return Path::from_native(name);
        }
        name.resize(name.size() * 2);
    }
}

// The system's locale name ("ru-RU"), for the language of a message before the windows.
std::string system_locale() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
    return vetrolet::wide_to_utf8(name);
}

// The installer the user picks for the plain program; nothing when the dialog is cancelled.
std::optional<Path> choose_installer() {
    wchar_t name[32768] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.lpstrFilter = L"Installers (*.exe)\0*.exe\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = name;
    dialog.nMaxFile = static_cast<DWORD>(std::size(name));
    dialog.lpstrTitle = L"Choose a Vetrolet installer";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
    return Path::from_native(name);
}

struct Arguments {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::optional<Path> file;  // an installer file named by the arguments
    std::string error;         // why the arguments cannot be used, in English
};

Arguments parse_arguments() {
    Arguments parsed;
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) return parsed;
    for (int i = 1; i < count; ++i) {
        const std::wstring_view word = words[i];
        if (word == L"--help" || word == L"-h" || word == L"/?") {
            parsed.action = Arguments::Action::Help;
            break;
        }
        if (word == L"--version") {
            parsed.action = Arguments::Action::Version;
            break;
        }
        if (word.size() > 1 && word[0] == L'-') {
            parsed.action = Arguments::Action::Error;
            parsed.error = "unknown option \"" + vetrolet::wide_to_utf8(word) + "\" (see vetrolet-installer --help)";
            break;
        }
        if (parsed.file) {
            parsed.action = Arguments::Action::Error;
            parsed.error = "one installer file at most (see vetrolet-installer --help)";
            break;
        }
        parsed.file = Path::from_native(std::wstring(word));
    }
    ::LocalFree(words);
    return parsed;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using vetrolet::ui::MessageKind;
    // Apartment-threaded for the shell's folder dialog; the common controls for the page
    // controls, tooltips and the edit field.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&controls);

    const Arguments arguments = parse_arguments();
    switch (arguments.action) {
        case Arguments::Action::Help: say(HELP_TEXT, MessageKind::Information); return 0;
        case Arguments::Action::Version: say(VERSION_TEXT, MessageKind::Information); return 0;
        case Arguments::Action::Error: say(arguments.error, MessageKind::Error); return STARTUP_FAILED;
        case Arguments::Action::Run: break;
    }
    const Path own = own_program();
    std::optional<Path> file = arguments.file;
    if (!file) {
        // The installer stub is the program part alone; an installer or uninstaller goes on past
        // it. The plain program asks for an installer; a cancelled dialog ends it quietly.
        std::error_code error;
        const std::uint64_t size = vetrolet::files::file_size(own, error);
        file = error || size > vetrolet::PACKAGE_OFFSET ? std::optional<Path>(own) : choose_installer();
        if (!file) return 0;
    }
    // Read and drawn while the main window's controls are made.
    vetrolet::forms::StartupWork started = vetrolet::app::start_startup_work(*file);
    const vetrolet::SettingsStore settings;
    try {
        vetrolet::app::Win32Installer installer(*file, settings, [](int status) { vetrolet::win32::end_message_loop(status); },
                                                own, std::move(started));
        installer.start();
        return vetrolet::win32::run_message_loop();
    } catch (const vetrolet::PackageError& e) {
        // Before the language chooser: in the stored language, or the system's.
        const std::optional<Path> named = *file == own ? std::nullopt : file;
        say(vetrolet::forms::damaged_installer_text(vetrolet::forms::startup_language(settings, system_locale()), named, e),
            MessageKind::Error);
    } catch (const std::exception& e) {
        say(e.what(), MessageKind::Error);
    }
    return STARTUP_FAILED;
}
