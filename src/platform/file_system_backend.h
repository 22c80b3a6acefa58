#pragma once

// What the platform's shared files take from the system's own part of the file seam
// (file_system_posix.cpp or file_system_windows.cpp) besides the backend's calls: random names,
// the writeback hint and, on Windows, its errors as errno values and texts.

#include <cstdint>
#include <string>

namespace vetrolet::system_files {

// Six random letters and digits for a new name.
std::string random_name_part();
// The system's head start on writing bytes to disk (a hint; nothing where there is none). A zero
// `length` means all that was written to the file.
void start_writeback(int fd, std::uint64_t offset, std::uint64_t length);

#ifdef _WIN32
// A Windows error (GetLastError) as the errno value that says the same.
int errno_of(unsigned long windows_error);
// Sets errno from the Windows error and keeps the latter for error_text(); returns -1.
int fail_with(unsigned long windows_error);
// The system's text for a Windows error, UTF-8, without the final full stop.
std::string windows_error_text(unsigned long windows_error);
#endif

}  // namespace vetrolet::system_files
