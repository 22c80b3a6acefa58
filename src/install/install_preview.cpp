#include "install/install_preview.h"

#include "game/data_lines.h"
#include "game/img_archive.h"
#include "game/model_files.h"
#include "game/text_lines.h"
#include "game/vehicles.h"
#include "install/entry_renaming.h"
#include "install/game_paths.h"
#include "install/installed_mods.h"
#include "install/text_edits.h"
#include "install/uninstaller_writer.h"
#include "package/mod_package.h"
#include "platform/ascii.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_path.h"

#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

// The installer program links this file for its space check and must fit its stub's program part
// (PACKAGE_OFFSET bytes): small code counts more here than fast code.
#pragma GCC optimize("Os")

namespace vetrolet {

namespace {

constexpr std::uint64_t kBlock = 4096;
// What one record of the uninstaller's package or the journal takes besides its path and data,
// rounded up well: counters, sizes, fixed name fields, check values.
constexpr std::uint64_t kRecordAllowance = 128;
// An inverse line edit holds at most two texts of the format's longest.
constexpr std::uint64_t kEditAllowance = 8 + 2 * (field::max_edit_text + 2);
// The uninstaller's menu entry and list files, the journal's header and commit marks.
constexpr std::uint64_t kSmallFiles = 4 * kBlock;

std::uint64_t whole_sectors(std::uint64_t bytes) { return (bytes + IMG_SECTOR - 1) / IMG_SECTOR * IMG_SECTOR; }
std::uint64_t whole_blocks(std::uint64_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }

std::string lower_ascii(std::string_view text) {
    std::string out;
    for (const char c : text) out += ascii_lower(c);
    return out;
}

// `length` bytes at `offset` of the file; throws std::runtime_error naming it.
std::string read_range(const Path& file, std::uint64_t offset, std::uint64_t length) {
    const int fd = file_system().open(file, O_RDONLY, 0);
    if (fd < 0) throw std::runtime_error("cannot read " + file.string() + ": " + error_text());
    try {
        std::string bytes = read_at(fd, offset, length, file.string());
        file_system().close(fd);
        return bytes;
    } catch (...) {
        file_system().close(fd);
        throw;
    }
}

// The size of a regular file, or nothing when there is none.
std::optional<std::uint64_t> file_size_of(const Path& file) {
    std::error_code ec;
    if (!files::is_regular_file(files::status(file, ec))) return std::nullopt;
    const std::uint64_t size = files::file_size(file, ec);
    if (ec) return std::nullopt;
    return size;
}

// An archive's directory as it stands on disk, read without opening the archive for update (see
// img_archive.h for the layout). Every count is checked against the file's length.
struct ArchiveDirectory {
    struct Record {
        ImgExtent extent;
        std::string name;
    };
    std::vector<Record> records;

    static ArchiveDirectory read(const Path& archive) {
        const std::uint64_t length = file_size_of(archive).value_or(0);
        const auto damaged = [&](const char* why) { return std::runtime_error("the archive " + archive.string() + " is damaged: " + why); };
        if (length < IMG_HEADER_SIZE) throw damaged("it is missing or shorter than its header");
        const std::uint64_t count = u32_at(read_range(archive, 0, IMG_HEADER_SIZE), IMG_COUNT_OFFSET);
        if (count > (length - IMG_HEADER_SIZE) / IMG_RECORD_SIZE) throw damaged("its directory runs past the end of the file");
        const std::string bytes = read_range(archive, IMG_HEADER_SIZE, count * IMG_RECORD_SIZE);
        ArchiveDirectory dir;
        const std::uint64_t sectors = (length + IMG_SECTOR - 1) / IMG_SECTOR;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view record = std::string_view(bytes).substr(i * IMG_RECORD_SIZE, IMG_RECORD_SIZE);
            Record r{{u32_at(record, 0), u32_at(record, 4)}, std::string(text_of(record.substr(8, IMG_NAME_FIELD)))};
            if (r.extent.size != 0 && std::uint64_t{r.extent.offset} + r.extent.size > sectors) {
                throw damaged("an entry runs past the end of the file");
            }
            dir.records.push_back(std::move(r));
        }
        return dir;
    }

