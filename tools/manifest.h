#pragma once

// The manifest: a package described in JSON (UTF-8), with its large data in files named
// relative to the manifest's folder.
//
// {
//   "mod_name": "...", "description": "...", "vehicle_name": "Admiral",
//   "author": "...", "email": "...", "site": "...", "converter": "...", "uploader": "...",
//   "package_mode": 1,                                  (optional, 1 installer, 2 uninstaller)
//   "screenshots":    [{"extension": "png", "file": "shots/0.png"}],
//   "entries":        [{"archive_path": "models\\gta3.img", "entry_name": "admiral.dff", "file": "..."}],
//   "entry_removals": [{"archive_path": "models\\gta3.img", "entry_name": "..."}],
//   "files":          [{"path": "data\\x.txt", "file": "...", "remove_on_uninstall": 1}],
//   "file_removals":  [{"path": "..."}],
//   "edit_files":     [{"path": "data\\gta.dat", "edits": [{"match_kind": "Exact", "action": "Replace",
//                                                         "match_text": "...", "new_text": "..."}]}],
//   "data_lines":     [{"kind": 1, "text": "..."}],
//   "toolbar_blobs":  [{"file": "..."}, {"file": "..."}]   (optional; missing ones are empty)
// }
//
// Texts are converted to Windows-1251; a character without a Windows-1251 form is an error, and
// so is a text longer than its field holds. Paths are stored as written, and refused by the
// package reader's own rule. The description and the texts of edits and data lines get their
// terminating zero appended; null stands for a text stored with a count of 0. match_kind is
// "Prefix", "Exact", "Contains" or a number, action "Replace", "Delete", "InsertBefore",
// "InsertAfter" or a number; numbers are whole and within their field (package_mode 1-2,
// remove_on_uninstall and kind 0-255, match_kind and action 0-65535).

#include "package/mod_package.h"
#include "platform/path.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vetrolet::tool {

// A manifest that cannot be built; what() names the field.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Receives a package's bytes piece by piece, in file order.
using Write = std::function<void(std::string_view)>;

// Hands the package that the manifest `text` describes to `write`. Payload files are read from
// `base`; `name` names the manifest in messages. Everything the package reader would refuse is
// refused here first. Throws ManifestError, whose what() is one line: the manifest's name, the
// field ("entries[2].archive_path") and what is wrong with it.
void encode_manifest(std::string_view text, const std::string& name, const Path& base,
                     const Write& write);

// Writes the package that `manifest` describes after `stub` (exactly PACKAGE_OFFSET bytes) into
// `output`, through a temporary file and a rename, with the executable bit set.
void build_installer(const Path& manifest, const std::string& stub, const Path& output);

// The package as one JSON object: header texts, every section, the toolbar blobs' positions.
nlohmann::ordered_json describe_package(const ModPackage& package);

// Writes `folder`/manifest.json and the payload files from which build_installer makes the
// identical package again.
void extract_package(const Path& file, const ModPackage& package, const Path& folder);

}  // namespace vetrolet::tool
