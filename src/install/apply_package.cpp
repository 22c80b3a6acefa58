#include "install/apply_package.h"

#include "game/data_lines.h"
#include "game/img_archive.h"
#include "game/model_files.h"
#include "game/vehicles.h"
#include "install/entry_renaming.h"
#include "install/game_paths.h"
#include "install/install_preview.h"
#include "install/installed_mods.h"
#include "install/removal_handover.h"
#include "install/rollback_journal.h"
#include "install/text_edits.h"
#include "install/uninstaller_writer.h"
#include "package/mod_package.h"
#include "package/package_error.h"
#include "package/package_writer.h"
#include "game/game_error.h"
#include "platform/ascii.h"
#include "platform/atomic_write.h"
#include "platform/cp1251.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "platform/game_path.h"
#include "platform/program_shortcut.h"
#include "platform/special_folders.h"
#include "platform/temp_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

namespace vetrolet {

namespace {

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Whether the file can be changed: it exists as a file and opens for update. A read-only file of
// the user's own counts, since its write permission is given back before it is changed.
bool open_for_update(const Path& file) {
    std::error_code ec;
    if (!files::is_regular_file(file, ec)) return false;
    if (const int fd = file_system().open(file, O_RDWR, 0); fd >= 0) {
        file_system().close(fd);
        return true;
    }
    return errno == EACCES && files::own_read_only_file(file);
}

// A folder in which a file can be replaced through a temporary file and a rename.
bool folder_writable(const Path& file) {
    const Path folder = file.has_parent_path() ? file.parent_path() : Path(".");
    return files::can_make_files_in(folder);
}

// Whether the vehicle has a line in data files of this kind; the data-line replacement leaves
// the file alone otherwise.
bool has_data_line(std::string_view vehicle, int kind) {
    const int row = vehicle_index(vehicle);
    return row >= 0 && static_cast<std::size_t>(row) < FIRST_ITEM_ROW && !data_file_path(kind).empty() &&
           !vehicle_data_key(vehicle, kind).empty();
}

std::string utf8(std::string_view cp1251) { return cp1251_to_utf8(cp1251); }

// A Windows-1251 text in quotes, in UTF-8.
std::string in_quotes(std::string_view cp1251) {
    std::string text = "\"";
    text += utf8(cp1251);
    text += '"';
    return text;
}

// Reads record data from the package file into one buffer that is reused, so that a large entry
// is neither zero-filled first nor given fresh memory each time.
class PayloadReader {
public:
    explicit PayloadReader(const Path& file) : file_(file), fd_(file, O_RDONLY) {}
    PayloadReader(const PayloadReader&) = delete;
    PayloadReader& operator=(const PayloadReader&) = delete;

    std::string_view read(const Payload& payload) {
        if (payload.size > capacity_) {
            buffer_ = std::make_unique_for_overwrite<char[]>(payload.size);
            capacity_ = payload.size;
        }
        read_exact(fd_.get(), buffer_.get(), payload.size, payload.offset, file_.string());
        return {buffer_.get(), payload.size};
    }

private:
    Path file_;
    Fd fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};

// Every game path of the package as it resolves before anything is written, for the checks, and
// what the entries become for the chosen vehicle.
struct Plan {
    struct Entry {
        Path archive;
        std::string name;  // the name it is written as
        bool fits = false;
    };
    std::vector<Entry> entries;
    std::vector<Path> removal_archives;
    std::vector<Path> files;
    std::vector<Path> file_removals;
    std::vector<Path> edit_files;
    std::vector<std::optional<Path>> data_files;  // empty where the vehicle has no line
};

// What a run changes besides the game's files: the record of the mods installed in the game
// folder, and, in a removal, the later mods' uninstallers that take over what it kept.
struct RecordWork {
    Path folder;  // the game folder's Vetrolet folder
    InstalledMods record;
    std::vector<Handover::Rewrite> rewrites;
    std::string own_name;  // a removal's own uninstaller, as the record names it
};

class PackageRun {
public:
    PackageRun(const ApplyRequest& request, const ModPackage& package, RecordWork& work)
        : request_(request), package_(package), install_(package.header.package_mode == static_cast<std::uint8_t>(PackageMode::Install)),
          work_(work) {}

    bool installing() const { return install_; }

    // What a removal takes away once it has put everything back: its menu entry and its own file.
    // The file waits under the journal's retired name when it lies in the game folder's Vetrolet
    // folder; from elsewhere it is deleted once the run has finished.
    struct OwnFiles {
        Path menu_entry;   // empty when its name cannot be formed
        std::string menu_entry_error;
        Path uninstaller;  // the program file, as the file system finds it
        Path retired;      // empty when it lies outside the Vetrolet folder
    };
    void find_own_files() {
        if (install_) return;
        std::error_code ec;
        own_.uninstaller = files::canonical(request_.package_file, ec);
        if (ec) return;
        // Named below the game folder as the journal names everything, links in its path or not:
        // recovery takes only such names.
        const Path folder = vetrolet_folder(request_.game_folder);
        if (files::canonical(folder, ec) == own_.uninstaller.parent_path() && !ec) {
            own_.uninstaller = folder / own_.uninstaller.filename();
            own_.retired = RollbackJournal::retired_file_in(folder);
        }
        // The record names the menu entry made by the install; an uninstaller it does not know
        // has the entry of its own name. Either is deleted only when it is a shortcut in the
        // menu's folder of uninstallers that starts this uninstaller: the record comes with the
        // game folder, which may have been copied from anywhere, and must not name what goes.
        try {
            const Path menu_folder = special_folder(SpecialFolder::Programs, false) / "Vetrolet";
            const auto own_entry = [&](const Path& entry) {
                return entry.parent_path() == menu_folder && entry.extension() == kShortcutExtension &&
                       shortcut_starts(entry, own_.uninstaller);
            };
            if (const InstalledMod* mine = work_.record.find(work_.own_name); mine != nullptr && !mine->menu_entry.empty()) {
                if (own_entry(Path(mine->menu_entry))) {
                    own_.menu_entry = Path(mine->menu_entry);
                    return;
                }
            }
            const Path entry = uninstaller_menu_entry(request_.program_name);
            if (own_entry(entry)) own_.menu_entry = entry;
        } catch (const std::exception& e) {
            own_.menu_entry_error = e.what();
        }
    }
    const OwnFiles& own_files() const { return own_; }
    // What did not work out after the changes that count.
    const std::vector<InstallProblem>& warnings() const { return warnings_; }