    // The last record of the name, ignoring the case of ASCII letters, as the archive module finds it.
    std::optional<ImgExtent> find(std::string_view name) const {
        std::optional<ImgExtent> found;
        for (const Record& r : records) {
            if (equal_ignoring_ascii_case(r.name, name)) found = r.extent;
        }
        return found;
    }

    static std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    }
};

// One archive as the preview follows it: its directory, and what the entries before have done.
struct ArchiveState {
    Path path;
    const std::string* stored_path = nullptr;  // as a record of the package stores it
    ArchiveDirectory dir;
    std::map<std::string, std::uint64_t> written;  // lower-case name -> the sectors' bytes now
    std::set<std::string> removed;
    std::uint64_t added = 0;
};

// A text or data file as the edits and data lines before have left it.
struct TextState {
    std::string key;  // the path in lower case
    bool existed = false;
    std::uint64_t original_size = 0;
    std::string text;
    bool changed = false;
};

class Previewer {
public:
    Previewer(const ApplyRequest& request, const ModPackage& package)
        : request_(request), package_(package), vehicle_(request.chosen_vehicle), folder_(request.game_folder) {}

    InstallPreview run() {
        p_.game_folder = vetrolet_folder(folder_).parent_path();
        entries();
        entry_removals();
        moved_blocks();
        files();
        file_removals();
        text_files();
        record_and_uninstaller();
        p_.space.journal += kSmallFiles;
        return std::move(p_);
    }

    // Keys of what the install's uninstaller keeps, as the record of installed mods names them.
    const std::set<std::string>& items() const { return items_; }

private:
    ArchiveState& archive(const Path& path, const std::string& stored_path) {
        for (const std::unique_ptr<ArchiveState>& a : archives_) {
            if (a->path == path) return *a;
        }
        ArchiveState& a = *archives_.emplace_back(std::make_unique<ArchiveState>());
        a.path = path;
        a.stored_path = &stored_path;
        a.dir = ArchiveDirectory::read(path);
        return a;
    }

    void entries() {
        const EntryRenaming rename(package_.header.vehicle_name, vehicle_);
        for (const EntryRecord& r : package_.entries) {
            const Path path = resolve_game_path(archive_path_text(folder_, r.archive_path));
            std::string name = rename(text_of(r.entry_name));
            // An entry that fits no part of the chosen vehicle is not written.
            if (!entry_fits_vehicle(name, vehicle_)) continue;
            ArchiveState& a = archive(path, r.archive_path);
            const std::string key = lower_ascii(name);
            InstallPreview::Entry e{path, name, false, 0, r.data.size};
            if (const auto earlier = a.written.find(key); earlier != a.written.end()) {
                e.replaces = true;
                e.old_size = earlier->second;
            } else if (const std::optional<ImgExtent> at = a.dir.find(name)) {
                e.replaces = true;
                e.old_size = std::uint64_t{at->size} * IMG_SECTOR;
            }
            if (!e.replaces) {
                ++a.added;
                uninstaller_records_ += kRecordAllowance + r.archive_path.size();
            } else if (a.written.count(key) == 0) {
                // The uninstaller saves the entry's whole sectors as they stand before the install.
                uninstaller_records_ += kRecordAllowance + r.archive_path.size() + e.old_size;
            }
            if (whole_sectors(e.new_size) > e.old_size) p_.space.archive += whole_sectors(e.new_size);
            a.written[key] = whole_sectors(e.new_size);
            items_.insert(ModItem{ItemKind::Entry, false, normalised_path(r.archive_path), normalised_name(name), std::nullopt}.key());
            p_.entries.push_back(std::move(e));
        }
    }

