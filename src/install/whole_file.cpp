/*
 * Reads a whole file into a string through the file backend, growing the buffer while reads keep
 * returning bytes, so the length the file reports is only a first guess.
 */
#include "install/whole_file.h"

#include "platform/file_info.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>

namespace vetrolet {

WholeFileResult read_whole_file(const Path& file, std::string& content) {
    content.clear();
    const int fd = file_system().open(file, O_RDONLY, 0);
    if (fd < 0) return WholeFileResult::CannotOpen;
    // The length now is only where to start: the file may grow or shrink while it is read.
    std::error_code ec;
    const std::uint64_t expected = files::file_size(file, ec);
    std::size_t filled = 0;
    // One spare byte lets a file of exactly the reported length end on a zero-byte read without
    // growing: a 100-byte file gets 101 bytes, fills 100, then reads 0.
    content.resize(ec ? std::size_t{65536} : static_cast<std::size_t>(expected) + 1);
    WholeFileResult result = WholeFileResult::Read;
    for (;;) {
        if (filled == content.size()) content.resize(std::max<std::size_t>(content.size() * 2, 65536));
        const long long got = file_system().read_at(fd, content.data() + filled, content.size() - filled, filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = WholeFileResult::CannotRead;
            break;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // close may change errno, so the value left by the read is put back for the caller.
    const int error = errno;
    file_system().close(fd);
    errno = error;
    content.resize(result == WholeFileResult::Read ? filled : 0);
    return result;
}

}  // namespace vetrolet