    // An install writes an uninstaller when it replaces anything that can be put back, or deletes
    // anything that stands there.
    bool needs_uninstaller(const Plan& plan) const {
        const PackageHeader& h = package_.header;
        if (!install_) return false;
        if (h.entry_count != 0 || h.file_count != 0 || h.edit_file_count != 0 || h.data_line_count != 0) return true;
        for (std::size_t i = 0; i < package_.entry_removals.size(); ++i) {
            if (saves_entry_removal(plan, i) && img_read_entry(plan.removal_archives[i], text_of(package_.entry_removals[i].entry_name))) {
                return true;
            }
        }
        for (std::size_t i = 0; i < package_.file_removals.size(); ++i) {
            std::error_code ec;
            if (saves_file_removal(plan, i) && files::is_regular_file(files::status(plan.file_removals[i], ec))) return true;
        }
        return false;
    }

    // Whether the uninstaller saves what entry removal `i` of the installer takes out, as it saves
    // what the entries replace: not when the entries or an earlier removal name that entry, whose
    // state before the install is kept already, nor when the uninstaller, which gives its entries
    // the names that fit its vehicle, would write it back under another name (a tuning part of
    // another vehicle goes to the chosen vehicle's part, or nowhere).
    bool saves_entry_removal(const Plan& plan, std::size_t i) const {
        const Path& archive = plan.removal_archives[i];
        const std::string name(text_of(package_.entry_removals[i].entry_name));
        const auto same = [&](const Path& a, std::string_view n) { return a == archive && equal_ignoring_ascii_case(n, name); };
        for (const Plan::Entry& e : plan.entries) {
            if (same(e.archive, e.name)) return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (same(plan.removal_archives[j], text_of(package_.entry_removals[j].entry_name))) return false;
        }
        std::string written = name;
        return entry_fits_vehicle(written, request_.chosen_vehicle) && written == name;
    }

    // Likewise for file removal `i`: not when the files or an earlier removal name that file.
    bool saves_file_removal(const Plan& plan, std::size_t i) const {
        const std::string file = plan.file_removals[i].string();
        for (const Path& f : plan.files) {
            if (equal_ignoring_ascii_case(f.string(), file)) return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (equal_ignoring_ascii_case(plan.file_removals[j].string(), file)) return false;
        }
        return true;
    }

    Plan make_plan() const {
        const std::string& folder = request_.game_folder;
        const std::string& vehicle = request_.chosen_vehicle;
        const EntryRenaming rename(package_.header.vehicle_name, vehicle);
        Plan plan;
        for (const EntryRecord& r : package_.entries) {
            Plan::Entry e;
            e.archive = resolve_game_path(archive_path_text(folder, r.archive_path));
            e.name = rename(text_of(r.entry_name));
            // A tuning part carried over to the chosen vehicle is saved under the name it is
            // written as, so that the uninstaller puts back the entry the install replaced.
            e.fits = entry_fits_vehicle(e.name, vehicle);
            plan.entries.push_back(std::move(e));
        }
        for (const EntryRemovalRecord& r : package_.entry_removals) {
            plan.removal_archives.push_back(resolve_game_path(archive_path_text(folder, r.archive_path)));
        }
        for (const FileRecord& r : package_.files) plan.files.push_back(resolve_game_path(game_path_text(folder, r.path)));
        for (const FileRemovalRecord& r : package_.file_removals) {
            plan.file_removals.push_back(resolve_game_path(game_path_text(folder, r.path)));
        }
        for (const EditFileRecord& r : package_.edit_files) {
            plan.edit_files.push_back(resolve_game_path(game_path_text(folder, r.path)));
        }
        for (const DataLineRecord& r : package_.data_lines) {
            if (has_data_line(vehicle, r.kind)) {
                plan.data_files.push_back(resolve_game_path(game_path_text(folder, data_file_path(r.kind))));
            } else {
                plan.data_files.push_back(std::nullopt);
            }
        }
        return plan;
    }

    // The first file that the package must change but cannot, checked before anything is written.
    std::optional<Path> inaccessible_file(const Plan& plan) const {
        std::set<std::string> written;
        for (const Path& f : plan.files) written.insert(lower_ascii(f.string()));
        const auto created = [&](const Path& f) { return written.count(lower_ascii(f.string())) != 0; };
        for (const Handover::Rewrite& r : work_.rewrites) {
            if (!open_for_update(r.file) || !folder_writable(r.file)) return r.file;
        }
        for (const Plan::Entry& e : plan.entries) {
            if (!open_for_update(e.archive)) return e.archive;
        }
        for (const Path& a : plan.removal_archives) {
            if (!open_for_update(a)) return a;
        }
        for (const Path& f : plan.edit_files) {
            if (!created(f) && (!open_for_update(f) || !folder_writable(f))) return f;
        }
        for (const std::optional<Path>& f : plan.data_files) {
            if (f && !created(*f) && !open_for_update(*f)) return *f;
        }
        return std::nullopt;
    }

    // The first archive whose directory is damaged, checked whole before anything is written.
    std::optional<GameFileError> damaged_archive(const Plan& plan) const {
        std::set<std::string> checked;
        const auto check = [&](const Path& archive) -> std::optional<GameFileError> {
            if (!checked.insert(archive.string()).second) return std::nullopt;
            try {
                img_check_archive(archive);
            } catch (const GameFileError& e) {
                if (e.kind() == GameErrorKind::BadArchive) return e;
                throw;
            }
            return std::nullopt;
        };
        for (const Plan::Entry& e : plan.entries) {
            if (std::optional<GameFileError> error = check(e.archive)) return error;
        }
        for (const Path& a : plan.removal_archives) {
            if (std::optional<GameFileError> error = check(a)) return error;
        }
        return std::nullopt;
    }

    // Keeps every archive's directory; sectors written over are kept as their entries are written.
    void keep_archives(const Plan& plan, RollbackJournal& journal) const {
        std::map<std::string, std::uint64_t> added;
        std::map<std::string, Path> archives;
        for (const Plan::Entry& e : plan.entries) {
            archives.emplace(e.archive.string(), e.archive);
            if (e.fits) ++added[e.archive.string()];
        }
        for (const Path& a : plan.removal_archives) archives.emplace(a.string(), a);
        for (const auto& [key, archive] : archives) journal.keep_archive(archive, img_entry_count(archive), added[key]);
    }

    // Whether two entries of the package are written under one name of one archive.
    static bool entry_names_repeat(const Plan& plan) {
        std::set<std::pair<std::string, std::string>> seen;
        for (const Plan::Entry& e : plan.entries) {
            if (!seen.emplace(e.archive.string(), lower_ascii(e.name)).second) return true;
        }
        return false;
    }