    void entry_removals() {
        for (const EntryRemovalRecord& r : package_.entry_removals) {
            const Path path = resolve_game_path(archive_path_text(folder_, r.archive_path));
            const std::string name(text_of(r.entry_name));
            ArchiveState& a = archive(path, r.archive_path);
            const std::string key = lower_ascii(name);
            items_.insert(ModItem{ItemKind::Entry, false, normalised_path(r.archive_path), normalised_name(name), std::nullopt}.key());
            if (a.removed.count(key) != 0) continue;
            std::optional<std::uint64_t> size;
            if (const auto w = a.written.find(key); w != a.written.end()) {
                size = w->second;
            } else if (const std::optional<ImgExtent> at = a.dir.find(name)) {
                size = std::uint64_t{at->size} * IMG_SECTOR;
                uninstaller_records_ += kRecordAllowance + r.archive_path.size() + *size;
                saves_something_ = true;
            }
            if (!size) continue;
            a.removed.insert(key);
            p_.removed_entries.push_back({path, name, *size});
        }
    }

    // The added records grow each directory over the lowest data blocks, which move to the end;
    // the uninstaller saves them so that its removal can put them back. Also each archive's
    // header and directory, which the journal keeps.
    void moved_blocks() {
        for (const std::unique_ptr<ArchiveState>& held : archives_) {
            const ArchiveState& a = *held;
            const std::uint64_t records = a.dir.records.size() + a.added;
            const std::uint64_t directory_end = IMG_HEADER_SIZE + records * IMG_RECORD_SIZE;
            if (a.added != 0) {
                for (const ArchiveDirectory::Record& r : a.dir.records) {
                    if (r.extent.size == 0 || std::uint64_t{r.extent.offset} * IMG_SECTOR >= directory_end) continue;
                    const std::uint64_t bytes = std::uint64_t{r.extent.size} * IMG_SECTOR;
                    p_.space.archive += bytes;
                    uninstaller_records_ += kRecordAllowance + a.stored_path->size() + bytes;
                }
            }
            p_.space.journal += kRecordAllowance + a.path.utf8().size() + directory_end;
        }
    }

    // Keeps a file's present content in the journal, once.
    void journal_keeps(const Path& file, std::uint64_t size) {
        if (kept_.insert(lower_ascii(files::absolute(file).string())).second) {
            p_.space.journal += kRecordAllowance + 2 * file.utf8().size() + size;
        }
    }

    void files() {
        std::map<std::string, std::uint64_t> written;  // lower-case path -> size written
        for (const FileRecord& r : package_.files) {
            const Path target = resolve_game_path(game_path_text(folder_, r.path));
            const std::string key = lower_ascii(target.string());
            InstallPreview::File f{target, false, 0, r.data.size};
            if (const auto earlier = written.find(key); earlier != written.end()) {
                f.replaces = true;
                f.old_size = earlier->second;
            } else if (const std::optional<std::uint64_t> size = file_size_of(target)) {
                f.replaces = true;
                f.old_size = *size;
                journal_keeps(target, *size);
            } else {
                journal_keeps(target, 0);
            }
            // The uninstaller saves what each write replaces, or notes the file to delete.
            uninstaller_records_ += kRecordAllowance + r.path.size() + (f.replaces ? f.old_size : 0);
            p_.space.files += whole_blocks(f.new_size);
            written[key] = f.new_size;
            written_files_[key] = static_cast<std::uint64_t>(&r - package_.files.data());
            items_.insert(ModItem{ItemKind::File, false, normalised_path(r.path), {}, std::nullopt}.key());
            p_.files.push_back(std::move(f));
        }
    }

    void file_removals() {
        std::set<std::string> removed;
        for (const FileRemovalRecord& r : package_.file_removals) {
            const Path target = resolve_game_path(game_path_text(folder_, r.path));
            items_.insert(ModItem{ItemKind::File, false, normalised_path(r.path), {}, std::nullopt}.key());
            const std::string key = lower_ascii(target.string());
            if (!removed.insert(key).second) continue;
            std::optional<std::uint64_t> size;
            if (const auto w = written_files_.find(key); w != written_files_.end()) {
                size = package_.files[w->second].data.size;
            } else {
                size = file_size_of(target);
                if (size) {
                    journal_keeps(target, *size);
                    uninstaller_records_ += kRecordAllowance + r.path.size() + *size;
                    saves_something_ = true;
                }
            }
            if (size) p_.removed_files.push_back({target, *size});
        }
    }

