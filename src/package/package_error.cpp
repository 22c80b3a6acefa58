#include "package/package_error.h"

namespace vetrolet {

namespace {
std::string describe(std::uint64_t offset, const std::string& reason) {
    return reason + " (at file offset " + std::to_string(offset) + ")";
}
}  // namespace

PackageError::PackageError(PackageErrorKind kind, std::uint64_t offset, const std::string& reason)
    : std::runtime_error(describe(offset, reason)), kind_(kind), offset_(offset), reason_(reason) {}

}  // namespace vetrolet