    // Every archive's directory, and every file and folder that the run will touch as the plan
    // resolves them, kept before the first change in one batch, which the caller flushes. The
    // steps keep their files again as they resolve them, which keeps nothing more unless a name
    // resolves otherwise by then.
    void keep_files(const Plan& plan, RollbackJournal& journal, const UninstallerWriter* writer) const {
        journal.batch();
        keep_archives(plan, journal);
        if (writer != nullptr) {
            // Its menu entry may stand already, made by an install of this mod into another game
            // folder: a rollback puts that back rather than deleting it.
            const UninstallerNames& names = writer->names();
            journal.keep_new_folders(names.folder);
            journal.keep_new_folders(names.menu_folder);
            for (const Path& file : {names.file, names.created_files_list, names.removed_entries_list, names.menu_entry}) {
                journal.keep_file(file);
            }
        }
        for (const Path& file : plan.files) {
            if (file.has_parent_path()) journal.keep_new_folders(file.parent_path());
            journal.keep_file(file);
        }
        for (const Path& file : plan.file_removals) journal.keep_file(file);
        for (const Path& file : plan.edit_files) journal.keep_file(file);
        for (const std::optional<Path>& file : plan.data_files) {
            if (file) journal.keep_file(*file);
        }
        journal.keep_file(InstalledMods::file_in(work_.folder));
        for (const Handover::Rewrite& r : work_.rewrites) journal.keep_file(r.file);
        if (!install_) {
            if (!own_.menu_entry.empty()) journal.keep_file(own_.menu_entry);
            if (!own_.retired.empty()) journal.keep_retired(own_.uninstaller, own_.retired);
        }
    }

    // The archive steps of a removal that finishes them after its other changes, at the end of the
    // run, in the order the run makes them; empty when the run writes its archives first, as an
    // install does. Only a removal whose own uninstaller waits in the game folder's Vetrolet
    // folder has their data on disk until its journal is gone, and only archives that no other
    // step of the run rewrites stay as the journal kept them until then.
    std::vector<RollbackJournal::ArchiveStep> archive_steps_last(const Plan& plan) const {
        if (install_ || own_.retired.empty()) return {};
        std::vector<RollbackJournal::ArchiveStep> steps;
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            const Plan::Entry& e = plan.entries[i];
            const Payload& data = package_.entries[i].data;
            if (e.fits) steps.push_back({files::absolute(e.archive), e.name, false, data.offset, data.size, home_of(package_.entries[i].archive_path, e.name)});
        }
        for (std::size_t i = 0; i < package_.entry_removals.size(); ++i) {
            const std::string name(text_of(package_.entry_removals[i].entry_name));
            steps.push_back({files::absolute(plan.removal_archives[i]), name, true, 0, 0, std::nullopt});
        }
        for (const auto& [archive, name, home] : reserved_homes()) {
            RollbackJournal::ArchiveStep step{files::absolute(archive), name, false, 0, 0, home};
            step.reserve = true;
            steps.push_back(std::move(step));
        }
        // Last, entries that stand away from home go back where they can.
        for (const AwayEntry& a : away_after_removal()) {
            RollbackJournal::ArchiveStep step{files::absolute(resolve_game_path(archive_path_text(request_.game_folder, a.where))), a.what, false, 0, 0, a.home};
            step.move = true;
            if (RollbackJournal::notable(step)) steps.push_back(std::move(step));
        }
        std::set<std::string> rewritten;
        for (const std::vector<Path>* files : {&plan.files, &plan.file_removals, &plan.edit_files}) {
            for (const Path& f : *files) rewritten.insert(lower_ascii(files::absolute(f).string()));
        }
        for (const std::optional<Path>& f : plan.data_files) {
            if (f) rewritten.insert(lower_ascii(files::absolute(*f).string()));
        }
        for (const RollbackJournal::ArchiveStep& step : steps) {
            if (!RollbackJournal::notable(step) || rewritten.count(lower_ascii(step.archive.string())) != 0) return {};
        }
        return steps;
    }

    // Writes the entries, with what they replace saved to the uninstaller and what they write over
    // kept, and takes out the entries to remove.
    void write_archives(const Plan& plan, RollbackJournal& journal, UninstallerWriter* writer, PayloadReader& payloads) {
        const std::string& folder = request_.game_folder;
        const PackageHeader& h = package_.header;
        // Opening a read-only archive for update gives it its write permission back: a change,
        // which must wait for what the batch keeps to be on disk.
        for (const Plan::Entry& e : plan.entries) {
            std::error_code ec;
            if ((files::status(e.archive, ec).mode & 0200u) == 0) journal.flush();
        }

        // One session per archive: each directory is read once and written once, at the end.
        std::map<std::string, std::unique_ptr<ImgSession>> sessions;
        const auto session = [&](const Path& archive) -> ImgSession& {
            std::unique_ptr<ImgSession>& open = sessions[archive.string()];
            // The journal keeps all that a session can write over, and flushes the archive at its commit.
            if (!open) {
                open = std::make_unique<ImgSession>(archive);
                for (const auto& [other, name, home] : reserved_homes()) {
                    if (other == archive) open->reserve(name, home);
                }
            }
            return *open;
        };
        // Entries go in groups: first what each replaces is saved to the uninstaller, then the
        // sectors that the group writes over in place are kept, flushed to disk once, then the
        // group is written. A name written twice must see its first write when it is saved again,
        // so then each entry is a group of its own.
        const bool names_repeat = entry_names_repeat(plan);
        const std::size_t group_size = names_repeat ? 1 : std::max<std::size_t>(package_.entries.size(), 1);
        std::vector<std::optional<RollbackJournal::SavedCopy>> saved_copies(package_.entries.size());
        unsigned saved = 0;
        unsigned added = 0;
        // Without repeated names everything is saved ahead, in the order of its data; with them
        // the entries' own copies are saved group by group.
        const bool saved_ahead = !names_repeat;
        if (writer != nullptr) save_in_data_order(plan, session, *writer, saved_ahead, saved_copies, saved, added);
        for (std::size_t first = 0; first < package_.entries.size(); first += group_size) {
            const std::size_t end = std::min(first + group_size, package_.entries.size());
            if (writer != nullptr && !saved_ahead) {
                for (std::size_t i = first; i < end; ++i) {
                    const EntryRecord& r = package_.entries[i];
                    const Plan::Entry& e = plan.entries[i];
                    change("the uninstaller's entries");
                    if (const std::optional<ImgExtent> at = session(e.archive).extent_of(e.name)) note_home(r.archive_path, e.name, *at);
                    if (std::optional<std::string> old = session(e.archive).read(e.name)) {
                        saved_copies[i] = {writer->names().file, writer->entry_backup(r.archive_path, e.name, *old), old->size()};
                        ++saved;
                    } else {
                        writer->entry_removal(r.archive_path, e.name);
                        ++added;
                    }
                }
            }
            // New data goes where the old directory points nowhere, and needs no keeping.
            const auto keep_overwritten = [&](std::size_t i) {
                const Plan::Entry& e = plan.entries[i];
                const std::optional<ImgExtent> home = home_of(package_.entries[i].archive_path, e.name);
                if (const std::optional<ImgOverwrite> overwritten = session(e.archive).overwrites(e.name, package_.entries[i].data.size, home)) {
                    // The uninstaller's copy is of the entry's own sectors only.
                    const bool copied = overwritten->own && saved_copies[i];
                    journal.keep_archive_sectors(e.archive, overwritten->sectors, copied ? &*saved_copies[i] : nullptr);
                }
            };
            journal.batch();
            for (std::size_t i = first; i < end; ++i) {
                if (plan.entries[i].fits) keep_overwritten(i);
            }
            journal.flush();
            for (std::size_t i = first; i < end; ++i) {
                const Plan::Entry& e = plan.entries[i];
                if (!e.fits) continue;
                change("an archive entry");
                // An earlier write of the group may have moved a block that shared this entry's
                // sectors: then it is replaced in place after all, and those sectors are kept now
                // (kept ones again cost nothing).
                keep_overwritten(i);
                session(e.archive).write(e.name, payloads.read(package_.entries[i].data), home_of(package_.entries[i].archive_path, e.name));
            }
        }
        journal.flush();
        if (writer != nullptr && (h.entry_count != 0 || saved != 0)) {
            change("the uninstaller's entries");
            writer->close_entries(saved, added);
        }

        for (const EntryRemovalRecord& r : package_.entry_removals) {
            change("an archive entry removal");
            session(resolve_game_path(archive_path_text(folder, r.archive_path))).remove(text_of(r.entry_name));
        }
        for (auto& [archive, img] : sessions) {
            change("an archive's directory");
            img->commit();
        }
    }

