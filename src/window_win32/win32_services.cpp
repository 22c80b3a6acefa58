#include "window_win32/win32_services.h"

#include <shellapi.h>
#include <shlobj.h>

namespace vetrolet::win32 {

namespace {

// Opens the folder dialog on the folder given as its lParam.
int CALLBACK start_on_folder(HWND dialog, UINT message, LPARAM, LPARAM start) {
    if (message == BFFM_INITIALIZED) ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

// The wait cursor while the window does not answer: nothing reads the mouse's messages meanwhile,
// so nothing puts another cursor in its place.
class BusyCursor {
public:
    // IDC_WAIT, which the headers spell narrow unless UNICODE is defined.
    BusyCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)))) {}
    ~BusyCursor() { ::SetCursor(previous_); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    HCURSOR previous_;
};

}  // namespace

void Win32WindowServices::show_message(std::string_view text, ui::MessageKind kind) {
    const UINT icon = kind == ui::MessageKind::Error     ? MB_ICONERROR
                      : kind == ui::MessageKind::Warning ? MB_ICONWARNING
                                                         : MB_ICONINFORMATION;
    ::MessageBoxW(owner(), utf8_to_wide(text).c_str(), L"Vetrolet", MB_OK | icon);
}

std::optional<std::string> Win32WindowServices::choose_folder(std::string_view title, std::string_view start) {
    std::wstring folder(MAX_PATH, L'\0');
    if (!start.empty()) {
        folder = Path(start).native();
    } else if (::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, folder.data()) != S_OK) {
        folder.clear();
    }
    const std::wstring wide_title = utf8_to_wide(title);
    wchar_t display_name[MAX_PATH];
    BROWSEINFOW browse{};
    browse.hwndOwner = owner();
    browse.pszDisplayName = display_name;
    browse.lpszTitle = wide_title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = start_on_folder;
    browse.lParam = reinterpret_cast<LPARAM>(folder.c_str());
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (chosen == nullptr) return std::nullopt;
    wchar_t name[MAX_PATH];
    const bool named = ::SHGetPathFromIDListW(chosen, name) != FALSE;
    ::CoTaskMemFree(chosen);
    // A place that is no folder of the file system (the dialog lets none be confirmed) counts as
    // cancelled.
    if (!named) return std::nullopt;
    return wide_to_utf8(name);
}

void Win32WindowServices::open_address(std::string_view address) {
    ::ShellExecuteW(owner(), L"open", utf8_to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32WindowServices::open_file(const Path& file) {
    ::ShellExecuteW(owner(), L"open", file.native().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32WindowServices::run_busy(const std::function<void()>& work) {
    const BusyCursor busy;
    work();
}

}  // namespace vetrolet::win32
