#include "platform/temp_folder.h"

#include "platform/file_system.h"
#include "platform/path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#else
#error "temporary folder: no Windows implementation yet"
#endif

namespace vetrolet {

Path private_temp_folder() {
    Path folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        folder = Path(runtime) / "vetrolet";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        folder = Path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / ("vetrolet-" + std::to_string(::getuid()));
    }
    if (file_system().make_folder(folder, 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot create the temporary folder " + folder.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::lstat(folder.native().c_str(), &st) != 0) {
        throw std::runtime_error("cannot use the temporary folder " + folder.string() + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        throw std::runtime_error("the temporary folder " + folder.string() +
                                 " is not a private folder of this user; remove it and try again");
    }
    return folder;
}

}  // namespace vetrolet
