#pragma once

// Starting programs on Windows for the tests: a command line quoted so that the program's
// CommandLineToArgvW (or its C library) reads back exactly the arguments given, and the started
// process's handle.

#ifdef _WIN32

#include "platform/windows_api.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::test {

std::wstring widen(std::string_view utf8);

// One argument as the Windows C library reads it back: quoted when needed, with backslashes
// doubled before a quote.
std::wstring quote_argument(const std::wstring& argument);

// Starts `program` with `args` (UTF-8); `out` and `err`, when given, become its standard output
// and error. The process handle, or nullptr when it did not start.
HANDLE start_process(const std::wstring& program, const std::vector<std::string>& args, HANDLE out = nullptr,
                     HANDLE err = nullptr);

// The process's exit code once it ended within `milliseconds`, or nothing.
std::optional<int> wait_process(HANDLE process, unsigned long milliseconds);

// This program's own file.
std::wstring own_program();

}  // namespace vetrolet::test

#endif
