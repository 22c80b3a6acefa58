#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/path.h"

namespace vetrolet {

enum class GameErrorKind {
    CannotOpen,    // the file is missing or cannot be opened for update
    BadArchive,    // the archive's directory runs past the end of the file, or similar damage
    ReadFailed,    // reading stopped short
    WriteFailed,   // a write or a flush failed (a full disk, say)
};

// A game file that could not be read or changed. The file is named so that the caller can show
// it; `detail` says what went wrong in one line.
class GameFileError : public std::runtime_error {
public:
    GameFileError(GameErrorKind kind, Path file, const std::string& detail)
        : std::runtime_error(file.string() + ": " + detail), kind_(kind), file_(std::move(file)), detail_(detail) {}

    GameErrorKind kind() const { return kind_; }
    const Path& file() const { return file_; }
    // What went wrong, without the file's name.
    const std::string& detail() const { return detail_; }

private:
    GameErrorKind kind_;
    Path file_;
    std::string detail_;
};

}  // namespace vetrolet
