#include "package/package_error.h"

namespace vetrolet {

namespace {
// A reason that ends in brackets of its own takes the offset inside them, so that the line
// does not end in two bracketed parts.
std::string describe(std::uint64_t offset, const std::string& reason) {
    const std::string at = "at file offset " + std::to_string(offset) + ")";
    if (!reason.empty() && reason.back() == ')') return reason.substr(0, reason.size() - 1) + "; " + at;
    return reason + " (" + at;
}
}  // namespace

PackageError::PackageError(PackageErrorKind kind, std::uint64_t offset, const std::string& reason)
    : std::runtime_error(describe(offset, reason)), kind_(kind), offset_(offset), reason_(reason) {}

}  // namespace vetrolet
