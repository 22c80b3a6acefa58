#include "installer_program.h"

#include "package/mod_package.h"

#include <fstream>
#include <string>
#include <system_error>

namespace vetrolet::tool {

namespace fs = std::filesystem;

namespace {

// A program of ours, long enough to give a whole program part.
bool usable(const fs::path& program) {
    std::error_code ec;
    if (!fs::is_regular_file(program, ec) || fs::file_size(program, ec) < PACKAGE_OFFSET || ec) return false;
    std::ifstream in(program, std::ios::binary);
    std::string magic(4, '\0');
    return in.read(magic.data(), 4) && magic == "\x7f" "ELF";
}

}  // namespace

std::optional<fs::path> installer_program() {
    std::error_code ec;
    const fs::path tool = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (fs::path beside = tool.parent_path() / "vetrolet-installer"; usable(beside)) return beside;
    }
#ifdef VETROLET_DEFAULT_STUB
    if (usable(VETROLET_DEFAULT_STUB)) return fs::path(VETROLET_DEFAULT_STUB);
#endif
    return std::nullopt;
}

}  // namespace vetrolet::tool