    TextState& text_file(const Path& file) {
        const std::string key = lower_ascii(file.string());
        for (TextState& t : texts_) {
            if (t.key == key) return t;
        }
        TextState& t = texts_.emplace_back();
        t.key = key;
        if (const auto w = written_files_.find(key); w != written_files_.end()) {
            // A file of the package, written before the edits: they work on its new content.
            t.text = read_payload(request_.package_file, package_.files[w->second].data);
            t.existed = true;
        } else if (const std::optional<std::uint64_t> size = file_size_of(file)) {
            t.text = read_range(file, 0, *size);
            t.original_size = *size;
            t.existed = true;
            journal_keeps(file, *size);
        }
        return t;
    }

    void text_files() {
        for (const EditFileRecord& r : package_.edit_files) {
            const Path target = resolve_game_path(game_path_text(folder_, r.path));
            TextState& t = text_file(target);
            items_.insert(ModItem{ItemKind::File, false, normalised_path(r.path), {}, std::nullopt}.key());
            bool changes = false;
            if (t.existed) {
                std::vector<TextLine> lines = split_text_lines(t.text);
                try {
                    apply_line_edits(lines, r);
                    const std::string edited = join_text_lines(lines);
                    changes = edited != t.text;
                    t.text = edited;
                } catch (const std::runtime_error&) {
                    // The install refuses such an edit; the file counts as changed.
                    changes = true;
                }
            }
            t.changed = t.changed || changes;
            p_.edited_files.push_back({target, changes});
            uninstaller_records_ += kRecordAllowance + r.path.size() + r.edits.size() * kEditAllowance;
        }
        for (const DataLineRecord& r : package_.data_lines) {
            const std::string key = vehicle_data_key(vehicle_, r.kind);
            const int row = vehicle_index(vehicle_);
            // As the install: only a vehicle of the catalogue (no item) with a key has lines.
            if (row < 0 || static_cast<std::size_t>(row) >= FIRST_ITEM_ROW || data_file_path(r.kind).empty() || key.empty()) continue;
            const Path target = resolve_game_path(game_path_text(folder_, data_file_path(r.kind)));
            items_.insert(ModItem{ItemKind::DataLine, false, normalised_path(data_file_path(r.kind)), vehicle_, std::nullopt}.key());
            TextState& t = text_file(target);
            const std::string new_line = new_data_line(vehicle_, r.kind, text_of(r.text), false);
            DataLineEdit edit = edit_data_lines(t.text, key, new_line, insertion_header(vehicle_, r.kind));
            const bool changes = edit.text != t.text;
            uninstaller_records_ += kRecordAllowance + field::max_data_line;
            for (const std::string& old : edit.old_lines) uninstaller_records_ += kRecordAllowance + new_line.size() + old.size();
            if (!edit.old_lines.empty() || changes) p_.data_lines.push_back({target, vehicle_, edit.old_lines.size()});
            t.changed = t.changed || changes;
            t.text = std::move(edit.text);
        }
        // A changed file is written whole beside the old one, then renamed over it.
        for (const TextState& t : texts_) {
            if (t.changed) p_.space.files += whole_blocks(std::max<std::uint64_t>(t.text.size(), t.original_size));
        }
    }

