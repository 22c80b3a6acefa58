/*
 * Builds the uninstaller file while an install runs and picks the names it and its menu entry get.
 * start copies our program's first PACKAGE_OFFSET bytes, then a copy of the installer's header set
 * to Remove mode with placeholder counters, the installer's screenshots and a menu shortcut. Later
 * calls append records through out_; records whose section comes later wait in list files, which
 * append_to_list grows and append_list copies in when close_entries or close_files runs. patch_u16
 * rewrites counters in place, and finish syncs, closes and marks the file executable, so start
 * must come first and finish last.
 */
#include "install/uninstaller_writer.h"

#include "package/package_writer.h"
#include "platform/ascii.h"
#include "platform/atomic_write.h"
#include "platform/cp1251.h"
#include "platform/file_info.h"
#include "platform/game_path.h"
#include "platform/program_shortcut.h"
#include "platform/special_folders.h"
#include "platform/temp_folder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace vetrolet {

namespace {

// Whether the text may stand in a file name: Windows forbids more characters than Linux, and a
// separator would put the uninstaller into another folder.
bool fits_file_name(std::string_view text) {
#ifdef _WIN32
    // Control characters below 0x20 are refused as well as this set.
    constexpr std::string_view forbidden = "/\\:*?\"<>|";
    return std::none_of(text.begin(), text.end(),
                        [&](char c) { return static_cast<unsigned char>(c) < 0x20 || forbidden.find(c) != std::string_view::npos; });
#else
    // Elsewhere only '/' and NUL are refused, the two bytes a Linux file name cannot hold.
    return text.find('/') == std::string_view::npos && text.find('\0') == std::string_view::npos;
#endif
}

bool ends_with_exe(std::string_view name) {
    // Names shorter than four characters are never taken as ending in ".exe"; "SETUP.EXE" is,
    // since the case is ignored.
    return name.size() >= 4 && equal_ignoring_ascii_case(name.substr(name.size() - 4), ".exe");
}

// Copies `length` bytes at `offset` of `from` to the end of `out`.
void copy_range(const Path& from, std::uint64_t offset, std::uint64_t length, OutputFile& out) {
    const Fd in(from, O_RDONLY);
    // The buffer holds at most 1 MiB, or `length` when that is smaller; a zero length makes it
    // empty and the loop never runs.
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, 1 << 20)), '\0');
    while (length > 0) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        // Reads at an explicit offset, so the descriptor's own position plays no part; 2.5 MiB are
        // copied in steps of 1, 1 and 0.5 MiB.
        read_exact(in.get(), buffer.data(), step, offset, from.string());
        out.write(std::string_view(buffer.data(), step));
        offset += step;
        length -= step;
    }
}

// The icon of our program, as packaging installs it into the icon theme.
constexpr const char* kProgramIcon = "vetrolet-installer";

// How many game folder names a menu entry may try, numbered or not, before it gives up.
constexpr int kMaxMenuTitles = 100;

// The `number`th menu entry name an uninstaller may take: its title, then the game folder's name,
// then that with 2, 3 and so on. A game folder without a name (the root) gives numbers alone.
std::string menu_title(const std::string& title, const std::string& game_name, int number) {
    // With title "T" and game folder "G": 0 gives "T", 1 "T (G)", 2 "T (G 2)", 3 "T (G 3)"; with
    // no folder name, 1 gives "T (2)".
    if (number == 0) return title;
    if (game_name.empty()) return title + " (" + std::to_string(number + 1) + ")";
    return title + " (" + game_name + (number == 1 ? std::string() : " " + std::to_string(number)) + ")";
}

