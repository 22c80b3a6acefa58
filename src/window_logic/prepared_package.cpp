#include "window_logic/prepared_package.h"

#include "game/vehicles.h"
#include "package/byte_reader.h"
#include "package/package_error.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_path.h"
#include "platform/temp_folder.h"
#include "skin/vehicle_pictures.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace vetrolet::forms {

namespace {

// A screenshot's file name keeps the package's extension when it is a plain one; any other
// character could lead the name out of the temporary folder, so it becomes '_'.
std::string screenshot_file_name(std::size_t index, std::string_view extension) {
    std::string ext(extension);
    for (char& c : ext) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) c = '_';
    }
    return std::to_string(index) + "." + ext;
}

// Whether `file` is a regular file that holds exactly `bytes`.
bool holds_exactly(const Path& file, const std::string& bytes) {
    if (!files::is_regular_file(file)) return false;
    std::string held;
    return read_whole_file(file, held, bytes.size() + 1) == WholeFileResult::Read && held == bytes;
}

std::size_t digest(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

}  // namespace

std::string first_shown_vehicle(const PackageHeader& header) {
    if (header.package_mode == 1 || header.package_mode == 2) return std::string(text_of(header.vehicle_name));
    return std::string(DESIGNED_VEHICLE);
}

PreparedPackage prepare_package(const Path& program_file, window::PixelSize slot, int thumbnails) {
    PreparedPackage prepared{read_package(program_file), {}, {}, {}, {}};
    const int row = vehicle_index(first_shown_vehicle(prepared.package.header));
    if (row >= 0) prepared.vehicle_picture = skin::draw_vehicle_picture(static_cast<std::size_t>(row));
    const std::vector<ScreenshotRecord>& screenshots = prepared.package.screenshots;
    if (screenshots.empty()) return prepared;
    const Path folder = private_temp_folder();
    for (std::size_t i = 0; i < screenshots.size(); ++i) {
        const std::string name = screenshot_file_name(i, screenshots[i].extension);
        const Path path = folder / name;
        const std::string data = read_payload(program_file, screenshots[i].data);
        prepared.screenshot_files.push_back(name);
        prepared.screenshot_digests.push_back(digest(data));
        // The file an earlier start left with the same bytes stays: writing it again costs more
        // than reading it.
        if (holds_exactly(path, data)) continue;
        reset_file_attributes(path);
        // A file of the private temporary folder, read back this run: no flush to disk.
        try {
            const Fd out(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            write_exact(out.get(), data.data(), data.size(), 0, "the screenshot " + path.string());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(std::string("cannot write the screenshot: ") + e.what());
        }
    }
    const std::size_t fitted = std::min(screenshots.size(), static_cast<std::size_t>(std::max(thumbnails, 0)));
    for (std::size_t i = 0; i < fitted; ++i) {
        try {
            prepared.thumbnails.emplace_back(window::load_picture_to_fit(folder / prepared.screenshot_files[i], slot));
        } catch (const std::runtime_error&) {
            // One broken picture must not keep the player from installing the mod: its slot
            // stays empty, and never opens an empty preview.
            prepared.thumbnails.emplace_back(std::nullopt);
        }
    }
    return prepared;
}

void delete_screenshot_files(const std::vector<std::string>& files, const std::vector<std::size_t>& digests) {
    if (files.empty()) return;
    try {
        const Path folder = private_temp_folder();
        for (std::size_t i = 0; i < files.size() && i < digests.size(); ++i) {
            const Path path = folder / files[i];
            try {
                ByteReader in(path);
                if (digest(in.bytes(in.size(), "a screenshot")) != digests[i]) continue;
            } catch (const PackageError&) {
                continue;  // gone, or no file to read
            }
            remove_file(path);
        }
    } catch (const std::runtime_error&) {
        // The folder is no longer a private one: nothing in it is taken for ours.
    }
}

}  // namespace vetrolet::forms