    // What the uninstaller keeps of the archives, saved before the first write in the order of
    // the data: what the entries replace (with `entries`), the blocks of the game's that the grown
    // directory will move to the end, and what the installer's removals take out. The removal
    // writes them back in that order, each into the lowest hole that holds it, which is then the
    // one it left. Entries that do not exist yet go to the list of added ones (with `entries`).
    template <typename Session>
    void save_in_data_order(const Plan& plan, const Session& session, UninstallerWriter& writer, bool entries,
                            std::vector<std::optional<RollbackJournal::SavedCopy>>& saved_copies, unsigned& saved,
                            unsigned& added) {
        struct Save {
            Path archive;
            ImgExtent at;  // where the data stands: saves go in this order, and it is the entry's home
            std::string name;
            const std::string* stored_path = nullptr;
            std::optional<std::size_t> entry;  // the package entry whose copy this is
        };
        std::vector<Save> saves;
        std::map<std::string, std::set<std::string>> taken;  // names saved or written, per archive
        std::map<std::string, std::uint64_t> adding;
        std::map<std::string, std::pair<Path, const std::string*>> archives;
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            const Plan::Entry& e = plan.entries[i];
            const std::string key = e.archive.string();
            archives.emplace(key, std::pair{e.archive, &package_.entries[i].archive_path});
            const bool first = taken[key].insert(lower_ascii(e.name)).second;
            if (const std::optional<ImgExtent> at = session(e.archive).extent_of(e.name)) {
                if (entries) saves.push_back({e.archive, *at, e.name, &package_.entries[i].archive_path, i});
                continue;
            }
            if (entries) {
                change("the uninstaller's entries");
                writer.entry_removal(package_.entries[i].archive_path, e.name);
                ++added;
            }
            if (e.fits && first) ++adding[key];
        }
        for (std::size_t i = 0; i < package_.entry_removals.size(); ++i) {
            if (!saves_entry_removal(plan, i)) continue;
            const Path& archive = plan.removal_archives[i];
            const std::string name(text_of(package_.entry_removals[i].entry_name));
            if (const std::optional<ImgExtent> at = session(archive).extent_of(name)) {
                taken[archive.string()].insert(lower_ascii(name));
                saves.push_back({archive, *at, name, &package_.entry_removals[i].archive_path, std::nullopt});
            }
        }
        for (const auto& [key, count] : adding) {
            const auto& [archive, stored_path] = archives.at(key);
            ImgSession& img = session(archive);
            for (const std::string& name : img.names_under(img.count() + count)) {
                std::string same = name;
                if (!taken[key].insert(lower_ascii(name)).second || !entry_fits_vehicle(same, request_.chosen_vehicle) || same != name) continue;
                if (const std::optional<ImgExtent> at = img.extent_of(name)) saves.push_back({archive, *at, name, stored_path, std::nullopt});
            }
        }
        std::stable_sort(saves.begin(), saves.end(), [](const Save& a, const Save& b) { return a.at.offset < b.at.offset; });
        for (const Save& save : saves) {
            const std::optional<std::string> data = session(save.archive).read(save.name);
            if (!data) continue;
            note_home(*save.stored_path, save.name, save.at);
            change("the uninstaller's entries");
            const std::uint64_t at = writer.entry_backup(*save.stored_path, save.name, *data);
            if (save.entry) saved_copies[*save.entry] = RollbackJournal::SavedCopy{writer.names().file, at, data->size()};
            ++saved;
        }
    }