// The first menu entry name that is free or already an entry of the uninstaller `n.file`, the
// latter first; fills menu_title and menu_entry.
void choose_menu_entry(UninstallerNames& n) {
    // `folder` is <game folder>/Vetrolet, so its parent is the game folder; if normalising leaves
    // a trailing separator the file name is empty, hence the second step up.
    Path game = n.folder.parent_path().lexically_normal();
    if (!game.has_filename()) game = game.parent_path();
    const std::string game_name = game.filename().string();
    std::optional<std::string> chosen;
    // Tries 101 names, 0 to kMaxMenuTitles inclusive.
    for (int number = 0; number <= kMaxMenuTitles; ++number) {
        const std::string title = menu_title(n.title, game_name, number);
        const Path entry = n.menu_folder / (title + kShortcutExtension);
        std::error_code ec;
        // A free name is only remembered, not taken at once: the loop goes on, since an entry
        // already starting this uninstaller under a later name wins over it.
        if (!files::exists(files::link_status(entry, ec))) {
            if (!chosen) chosen = title;
        } else if (shortcut_starts(entry, n.file)) {
            chosen = title;
            break;
        }
    }
    // Reached only when every one of the names is taken and none of them starts this uninstaller.
    if (!chosen) {
        throw std::runtime_error("every menu entry name for \"" + n.title + "\" in " + n.menu_folder.string() +
                                 " is taken by other uninstallers");
    }
    n.menu_title = *chosen;
    n.menu_entry = n.menu_folder / (*chosen + kShortcutExtension);
}

