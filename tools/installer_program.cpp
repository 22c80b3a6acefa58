#include "installer_program.h"

#include "package/mod_package.h"
#include "platform/file_info.h"
#include "platform/file_system.h"

#ifdef _WIN32
#include "platform/windows_api.h"
#endif

#include <string>
#include <system_error>

namespace vetrolet::tool {

#ifdef _WIN32
const char* const installer_program_name = "vetrolet-installer.exe";
#else
const char* const installer_program_name = "vetrolet-installer";
#endif

namespace {

// A program of this system (a PE file on Windows, an ELF file elsewhere), long enough to give a
// whole program part.
bool usable(const Path& program) {
    std::error_code ec;
    if (!files::is_regular_file(program, ec) || files::file_size(program, ec) < PACKAGE_OFFSET || ec) return false;
    std::string magic;
    if (read_whole_file(program, magic, 4) != WholeFileResult::Read) return false;
#ifdef _WIN32
    return magic.starts_with("MZ");
#else
    return magic == "\x7f" "ELF";
#endif
}

// This tool's own file; nothing when the system does not say.
std::optional<Path> own_file() {
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return Path::from_native(name);
        }
        // Cut short: ask again with room for a longer name.
        if (name.size() >= 32768) return std::nullopt;
        name.resize(name.size() * 2);
    }
#else
    std::error_code ec;
    const Path tool = files::read_link(Path("/proc/self/exe"), ec);
    if (ec) return std::nullopt;
    return tool;
#endif
}

}  // namespace

std::optional<Path> installer_program() {
    if (const std::optional<Path> tool = own_file()) {
        if (Path beside = tool->parent_path() / installer_program_name; usable(beside)) return beside;
    }
#ifdef VETROLET_DEFAULT_STUB
    if (usable(Path(VETROLET_DEFAULT_STUB))) return Path(VETROLET_DEFAULT_STUB);
#endif
    return std::nullopt;
}

}  // namespace vetrolet::tool