    void record_and_uninstaller() {
        const PackageHeader& h = package_.header;
        const Path vetrolet = vetrolet_folder(folder_);
        const bool needed = h.entry_count != 0 || h.file_count != 0 || h.edit_file_count != 0 || h.data_line_count != 0 || saves_something_;
        if (!needed) return;
        const UninstallerNames names = uninstaller_file_names(folder_, request_.program_name, vehicle_);
        p_.uninstaller = names.file;
        p_.menu_entry = names.menu_entry;
        std::error_code ec;
        p_.already_installed = files::exists(files::link_status(names.file, ec));

        std::uint64_t size = PACKAGE_OFFSET + package_.header_bytes.size() + uninstaller_records_;
        for (const ScreenshotRecord& s : package_.screenshots) size += kRecordAllowance + s.data.size;
        for (const ToolbarBlob& b : package_.toolbar_blobs) size += 4 + b.data.size;
        p_.space.uninstaller = whole_blocks(size) + kSmallFiles;
        if (const std::optional<std::uint64_t> menu = file_size_of(names.menu_entry)) journal_keeps(names.menu_entry, *menu);

        // The record of installed mods is written again with this mod in it.
        const Path record = InstalledMods::file_in(vetrolet);
        const std::uint64_t record_size = file_size_of(record).value_or(0);
        journal_keeps(record, record_size);
        std::uint64_t added = kRecordAllowance + names.file.utf8().size() + names.menu_entry.utf8().size() + h.mod_name.size();
        added += items_.size() * (kRecordAllowance + 2 * folder_.size());
        p_.space.files += whole_blocks(record_size + added);
    }

    const ApplyRequest& request_;
    const ModPackage& package_;
    const std::string& vehicle_;
    const std::string& folder_;
    InstallPreview p_;
    std::vector<std::unique_ptr<ArchiveState>> archives_;
    std::map<std::string, std::uint64_t> written_files_;  // lower-case path -> the last file record writing it
    std::vector<TextState> texts_;
    std::set<std::string> kept_;
    std::set<std::string> items_;  // keys of what the install's uninstaller keeps, as the record names them
    std::uint64_t uninstaller_records_ = 0;
    bool saves_something_ = false;  // a removal takes out what the uninstaller then keeps
};

// The installed mods that keep any of `items`, with the items they share.
std::vector<InstallPreview::OverlappedMod> overlapped_mods(const Path& vetrolet, const std::set<std::string>& items) {
    std::vector<InstallPreview::OverlappedMod> found;
    for (const InstalledMod& m : InstalledMods::read(vetrolet).mods) {
        InstallPreview::OverlappedMod o{m.uninstaller, m.mod_name, m.vehicle, {}};
        for (const ModItem& item : m.items) {
            ModItem same = item;
            same.created = false;
            same.home.reset();
            if (items.count(same.key()) == 0) continue;
            o.items.push_back(item.what.empty() ? item.where : item.where + " " + item.what);
        }
        if (!o.items.empty()) found.push_back(std::move(o));
    }
    return found;
}

ModPackage installer_package(const ApplyRequest& request) {
    ModPackage package = read_package(request.package_file);
    if (package.header.package_mode != static_cast<std::uint8_t>(PackageMode::Install)) {
        throw std::runtime_error(request.package_file.string() + " is an uninstaller; only an install can be previewed");
    }
    return package;
}

}  // namespace

InstallPreview preview_install(const ApplyRequest& request) {
    const ModPackage package = installer_package(request);
    Previewer previewer(request, package);
    InstallPreview preview = previewer.run();
    preview.overlapped_mods = overlapped_mods(vetrolet_folder(request.game_folder), previewer.items());
    return preview;
}

InstallPreview::Space install_space_needed(const ApplyRequest& request) {
    const ModPackage package = installer_package(request);
    return Previewer(request, package).run().space;
}

std::string size_text(std::uint64_t bytes, bool round_up) {
    constexpr std::uint64_t kb = 1024;
    constexpr std::uint64_t mb = 1024 * 1024;
    const auto in = [&](std::uint64_t unit) { return round_up ? (bytes + unit - 1) / unit : bytes / unit; };
    if (bytes < kb) return std::to_string(bytes) + " bytes";
    if (bytes < mb) return std::to_string(in(kb)) + " KB";
    return std::to_string(in(mb)) + " MB";
}

}  // namespace vetrolet
