#pragma once

#include "platform/path.h"

#include <string>

namespace vetrolet {

enum class WholeFileResult { Read, CannotOpen, CannotRead };

// Reads a file from its start to its end, however long it turns out to be, through the file
// backend. `content` holds the bytes when the result is Read; errno tells why otherwise.
WholeFileResult read_whole_file(const Path& file, std::string& content);

}  // namespace vetrolet