    // Paths are resolved again as each record is applied: a folder or file that an earlier record
    // made is then found under the name it was given, whatever the letter case of this record.
    void run(const Plan& plan, RollbackJournal& journal, UninstallerWriter* writer) {
        const std::string& folder = request_.game_folder;
        const Path& source = request_.package_file;
        PayloadReader payloads(source);
        const PackageHeader& h = package_.header;
        const std::vector<RollbackJournal::ArchiveStep> steps = archive_steps_last(plan);
        // Archive steps at the end keep nothing more, so the batch goes to disk before the first
        // change; otherwise a removal's batch also takes the sectors that its entries write over,
        // in write_archives: one flush to disk for all it keeps.
        keep_files(plan, journal, writer);
        if (writer != nullptr || !steps.empty()) journal.flush();
        if (writer != nullptr) {
            change("the uninstaller");
            writer->start(request_.executable_part, source, package_, request_.chosen_vehicle);
        }
        if (steps.empty()) write_archives(plan, journal, writer, payloads);

        unsigned saved = 0;
        unsigned created = 0;
        for (std::size_t i = 0; i < package_.files.size(); ++i) {
            const FileRecord& r = package_.files[i];
            const Path target = resolve_game_path(game_path_text(folder, r.path));
            const std::string_view data = payloads.read(r.data);
            change("a file");
            if (target.has_parent_path()) {
                journal.keep_new_folders(target.parent_path());
                make_folders(target.parent_path());
            }
            std::error_code ec;
            const files::FileStatus st = files::status(target, ec);
            if (files::is_folder(st)) throw std::runtime_error("cannot write " + target.string() + ": a folder of that name is in the way");
            const bool existed = files::exists(st);
            if (writer != nullptr && existed) {
                writer->file_backup(r.path, target);
                ++saved;
            }
            journal.keep_file(target);
            reset_file_attributes(target);
            write_file_atomically(target, data, existed ? files::status(target).mode & 07777 : 0644u);
            if (writer != nullptr && !existed && r.remove_on_uninstall == 1) {
                writer->file_removal(r.path);
                ++created;
            }
        }
        // What the installer's own removals delete is saved like what its files replace, before
        // the section of saved files closes.
        for (std::size_t i = 0; writer != nullptr && i < package_.file_removals.size(); ++i) {
            std::error_code ec;
            if (!saves_file_removal(plan, i) || !files::is_regular_file(files::status(plan.file_removals[i], ec))) continue;
            change("the uninstaller's files");
            writer->file_backup(package_.file_removals[i].path, plan.file_removals[i]);
            ++saved;
        }
        if (writer != nullptr && (h.file_count != 0 || saved != 0)) {
            change("the uninstaller's files");
            writer->close_files(saved, created);
        }

        for (const FileRemovalRecord& r : package_.file_removals) {
            const Path target = resolve_game_path(game_path_text(folder, r.path));
            std::error_code ec;
            const files::FileStatus st = files::link_status(target, ec);
            if (!files::exists(st) || files::is_folder(st)) continue;
            change("a file removal");
            journal.keep_file(target);
            reset_file_attributes(target);
            if (!remove_file(target)) throw std::runtime_error("cannot delete " + target.string() + ": " + std::strerror(errno));
        }

        for (std::size_t i = 0; i < package_.edit_files.size(); ++i) {
            const EditFileRecord& r = package_.edit_files[i];
            const Path target = resolve_game_path(game_path_text(folder, r.path));
            change("a text file");
            journal.keep_file(target);
            const std::vector<LineEdit> inverse = apply_edit_file(r, target, install_ ? EditTexts::ToFirstZero : EditTexts::Whole);
            if (writer != nullptr) writer->edit_record(encode_edit_file(r.path, inverse));
        }

        std::vector<std::pair<std::uint8_t, std::string>> kept;
        unsigned added = 0;
        for (std::size_t i = 0; i < package_.data_lines.size(); ++i) {
            const DataLineRecord& r = package_.data_lines[i];
            if (!plan.data_files[i]) continue;
            const std::string_view text = install_ ? text_of(r.text) : whole_text_of(r.text);
            change("a data line");
            journal.keep_file(resolve_game_path(game_path_text(folder, data_file_path(r.kind))));
            std::vector<std::string> old = replace_data_line(request_.game_folder, request_.chosen_vehicle, r.kind, text, !install_);
            if (writer == nullptr) continue;
            const std::string new_line = new_data_line(request_.chosen_vehicle, r.kind, text, false);
            if (old.empty()) {
                ++added;
                writer->added_line(data_file_path(r.kind), new_line);
            } else {
                // A line too long for a data-line record is given back whole by an edit record,
                // as further lines of the vehicle are; the uninstaller applies it before its data
                // lines, and the data-line record holds the empty text, which leaves the line as
                // that edit gave it back. A line too long for an edit record is refused there.
                const bool fits = old[0].size() < field::max_data_line;
                if (old.size() > 1 || !fits) writer->restored_lines(data_file_path(r.kind), new_line, old);
                kept.emplace_back(r.kind, fits ? std::move(old[0]) : std::string());
            }
        }
        if (writer != nullptr && h.data_line_count != 0) {
            change("the uninstaller's data lines");
            for (const auto& [kind, line] : kept) writer->kept_line(kind, line);
            writer->close_data_lines(static_cast<unsigned>(kept.size()), added);
        }

        if (writer != nullptr) {
            change("the uninstaller's toolbar blobs");
            for (const ToolbarBlob& blob : package_.toolbar_blobs) writer->toolbar_blob(source, blob);
            change("the uninstaller");
            writer->finish();
            record_install(*writer);
        }
        if (!install_) {
            hand_over();
            take_away_own_files(journal);
        }
        if (!steps.empty()) {
            // From here on a crash, or a failure, leaves the run to be finished: the archive's
            // sectors written over need no copy.
            change("the turning point");
            journal.turning_point(steps, own_.retired);
            RollbackJournal::make_archive_steps(steps, own_.retired, request_.before_change);
        }
        // Its commit flushes everything and deletes it: until then every change can be undone,
        // or, past the turning point, finished.
        change("the journal's deletion");
    }

private:
    void change(std::string_view what) const {
        if (request_.before_change) request_.before_change(what);
    }

    static std::string entry_key(std::string_view archive_path, std::string_view name) {
        return ModItem{ItemKind::Entry, false, normalised_path(archive_path), normalised_name(name), std::nullopt}.key();
    }
    // An install notes where the data that its uninstaller saves of an entry stands, for the
    // record of installed mods; the first note of a name holds.
    void note_home(std::string_view archive_path, std::string_view name, ImgExtent at) { homes_.emplace(entry_key(archive_path, name), at); }
    // A removal puts an entry back where the record says its saved data stood.
    std::optional<ImgExtent> home_of(std::string_view archive_path, std::string_view name) const {
        if (install_) return std::nullopt;
        const InstalledMod* own = work_.record.find(work_.own_name);
        if (own == nullptr) return std::nullopt;
        const std::string key = entry_key(archive_path, name);
        for (const ModItem& item : own->items) {
            if (item.kind == ItemKind::Entry && item.key() == key) return item.home;
        }
        return std::nullopt;
    }
    // The entries that may stand away from home once this removal has put back its own: the ones
    // noted before, and every one it puts back (a later removal finds those at home).
    std::vector<AwayEntry> away_after_removal() const {
        InstalledMods record;
        record.away = work_.record.away;
        for (const EntryRecord& r : package_.entries) {
            if (const std::optional<ImgExtent> home = home_of(r.archive_path, text_of(r.entry_name))) {
                record.note_away_entry({ItemKind::Entry, false, normalised_path(r.archive_path), normalised_name(text_of(r.entry_name)), home});
            }
        }
        return record.away;
    }
    // The homes of the entries that the other installed mods keep, and of entries away from
    // home: no data of this run goes there.
    struct ReservedHome {
        Path archive;
        std::string name;
        ImgExtent home;
    };
    std::vector<ReservedHome> reserved_homes() const {
        std::vector<ReservedHome> homes;
        for (const AwayEntry& a : work_.record.away) homes.push_back({resolve_game_path(archive_path_text(request_.game_folder, a.where)), a.what, a.home});
        for (const InstalledMod& recorded : work_.record.mods) {
            if (!install_ && recorded.uninstaller == work_.own_name) continue;
            // A later mod that takes over entries of this removal keeps their homes too.
            const InstalledMod* m = &recorded;
            for (const Handover::Rewrite& r : work_.rewrites) {
                if (r.record.uninstaller == recorded.uninstaller) m = &r.record;
            }
            for (const ModItem& item : m->items) {
                if (item.kind != ItemKind::Entry || item.created || !item.home) continue;
                homes.push_back({resolve_game_path(archive_path_text(request_.game_folder, item.where)), item.what, *item.home});
            }
        }
        return homes;
    }

