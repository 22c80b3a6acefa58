#pragma once

// Files made and taken away through the engine's own file seam, for tests that work on Path
// without std::filesystem.

#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <fcntl.h>

#include <string>
#include <system_error>

namespace vetrolet::test {

// Writes the bytes as the whole file, making or emptying it first.
inline void write_whole(const Path& file, const std::string& bytes) {
    const Fd out(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    write_exact(out.get(), bytes.data(), bytes.size(), 0, file.string());
}

// Deletes a file, or a folder with everything in it; a link goes, not what it leads to.
inline void remove_tree(const Path& path) {
    std::error_code ec;
    if (files::link_status(path, ec).kind == files::FileKind::Folder) {
        for (const Path& entry : files::list_folder(path, ec)) remove_tree(entry);
        remove_folder(path);
    } else {
        remove_file(path);
    }
}

}  // namespace vetrolet::test