std::uint16_t counter_value(unsigned value, const char* counter) {
    // The package holds 16-bit counters; 65536 throws rather than wrapping to 0.
    if (value > 0xFFFF) {
        throw std::runtime_error(std::string("the uninstaller would need ") + std::to_string(value) + " " + counter +
                                 ", more than its package can count");
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string installer_base_name(std::string_view file_name) {
    return std::string(ends_with_exe(file_name) ? file_name.substr(0, file_name.size() - 4) : file_name);
}

Path vetrolet_folder(std::string_view game_folder) {
    // The Windows-1251 text is joined with a backslash, the game's separator, before
    // resolve_game_path turns it into a path.
    return files::absolute(resolve_game_path(std::string(game_folder) + "\\Vetrolet"));
}

UninstallerNames uninstaller_names(std::string_view game_folder, std::string_view program_name, std::string_view vehicle) {
    UninstallerNames n = uninstaller_file_names(game_folder, program_name, vehicle);
    // Set only here, so uninstaller_file_names never touches the temporary folder.
    n.removed_entries_list = private_temp_folder() / "Vetrolet_tempfile";
    return n;
}

UninstallerNames uninstaller_file_names(std::string_view game_folder, std::string_view program_name, std::string_view vehicle) {
    const std::string vehicle_text = cp1251_to_utf8(vehicle);
    // Checked on the UTF-8 text because that is what goes into the file name.
    if (!fits_file_name(vehicle_text)) {
        throw std::runtime_error("the vehicle name \"" + vehicle_text + "\" cannot be part of a file name");
    }
    UninstallerNames n;
    n.folder = vetrolet_folder(game_folder);
    n.title = "Uninstall " + installer_base_name(program_name) + " " + vehicle_text;
    n.file = n.folder / (n.title + ".exe");
    n.created_files_list = n.folder / "tmp";
    n.menu_folder = special_folder(SpecialFolder::Programs, false) / "Vetrolet";
    // choose_menu_entry reads folder, title, file and menu_folder, so they must be set before this
    // call.
    choose_menu_entry(n);
    return n;
}

Path uninstaller_menu_entry(std::string_view uninstaller_file_name) {
    // No other entry is looked at, so this is always the plain title's name.
    return special_folder(SpecialFolder::Programs, false) / "Vetrolet" /
           (installer_base_name(uninstaller_file_name) + kShortcutExtension);
}

UninstallerWriter::UninstallerWriter(UninstallerNames names) : names_(std::move(names)) {}

UninstallerWriter::~UninstallerWriter() = default;

void UninstallerWriter::make_folder(const Path& folder) {
    make_folders(folder);
    // make_folders reports nothing here; the folder's presence is what decides failure.
    if (!files::is_folder(folder)) throw std::runtime_error("cannot create the folder " + folder.string());
}

void UninstallerWriter::write(std::string_view bytes) { out_->write(bytes); }

void UninstallerWriter::start(const Path& program, const Path& installer, const ModPackage& package,
                              std::string_view vehicle) {
    if (program.empty()) throw std::runtime_error("no program file was given to write the uninstaller with");
    make_folder(names_.folder);
    std::error_code ec;
    // Left over from an install that ended early, these would add records that are no part of
    // this install.
    remove_file(names_.removed_entries_list);
    remove_file(names_.created_files_list);

    // New only: the caller has made sure that no earlier uninstaller of this name is in the way.
    const int fd = file_system().open(names_.file, O_RDWR | O_CREAT | O_EXCL, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the uninstaller " + names_.file.string() + ": " + error_text());
    out_ = std::make_unique<OutputFile>(fd, names_.file);
    // The package starts at PACKAGE_OFFSET in the uninstaller too, which every counter patch
    // relies on.
    copy_range(program, 0, PACKAGE_OFFSET, *out_);

    const PackageHeader& h = package.header;
    // The header's offsets past the description are those of an empty description, shifted by its
    // length d.
    description_count_ = h.description.size();
    installer_edit_files_ = h.edit_file_count;
    std::string header = package.header_bytes;
    const std::size_t d = description_count_;
    ByteWriter vehicle_field;
    vehicle_field.fixed(vehicle, field::vehicle_name, "the vehicle name");
    // `fixed` pads the name to field::vehicle_name bytes, so the replacement keeps the header's
    // length.
    header.replace(header_offset::description + d, field::vehicle_name, vehicle_field.data());
    header.at(header_offset::package_mode + d) = static_cast<char>(PackageMode::Remove);
    put_u16(header, header_offset::entry_removal_count + d, 0);
    put_u16(header, header_offset::file_count + d, 0);
    put_u16(header, header_offset::file_removal_count + d, h.file_count);
    write(header);

    if (!package.screenshots.empty()) {
        // Copies in one range from the end of the installer's header to the end of its last
        // screenshot: a header ending at 1000 and a last screenshot of 200 bytes at 5000 give 4200
        // bytes.
        const std::uint64_t first = PACKAGE_OFFSET + package.header_bytes.size();
        const Payload& last = package.screenshots.back().data;
        copy_range(installer, first, last.offset + last.size - first, *out_);
    }

    make_folder(names_.menu_folder);
    write_program_shortcut(names_.menu_entry, {names_.menu_title, names_.file, names_.folder, kProgramIcon});
}

std::uint64_t UninstallerWriter::entry_backup(std::string_view archive_path, std::string_view entry_name, std::string_view data) {
    if (data.size() > 0xFFFFFFFFu) throw std::runtime_error("the entry " + std::string(entry_name) + " is too large to save");
    write(encode_entry_head(archive_path, entry_name, static_cast<std::uint32_t>(data.size())));
    // Taken after the head is written, so the offset points at the data itself.
    const std::uint64_t at = out_->size();
    write(data);
    // The journal may point at the copy: it must stand in the file.
    out_->flush();
    return at;
}

void UninstallerWriter::append_to_list(const Path& list, std::string_view bytes) {
    reset_file_attributes(list);
    // No O_APPEND: the write goes at the size read next, which appends; O_CREAT makes the list on
    // its first record.
    const Fd out(list, O_WRONLY | O_CREAT, 0644);
    std::error_code ec;
    const std::uint64_t size = files::file_size(list, ec);
    if (ec) throw std::runtime_error("cannot open " + list.string() + ": " + ec.message());
    write_exact(out.get(), bytes.data(), bytes.size(), size, list.string());
}

void UninstallerWriter::append_list(const Path& list) {
    std::error_code ec;
    // An absent list means no record of that kind was made; nothing is appended.
    if (!files::exists(list, ec)) return;
    const std::uint64_t size = files::file_size(list, ec);
    if (ec) throw std::runtime_error("cannot read " + list.string() + ": " + ec.message());
    copy_range(list, 0, size, *out_);
    // Removed once copied, so that no later call appends the same records again.
    remove_file(list);
}

void UninstallerWriter::patch_u16(std::uint64_t header_offset, unsigned value, const char* counter) {
    const std::uint16_t v = counter_value(value, counter);
    // Little-endian: 0x1234 is written as 0x34, 0x12.
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    // Drains the buffered output before writing through the descriptor directly, so the two writes
    // cannot interleave.
    out_->flush();
    write_exact(out_->fd(), bytes, 2, PACKAGE_OFFSET + header_offset + description_count_, names_.file.string());
}

void UninstallerWriter::entry_removal(std::string_view archive_path, std::string_view entry_name) {
    append_to_list(names_.removed_entries_list, encode_entry_removal(archive_path, entry_name));
}

void UninstallerWriter::close_entries(unsigned saved, unsigned added) {
    // The waiting removal records go in now, right after the last saved entry.
    append_list(names_.removed_entries_list);
    patch_u16(header_offset::entry_count, saved, "saved entries");
    patch_u16(header_offset::entry_removal_count, added, "added entries");
}

void UninstallerWriter::file_backup(std::string_view path, const Path& file) {
    std::error_code ec;
    const std::uint64_t size = files::file_size(file, ec);
    if (ec) throw std::runtime_error("cannot read " + file.string() + ": " + ec.message());
    if (size > 0xFFFFFFFFu) throw std::runtime_error(file.string() + " is too large to be saved for the uninstaller");
    ByteWriter head;
    head.counted(path, "a file path");
    head.u32(static_cast<std::uint32_t>(size));
    write(head.data());
    copy_range(file, 0, size, *out_);
    write(std::string_view("\x01", 1));
}

void UninstallerWriter::file_removal(std::string_view path) {
    append_to_list(names_.created_files_list, encode_file_removal(path));
}

void UninstallerWriter::close_files(unsigned saved, unsigned created) {
    patch_u16(header_offset::file_count, saved, "saved files");
    patch_u16(header_offset::file_removal_count, created, "created files");
    // Both patches are positional, so appending after them still puts the records after the saved
    // files.
    append_list(names_.created_files_list);
}

void UninstallerWriter::edit_record(std::string_view record) { write(record); }

void UninstallerWriter::added_line(std::string_view data_file, std::string_view line) {
    LineEdit remove;
    remove.match_kind = static_cast<std::uint16_t>(MatchKind::Exact);
    remove.action = static_cast<std::uint16_t>(EditAction::Delete);
    remove.match_text = with_zero(line);
    // One edit record per inserted line, each with a single Exact Delete.
    write(encode_edit_file(with_zero(data_file), {remove}));
}

void UninstallerWriter::restored_lines(std::string_view data_file, std::string_view new_line,
                                       const std::vector<std::string>& old_lines) {
    std::vector<LineEdit> edits;
    for (const std::string& old : old_lines) {
        for (const std::string_view text : {new_line, std::string_view(old)}) {
            // Both texts must fit a stored edit text, so at most field::max_edit_text - 1
            // characters.
            if (text.size() >= field::max_edit_text) {
                throw std::runtime_error("a line of " + std::string(data_file) + " is " + std::to_string(text.size()) +
                                         " characters long; the uninstaller can keep at most " +
                                         std::to_string(field::max_edit_text - 1));
            }
        }
        LineEdit edit;
        edit.match_kind = static_cast<std::uint16_t>(MatchKind::Exact);
        edit.action = static_cast<std::uint16_t>(EditAction::Replace);
        edit.match_text = with_zero(new_line);
        edit.new_text = with_zero(old);
        edits.push_back(std::move(edit));
    }
    write(encode_edit_file(with_zero(data_file), edits));
    // Counted so that close_data_lines can add these records to edit_file_count.
    ++restored_line_records_;
}

void UninstallerWriter::kept_line(std::uint8_t kind, std::string_view line) { write(encode_data_line(kind, with_zero(line))); }

void UninstallerWriter::close_data_lines(unsigned kept, unsigned added) {
    patch_u16(header_offset::data_line_count, kept, "kept data lines");
    // An installer with 3 edit files, 2 added lines and 1 restored-lines record gives 6.
    patch_u16(header_offset::edit_file_count, installer_edit_files_ + added + restored_line_records_, "edit files");
}

void UninstallerWriter::toolbar_blob(const Path& installer, const ToolbarBlob& blob) {
    // Four bytes of size field, then the blob's data.
    copy_range(installer, blob.offset, 4 + std::uint64_t{blob.data.size}, *out_);
}

void UninstallerWriter::finish() {
    // The file moves out of out_ and is released when this method returns.
    const std::unique_ptr<OutputFile> out = std::move(out_);
    out->flush();
    // Synced so the content is on disk before the file is made executable.
    sync_fd(out->fd(), names_.file);
    out->close();
    std::error_code ec;
    const unsigned now = files::status(names_.file, ec).mode;
    // Adds the execute bits for all and keeps only permission bits: 0644 becomes 0755.
    if (ec || file_system().set_mode(names_.file, (now | 0111u) & 07777) != 0) {
        throw std::runtime_error("cannot make the uninstaller " + names_.file.string() + " executable: " + error_text());
    }
}

}  // namespace vetrolet