    // The new uninstaller joins the record as the last mod installed.
    void record_install(const UninstallerWriter& writer) {
        const UninstallerNames& names = writer.names();
        InstalledMod mod;
        mod.uninstaller = names.file.filename().string();
        mod.menu_entry = names.menu_entry.string();
        mod.vehicle = request_.chosen_vehicle;
        mod.mod_name = package_.header.mod_name;
        mod.inverse_edits = package_.header.edit_file_count;
        mod.items = items_of(record_items(read_package(names.file), mod.inverse_edits));
        // An entry away from home keeps its home, not where it stands now.
        for (ModItem& item : mod.items) {
            if (item.kind != ItemKind::Entry || item.created) continue;
            const std::optional<ImgExtent> away = work_.record.take_away_entry(item.key());
            if (const auto home = homes_.find(item.key()); home != homes_.end()) item.home = away ? away : home->second;
        }
        // A record of an uninstaller deleted by hand is of no mod any more.
        work_.record.erase(mod.uninstaller);
        work_.record.mods.push_back(std::move(mod));
        change("the record of installed mods");
        work_.record.write(work_.folder);
    }

    // The later uninstallers take over what this removal kept of the items they replaced again,
    // and the record forgets this mod. An uninstaller keeps the time it was written, by which
    // one that no record knows is ordered.
    void hand_over() {
        for (const Handover::Rewrite& r : work_.rewrites) {
            change("a later mod's uninstaller");
            std::error_code ec;
            const files::FileTime written = files::last_write_time(r.file, ec);
            const unsigned perms = files::status(r.file).mode;
            reset_file_attributes(r.file);
            write_file_atomically(r.file, r.bytes, perms & 07777);
            if (!ec) files::set_last_write_time(r.file, written, ec);
            for (InstalledMod& m : work_.record.mods) {
                if (m.uninstaller == r.record.uninstaller) m = r.record;
            }
        }
        work_.record.away = away_after_removal();
        work_.record.erase(work_.own_name);
        change("the record of installed mods");
        work_.record.write(work_.folder);
    }

    // Inside the run, kept by keep_files, so that a crash before the journal is gone puts them
    // back with everything else, and one after it finds the removal finished: the uninstaller can never outlive a
    // finished removal, nor vanish from an undone one.
    void take_away_own_files(RollbackJournal& journal) {
        if (!own_.menu_entry.empty()) {
            change("the uninstaller's menu entry");
            std::error_code ec;
            if (!remove_file(own_.menu_entry) && errno != ENOENT) {
                ec = std::error_code(errno, std::generic_category());
                warnings_.push_back({InstallProblemKind::MenuEntryLeft, own_.menu_entry, {}, ec.message()});
            }
            // The menu's folder of uninstallers goes with the last entry in it. It is kept, so that
            // a removal undone finds its menu entry's folder again.
            const Path folder = own_.menu_entry.parent_path();
            if (!ec && files::is_folder(files::link_status(folder, ec)) && files::folder_is_empty(folder, ec) && !ec) {
                change("the uninstaller's menu folder");
                journal.keep_removed_folder(folder);
                // Only an empty folder goes; one that another install filled meanwhile stays.
                remove_folder(folder);
            }
        } else {
            warnings_.push_back({InstallProblemKind::MenuEntryLeft, {}, {}, own_.menu_entry_error});
        }
        if (!own_.retired.empty()) {
            change("the uninstaller itself");
            if (!RollbackJournal::clear_retired_name(own_.retired.parent_path()) ||
                !rename_replacing(own_.uninstaller, own_.retired)) {
                throw std::runtime_error("cannot delete the uninstaller " + own_.uninstaller.string() + ": " + std::strerror(errno));
            }
        }
    }

    const ApplyRequest& request_;
    const ModPackage& package_;
    bool install_;
    RecordWork& work_;
    std::map<std::string, ImgExtent> homes_;
    OwnFiles own_;
    std::vector<InstallProblem> warnings_;
};

// Why the chosen vehicle cannot be used.
std::optional<InstallProblem> vehicle_problem(const PackageHeader& h, const std::string& chosen) {
    const bool install = h.package_mode == static_cast<std::uint8_t>(PackageMode::Install);
    if (!install && chosen != h.vehicle_name) {
        return InstallProblem{InstallProblemKind::WrongVehicle, {}, chosen, "this uninstaller restores " + in_quotes(h.vehicle_name)};
    }
    if (chosen != h.vehicle_name && vehicle_index(chosen) < 0) return InstallProblem{InstallProblemKind::UnknownVehicle, {}, chosen, {}};
    if (chosen.size() >= field::vehicle_name) return InstallProblem{InstallProblemKind::UnknownVehicle, {}, chosen, "the name is too long"};
    return std::nullopt;
}

// After a finished removal the uninstaller has done its work; left behind, it could be run again
// or stand in the way of a new install of the mod. On Linux a running program's file may be
// deleted: its pages stay readable, and so does the file through /proc/self/exe. Windows refuses
// to delete the file of a running program (it may only be renamed): there the retired file of
// an uninstaller that runs waits, under its retired name, where nothing takes it for a mod, until
// the next start of one of our programs on this game folder deletes it with the other leftovers.
// The game folder's Vetrolet folder goes too when that leaves it empty: another vehicle's
// uninstaller may still be in it.
void delete_uninstaller(const ApplyRequest& request, const Path& file, bool retired, InstallReporter& reporter) {
    std::error_code ec;
    if (file.empty()) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!ec && !remove_file(file)) ec = std::error_code(errno, std::generic_category());
#ifdef _WIN32
    if (ec == std::errc::permission_denied && retired) return;
#else
    (void)retired;
#endif
    if (ec) {
        reporter.warning({InstallProblemKind::UninstallerLeft, request.package_file, {}, ec.message()});
        return;
    }
    try {
        const Path folder = vetrolet_folder(request.game_folder);
        if (request.before_change) request.before_change("the uninstaller's folder");
        if (files::is_folder(files::link_status(folder, ec))) remove_folder(folder);
    } catch (const std::exception&) {
        // The folder stays; nothing is lost by that.
    }
}

// Why an uninstaller may not remove from this game folder: it works on the game folder in whose
// Vetrolet folder it lies, where the record knows it or counts it as installed before every
// mod it knows. Elsewhere it would "remove" what was never installed there.
std::optional<InstallProblem> foreign_uninstaller(const ApplyRequest& request, const Path& folder) {
    std::error_code ec;
    const Path file = files::weakly_canonical(files::absolute(request.package_file), ec);
    std::error_code folder_ec;
    if (!ec && file.parent_path() == files::weakly_canonical(folder, folder_ec) && !folder_ec) return std::nullopt;
    InstallProblem problem{InstallProblemKind::NotInstalledHere, request.package_file, {}, {}};
    if (const std::optional<Path> own = uninstaller_game_folder(request.package_file)) problem.detail = own->string();
    return problem;
}

