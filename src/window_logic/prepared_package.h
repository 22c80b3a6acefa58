#pragma once

// What the main window shows of its package that needs no window: the package read, its
// screenshots written to the private temporary folder (where the strip and the previews read
// them), the first of them decoded at the size of the strip's slots, and the picture of the
// vehicle it replaces. The program prepares it on another thread while the window's controls
// are made.

#include "canvas/canvas.h"
#include "package/mod_package.h"
#include "platform/path.h"
#include "window_logic/picture_loader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::forms {

struct PreparedPackage {
    ModPackage package;
    // The screenshots' file names in the private temporary folder, in the package's order.
    std::vector<std::string> screenshot_files;
    // A digest of each one's bytes, by which the program knows its files again at its end.
    std::vector<std::size_t> screenshot_digests;
    // The first screenshots fitted into a slot; empty for one that is no picture of its kind.
    std::vector<std::optional<window::FittedPicture>> thumbnails;
    // The picture of first_shown_vehicle(); empty when no catalogue row has its name.
    canvas::Bitmap vehicle_picture;
};

// The vehicle of the window's design, shown until a package names another.
inline constexpr std::string_view DESIGNED_VEHICLE = "Admiral";

// The vehicle the main window shows at first: the package's in an installer or an uninstaller
// (empty when it replaces none), the design's Admiral otherwise.
std::string first_shown_vehicle(const PackageHeader& header);

// Reads the package of `program_file`, writes its screenshots, and fits the first `thumbnails`
// of them into `slot`. Throws PackageError when the file holds no usable mod package, and
// std::runtime_error when a screenshot cannot be written.
PreparedPackage prepare_package(const Path& program_file, window::PixelSize slot, int thumbnails);

// Deletes from the private temporary folder the screenshot files that prepare_package wrote
// (`files`, with `digests` of their bytes), as the program ends. Each goes only while it holds
// those bytes: every installer uses the same names, and one started since may have written its
// own under them. One that cannot be read or deleted stays; nothing is reported.
void delete_screenshot_files(const std::vector<std::string>& files, const std::vector<std::size_t>& digests);

}  // namespace vetrolet::forms
