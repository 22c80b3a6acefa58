#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vetrolet {

enum class PackageErrorKind {
    CannotOpen,        // the file cannot be opened or read
    TooShort,          // the file ends before the package offset
    Truncated,         // a field or a record runs past the end of the file
    BadDescription,    // description count of 0 or over 256, or no terminating zero
    BadMode,           // package mode other than 1 and 2
    TextTooLong,       // a counted text over its stated maximum, or a fixed text without its zero
    TextNotTerminated, // a counted text whose count should include its terminating zero
    UnsafePath,        // a package path that could leave the game folder
};

// A package that cannot be used as it stands. `offset` is the position in the file where
// reading went wrong; what() gives a one-line reason with that offset.
class PackageError : public std::runtime_error {
public:
    PackageError(PackageErrorKind kind, std::uint64_t offset, const std::string& reason);

    PackageErrorKind kind() const { return kind_; }
    std::uint64_t offset() const { return offset_; }
    const std::string& reason() const { return reason_; }

private:
    PackageErrorKind kind_;
    std::uint64_t offset_;
    std::string reason_;
};

}  // namespace vetrolet