// Whether `recovery` finished the removal that `request` asks for again: a removal past its
// turning point that failed, pressed again in its uninstaller's window, finds its uninstaller
// gone with the finished run. Only a file of the game folder's Vetrolet folder is one.
bool finished_removal_of(const ApplyRequest& request, const std::optional<InstallProblem>& recovery) {
    if (!recovery || recovery->kind != InstallProblemKind::UnfinishedRemovalFinished) return false;
    try {
        std::error_code ec;
        if (files::exists(files::link_status(request.package_file, ec))) return false;
        const Path folder = files::weakly_canonical(files::absolute(request.package_file).parent_path(), ec);
        return !ec && folder == files::weakly_canonical(vetrolet_folder(request.game_folder), ec) && !ec;
    } catch (const std::exception&) {
        return false;
    }
}

// Once a run is over, nothing needs the sectors at an archive's end that no record claims any
// more: they are cut, so that an install and its removal leave the archive as long as before. A
// failure here leaves a valid archive that is only longer.
void trim_archives(const Plan& plan) {
    std::set<std::string> done;
    const auto trim = [&](const Path& archive) {
        if (!done.insert(archive.string()).second) return;
        try {
            img_trim(archive);
        } catch (const std::exception&) {
        }
    };
    for (const Plan::Entry& e : plan.entries) trim(e.archive);
    for (const Path& a : plan.removal_archives) trim(a);
}

// Why an install cannot start for want of space: what it needs, estimated on the high side by the
// preview, is more than is free on the game folder's file system. Nothing when the system cannot
// say what is free.
std::optional<InstallProblem> space_problem(const ApplyRequest& request) {
    const std::uint64_t needed = install_space_needed(request).total();
    const Path game = vetrolet_folder(request.game_folder).parent_path();
    std::uint64_t available = 0;
    if (request.free_space) {
        available = request.free_space(game);
    } else {
        std::error_code ec;
        const std::uint64_t space = files::free_space(game, ec);
        if (ec || space == static_cast<std::uint64_t>(-1)) return std::nullopt;
        available = space;
    }
    if (needed <= available) return std::nullopt;
    InstallProblem problem{InstallProblemKind::NotEnoughSpace, game, {}, {}};
    problem.needed = needed;
    problem.available = available;
    problem.detail = size_text(needed, true) + " needed, " + size_text(available, false) + " free";
    return problem;
}

// The game file to blame for an exception, where it names one.
Path file_of(const std::exception& e) {
    if (const auto* game = dynamic_cast<const GameFileError*>(&e)) return game->file();
    return {};
}

}  // namespace

std::string describe(const InstallProblem& p) {
    const std::string detail = p.detail.empty() ? std::string() : ": " + p.detail;
    switch (p.kind) {
        case InstallProblemKind::BadPackage: return p.file.string() + " holds no usable package" + detail;
        case InstallProblemKind::WrongVehicle: return "cannot restore " + in_quotes(p.vehicle) + detail;
        case InstallProblemKind::UnknownVehicle: return in_quotes(p.vehicle) + " is not a vehicle of the game" + detail;
        case InstallProblemKind::NoAccess: return "no access to the file " + p.file.string() + ": it is missing or cannot be updated";
        case InstallProblemKind::AlreadyInstalled:
            return "this mod is installed over " + utf8(p.vehicle) + "; run its uninstaller " + p.file.string() + " first";
        case InstallProblemKind::CannotStart: return "the work cannot start" + detail;
        case InstallProblemKind::RolledBack:
            return "it failed, and everything it changed was put back, so the game folder is as it was before; "
                   "fix the cause and try again" + detail;
        case InstallProblemKind::NotRolledBack:
            return "it failed, and some of what it changed could not be put back; the next start tries again" + detail;
        case InstallProblemKind::NotEnoughSpace:
            return "the install needs " + size_text(p.needed, true) + " on the game's disk and " + size_text(p.available, false) +
                   " are free; nothing was changed";
        case InstallProblemKind::DamagedArchive:
            return "the archive " + p.file.string() + " is damaged and was left as it is; restore it from a copy" + detail;
        case InstallProblemKind::UnfinishedInstallUndone:
            return "an install into this game folder had not finished; it was undone and the folder is as before it";
        case InstallProblemKind::UnfinishedRemovalUndone:
            return "a removal from this game folder had not finished; it was undone and the mod is installed as before";
        case InstallProblemKind::UnfinishedRemovalFinished:
            return "a removal from this game folder had not finished; it was finished and the mod is removed";
        case InstallProblemKind::RemovalLeftToFinish:
            return "the removal failed in the model archive; it will be finished at the next start" + detail;
        case InstallProblemKind::FolderBusy:
            return "another install or removal is at work in this game folder (" + p.file.string() + "); try again when it has ended";
        case InstallProblemKind::RecoveryRefused:
            return "the journal " + p.file.string() + " of an unfinished install or removal is damaged; nothing was changed" + detail;
        case InstallProblemKind::ForeignJournal:
            return "the journal " + p.file.string() +
                   " was not made by an install or removal of this user (it may have come with a copied game folder); "
                   "nothing was changed; delete it to go on";
        case InstallProblemKind::RecoveryFailed:
            return "undoing or finishing an unfinished install or removal failed; it will be tried again on the next start" + detail;
        case InstallProblemKind::NotInstalledHere:
            return "the uninstaller " + p.file.string() + " was not installed in this game folder" +
                   (p.detail.empty() ? std::string("; run the uninstaller that lies in its Vetrolet folder")
                                     : "; it removes its mod from " + p.detail);
        case InstallProblemKind::MenuEntryLeft: return "cannot delete the menu entry " + p.file.string() + detail;
        case InstallProblemKind::UninstallerLeft: return "cannot delete the uninstaller " + p.file.string() + detail;
    }
    return "unknown problem" + detail;
}

std::optional<InstallProblem> recover_game_folder(const std::string& game_folder,
                                                  const std::function<void(std::string_view what)>& before_change) {
    using Outcome = RollbackJournal::Recovery::Outcome;
    RollbackJournal::Recovery recovery;
    try {
        const Path folder = vetrolet_folder(game_folder);
        // Everything a run keeps lies in the game folder, the menu's folder of uninstallers, or
        // the private temporary folder of the list files.
        const std::vector<Path> roots = {folder.parent_path(), special_folder(SpecialFolder::Programs, false) / "Vetrolet",
                                             private_temp_folder()};
        recovery = RollbackJournal::recover_unfinished_run(folder, roots, before_change);
    } catch (const std::exception& e) {
        return InstallProblem{InstallProblemKind::RecoveryFailed, {}, {}, e.what()};
    }
    switch (recovery.outcome) {
        case Outcome::NothingToDo: return std::nullopt;
        case Outcome::RolledBack:
            return InstallProblem{recovery.run == JournalRun::Install ? InstallProblemKind::UnfinishedInstallUndone
                                                                      : InstallProblemKind::UnfinishedRemovalUndone,
                                  recovery.journal, {}, {}};
        case Outcome::Finished: return InstallProblem{InstallProblemKind::UnfinishedRemovalFinished, recovery.journal, {}, {}};
        case Outcome::Busy: return InstallProblem{InstallProblemKind::FolderBusy, recovery.journal, {}, {}};
        case Outcome::Damaged: return InstallProblem{InstallProblemKind::RecoveryRefused, recovery.journal, {}, recovery.detail};
        case Outcome::NotOurs: return InstallProblem{InstallProblemKind::ForeignJournal, recovery.journal, {}, {}};
        case Outcome::Failed: return InstallProblem{InstallProblemKind::RecoveryFailed, recovery.journal, {}, recovery.detail};
    }
    return std::nullopt;
}

