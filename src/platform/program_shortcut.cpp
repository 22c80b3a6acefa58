#include "platform/program_shortcut.h"

#ifdef _WIN32

#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/file_system_backend.h"
#include "platform/windows_api.h"

#include <fcntl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>
#include <stdexcept>
#include <system_error>

namespace vetrolet {

const char* const kShortcutExtension = ".lnk";

namespace {

// The component system on this thread for as long as the object lives, when it was not there
// already; a thread already in the multithreaded apartment keeps it, as the link object works
// there as well.
class ComApartment {
public:
    ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

// One reference to a component object, released with it.
template <class Interface>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (object_ != nullptr) object_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    Interface* operator->() const { return object_; }
    Interface& operator*() const { return *object_; }
    void** out() { return reinterpret_cast<void**>(&object_); }

private:
    Interface* object_ = nullptr;
};

[[noreturn]] void fail(const std::string& what, const Path& file, HRESULT result) {
    throw std::runtime_error("cannot " + what + " " + file.string() + ": " +
                             system_files::windows_error_text(static_cast<unsigned long>(result)));
}

// A shell link object and its file interface.
struct ShellLink {
    ComRef<IShellLinkW> link;
    ComRef<IPersistFile> file;

    // S_OK, or the first failure.
    HRESULT create() {
        HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out());
        if (SUCCEEDED(result)) result = link->QueryInterface(IID_IPersistFile, file.out());
        return result;
    }
};

// The file a loaded link starts, empty when it names none. The item list is the link's own
// record of its target and keeps every name in UTF-16; the path that GetPath reads may have
// passed through the ANSI code page (Wine's does), so it serves only links without a list.
std::wstring target_of(IShellLinkW& link) {
    // At most the longest a path can be.
    std::wstring target(32768, L'\0');
    PIDLIST_ABSOLUTE items = nullptr;
    if (link.GetIDList(&items) == S_OK && items != nullptr) {
        const BOOL found = ::SHGetPathFromIDListEx(items, target.data(), static_cast<DWORD>(target.size()), GPFIDL_DEFAULT);
        ::CoTaskMemFree(items);
        if (found) return target.substr(0, std::wcslen(target.c_str()));
    }
    target.assign(target.size(), L'\0');
    if (link.GetPath(target.data(), static_cast<int>(target.size()), nullptr, 0) != S_OK) return {};
    return target.substr(0, std::wcslen(target.c_str()));
}

// Whether two names are one, element by element, letter case aside as on Windows' file systems.
bool same_name(const Path& a, const Path& b) {
    const std::wstring one = a.lexically_normal().native();
    const std::wstring other = b.lexically_normal().native();
    return ::CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(), static_cast<int>(other.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

void write_program_shortcut(const Path& file, const ProgramShortcut& shortcut) {
    const ComApartment com;
    if (!com.ready()) fail("start the component system for the shortcut", file, com.result());
    ShellLink link;
    HRESULT result = link.create();
    if (FAILED(result)) fail("create the shell link", file, result);
    result = link.link->SetPath(shortcut.program.native().c_str());
    if (SUCCEEDED(result)) result = link.link->SetWorkingDirectory(shortcut.working_folder.native().c_str());
    if (FAILED(result)) fail("set the target of the shortcut", file, result);

    // Saved under a temporary name beside the shortcut (the name an atomic write gives it, so
    // that leftovers are found the same way), flushed, and renamed into place.
    Path temp;
    const int fd = make_unique_file((parent_of(file) / ("." + file.filename().string() + ".")).string(), temp);
    file_system().close(fd);
    try {
        result = link.file->Save(temp.native().c_str(), FALSE);
        if (FAILED(result)) fail("save the shortcut", file, result);
        const Fd saved(temp, O_RDWR);
        sync_fd(saved.get(), temp);
    } catch (...) {
        remove_file(temp);
        throw;
    }
    if (!rename_replacing(temp, file)) {
        const std::string error = error_text();
        remove_file(temp);
        throw std::runtime_error("cannot replace " + file.string() + ": " + error);
    }
}

bool shortcut_starts(const Path& file, const Path& program) {
    std::error_code ec;
    if (!files::is_regular_file(file, ec)) return false;
    const ComApartment com;
    if (!com.ready()) return false;
    ShellLink link;
    if (FAILED(link.create())) return false;
    if (link.file->Load(file.native().c_str(), STGM_READ) != S_OK) return false;
    const std::wstring target = target_of(*link.link);
    if (target.empty()) return false;
    const Path found = Path::from_native(target);
    if (same_name(found, program)) return true;
    // The same file under another name: a short name, or a folder reached through a link.
    return found.is_absolute() && files::same_file(found, program, ec) && !ec;
}

}  // namespace vetrolet

#else

#include "platform/desktop_entry.h"

namespace vetrolet {

const char* const kShortcutExtension = ".desktop";

void write_program_shortcut(const Path& file, const ProgramShortcut& shortcut) {
    write_desktop_entry(file, {shortcut.name, shortcut.program, shortcut.working_folder, shortcut.icon});
}

bool shortcut_starts(const Path& file, const Path& program) { return desktop_entry_starts(file, program); }

}  // namespace vetrolet

#endif