ApplyResult apply_package(const ApplyRequest& request, InstallReporter& reporter) {
    ApplyResult result;
    // What a run that ended early left in this game folder is undone, or finished, before
    // anything else.
    std::optional<InstallProblem> recovery = recover_game_folder(request.game_folder);
    if (recovery) {
        if (recovery->kind != InstallProblemKind::UnfinishedInstallUndone &&
            recovery->kind != InstallProblemKind::UnfinishedRemovalUndone &&
            recovery->kind != InstallProblemKind::UnfinishedRemovalFinished) {
            reporter.failed(*recovery);
            return result;
        }
        reporter.recovered(*recovery);
    }

    ModPackage package;
    try {
        package = read_package(request.package_file);
    } catch (const PackageError& e) {
        if (finished_removal_of(request, recovery)) {
            result.ok = true;
            return result;
        }
        reporter.failed({InstallProblemKind::BadPackage, request.package_file, {}, e.what()});
        return result;
    }
    result.toolbar_offsets = {package.toolbar_blobs[0].offset, package.toolbar_blobs[1].offset};
    if (const std::optional<InstallProblem> problem = vehicle_problem(package.header, request.chosen_vehicle)) {
        reporter.failed(*problem);
        return result;
    }

    RecordWork work;
    ModPackage own_part;
    const ModPackage* applied = &package;
    try {
        work.folder = vetrolet_folder(request.game_folder);
        work.record = InstalledMods::read(work.folder);
        if (package.header.package_mode == static_cast<std::uint8_t>(PackageMode::Remove)) {
            if (const std::optional<InstallProblem> problem = foreign_uninstaller(request, work.folder)) {
                reporter.failed(*problem);
                return result;
            }
            // By the name it has in the folder: the window runs it as /proc/self/exe, a link.
            std::error_code real;
            const Path own = files::canonical(request.package_file, real);
            work.own_name = (real ? request.package_file : own).filename().string();
            const std::vector<ModInFolder> mods = mods_in_folder(work.folder, work.record);
            std::vector<ModInFolder> later;
            InstalledMod own_record;
            own_record.inverse_edits = guess_inverse_edits(package);
            bool found = false;
            for (const ModInFolder& m : mods) {
                if (found) later.push_back(m);
                if (m.file.filename() == work.own_name) {
                    found = true;
                    own_record = m.record;
                }
            }
            Handover handover = plan_handover(request.package_file, package, own_record, later, request.game_folder);
            own_part = std::move(handover.own);
            applied = &own_part;
            work.rewrites = std::move(handover.rewrites);
        }
    } catch (const std::exception& e) {
        reporter.failed({InstallProblemKind::CannotStart, file_of(e), {}, e.what()});
        return result;
    }

    PackageRun run(request, *applied, work);
    run.find_own_files();
    std::unique_ptr<RollbackJournal> journal;
    std::unique_ptr<UninstallerWriter> writer;
    Plan plan;
    try {
        plan = run.make_plan();
        if (const std::optional<Path> file = run.inaccessible_file(plan)) {
            reporter.failed({InstallProblemKind::NoAccess, *file, {}, {}});
            return result;
        }
        if (const std::optional<GameFileError> damage = run.damaged_archive(plan)) {
            reporter.failed({InstallProblemKind::DamagedArchive, damage->file(), {}, damage->detail()});
            return result;
        }
        if (run.needs_uninstaller(plan)) {
            UninstallerNames names = uninstaller_names(request.game_folder, request.program_name, request.chosen_vehicle);
            std::error_code ec;
            if (files::exists(files::link_status(names.file, ec))) {
                // Writing a new uninstaller over it would lose the only copy of the game's
                // original files that the earlier install replaced.
                reporter.failed({InstallProblemKind::AlreadyInstalled, names.file, request.chosen_vehicle, {}});
                return result;
            }
            writer = std::make_unique<UninstallerWriter>(std::move(names));
        }
        if (run.installing()) {
            if (const std::optional<InstallProblem> problem = space_problem(request)) {
                reporter.failed(*problem);
                return result;
            }
        }
        if (request.before_change) request.before_change("the journal");
        journal = std::make_unique<RollbackJournal>(vetrolet_folder(request.game_folder),
                                                    run.installing() ? JournalRun::Install : JournalRun::Removal);
    } catch (const std::exception& e) {
        reporter.failed({InstallProblemKind::CannotStart, file_of(e), {}, e.what()});
        return result;
    }

    try {
        // The journal can put every file back until it is committed, which flushes them all.
        const DeferredFlush flush_at_commit;
        run.run(plan, *journal, writer.get());
        journal->commit();
        trim_archives(plan);
    } catch (const std::exception& e) {
        if (journal->past_turning_point()) {
            // The journal stays: the next start finishes the run.
            reporter.failed({InstallProblemKind::RemovalLeftToFinish, file_of(e), {}, e.what()});
            return result;
        }
        // The uninstaller being written is closed first: Windows keeps a deleted file's name, and
        // so its folder, while a handle to it is open.
        writer.reset();
        std::vector<std::string> problems = journal->roll_back();
        if (problems.empty()) {
            reporter.failed({InstallProblemKind::RolledBack, file_of(e), {}, e.what()});
        } else {
            std::string detail = e.what();
            for (const std::string& p : problems) detail += "; " + p;
            reporter.failed({InstallProblemKind::NotRolledBack, file_of(e), {}, detail});
        }
        return result;
    }

    if (writer) result.uninstaller = writer->names().file;
    if (!run.installing()) {
        for (const InstallProblem& warning : run.warnings()) reporter.warning(warning);
        const PackageRun::OwnFiles& own = run.own_files();
        try {
            if (request.before_change) request.before_change("the retired uninstaller");
            delete_uninstaller(request, own.retired.empty() ? own.uninstaller : own.retired, !own.retired.empty(), reporter);
        } catch (const std::exception& e) {
            // A retired copy left behind goes with the next start's look for unfinished runs.
            reporter.warning({InstallProblemKind::UninstallerLeft, request.package_file, {}, e.what()});
        }
    }
    result.ok = true;
    return result;
}

}  // namespace vetrolet
