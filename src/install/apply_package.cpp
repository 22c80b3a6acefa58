#include "install/apply_package.h"

#include "game/data_lines.h"
#include "game/img_archive.h"
#include "game/model_files.h"
#include "game/vehicles.h"
#include "install/entry_renaming.h"
#include "install/game_paths.h"
#include "install/rollback_journal.h"
#include "install/text_edits.h"
#include "install/uninstaller_writer.h"
#include "package/mod_package.h"
#include "package/package_error.h"
#include "package/package_writer.h"
#include "game/game_error.h"
#include "platform/atomic_write.h"
#include "platform/cp1251.h"
#include "platform/game_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vetrolet {

namespace fs = std::filesystem;

namespace {

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Whether the file can be changed: it exists as a file and opens for update. A read-only file of
// the user's own counts, since its write permission is given back before it is changed.
bool open_for_update(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    if (std::FILE* f = std::fopen(file.c_str(), "rb+"); f != nullptr) {
        std::fclose(f);
        return true;
    }
    struct stat st {};
    return errno == EACCES && ::stat(file.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & S_IRUSR) != 0;
}

// A folder in which a file can be replaced through a temporary file and a rename.
bool folder_writable(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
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
    explicit PayloadReader(const fs::path& file) : file_(file), fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    }
    ~PayloadReader() { ::close(fd_); }
    PayloadReader(const PayloadReader&) = delete;
    PayloadReader& operator=(const PayloadReader&) = delete;

    std::string_view read(const Payload& payload) {
        if (payload.size > capacity_) {
            buffer_ = std::make_unique_for_overwrite<char[]>(payload.size);
            capacity_ = payload.size;
        }
        for (std::size_t done = 0; done < payload.size;) {
            const ssize_t got = ::pread(fd_, buffer_.get() + done, payload.size - done, static_cast<off_t>(payload.offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) throw std::runtime_error("cannot read " + file_.string() + (got < 0 ? ": " + std::string(std::strerror(errno)) : ": it ended early"));
            done += static_cast<std::size_t>(got);
        }
        return {buffer_.get(), payload.size};
    }

private:
    fs::path file_;
    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};

// Every game path of the package as it resolves before anything is written, for the checks, and
// what the entries become for the chosen vehicle.
struct Plan {
    struct Entry {
        fs::path archive;
        std::string name;  // the name it is written as
        bool fits = false;
    };
    std::vector<Entry> entries;
    std::vector<fs::path> removal_archives;
    std::vector<fs::path> files;
    std::vector<fs::path> edit_files;
    std::vector<std::optional<fs::path>> data_files;  // empty where the vehicle has no line
};

class PackageRun {
public:
    PackageRun(const ApplyRequest& request, const ModPackage& package)
        : request_(request), package_(package), install_(package.header.package_mode == static_cast<std::uint8_t>(PackageMode::Install)) {}

    bool installing() const { return install_; }

    // An install writes an uninstaller when it replaces anything that can be put back.
    bool needs_uninstaller() const {
        const PackageHeader& h = package_.header;
        return install_ && (h.entry_count != 0 || h.file_count != 0 || h.edit_file_count != 0 || h.data_line_count != 0);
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
    std::optional<fs::path> inaccessible_file(const Plan& plan) const {
        std::set<std::string> written;
        for (const fs::path& f : plan.files) written.insert(lower_ascii(f.string()));
        const auto created = [&](const fs::path& f) { return written.count(lower_ascii(f.string())) != 0; };
        for (const Plan::Entry& e : plan.entries) {
            if (!open_for_update(e.archive)) return e.archive;
        }
        for (const fs::path& a : plan.removal_archives) {
            if (!open_for_update(a)) return a;
        }
        for (const fs::path& f : plan.edit_files) {
            if (!created(f) && (!open_for_update(f) || !folder_writable(f))) return f;
        }
        for (const std::optional<fs::path>& f : plan.data_files) {
            if (f && !created(*f) && !open_for_update(*f)) return *f;
        }
        return std::nullopt;
    }

    // Keeps every archive's directory before the first write; entries are kept as they are written.
    void keep_archives(const Plan& plan, RollbackJournal& journal) const {
        std::map<std::string, std::uint64_t> added;
        std::map<std::string, fs::path> archives;
        for (const Plan::Entry& e : plan.entries) {
            archives.emplace(e.archive.string(), e.archive);
            if (e.fits) ++added[e.archive.string()];
        }
        for (const fs::path& a : plan.removal_archives) archives.emplace(a.string(), a);
        for (const auto& [key, archive] : archives) journal.keep_archive(archive, added[key]);
    }

    // Paths are resolved again as each record is applied: a folder or file that an earlier record
    // made is then found under the name it was given, whatever the letter case of this record.
    void run(const Plan& plan, RollbackJournal& journal, UninstallerWriter* writer) {
        const std::string& folder = request_.game_folder;
        const fs::path& source = request_.package_file;
        PayloadReader payloads(source);
        const PackageHeader& h = package_.header;
        if (writer != nullptr) {
            change("the uninstaller");
            writer->start(request_.executable_part, source, package_, request_.chosen_vehicle);
        }

        unsigned saved = 0;
        unsigned added = 0;
        for (std::size_t i = 0; i < package_.entries.size(); ++i) {
            const EntryRecord& r = package_.entries[i];
            const Plan::Entry& e = plan.entries[i];
            const fs::path archive = resolve_game_path(archive_path_text(folder, r.archive_path));
            const std::string_view data = payloads.read(r.data);
            std::optional<RollbackJournal::SavedCopy> saved_copy;
            if (writer != nullptr) {
                change("the uninstaller's entries");
                if (std::optional<std::string> old = img_read_entry(archive, e.name)) {
                    saved_copy = {writer->names().file, writer->entry_backup(r.archive_path, e.name, *old), old->size()};
                    ++saved;
                } else {
                    writer->entry_removal(r.archive_path, e.name);
                    ++added;
                }
            }
            if (e.fits) {
                change("an archive entry");
                journal.keep_archive_entry(archive, e.name, saved_copy ? &*saved_copy : nullptr);
                img_write_entry(archive, e.name, data);
            }
        }
        if (writer != nullptr && h.entry_count != 0) {
            change("the uninstaller's entries");
            writer->close_entries(saved, added);
        }

        for (const EntryRemovalRecord& r : package_.entry_removals) {
            change("an archive entry removal");
            img_remove_entry(resolve_game_path(archive_path_text(folder, r.archive_path)), text_of(r.entry_name));
        }

        saved = 0;
        unsigned created = 0;
        for (std::size_t i = 0; i < package_.files.size(); ++i) {
            const FileRecord& r = package_.files[i];
            const fs::path target = resolve_game_path(game_path_text(folder, r.path));
            const std::string_view data = payloads.read(r.data);
            change("a file");
            if (target.has_parent_path()) {
                journal.keep_new_folders(target.parent_path());
                std::error_code ec;
                fs::create_directories(target.parent_path(), ec);
                if (ec) throw std::runtime_error("cannot create the folder " + target.parent_path().string() + ": " + ec.message());
            }
            std::error_code ec;
            const fs::file_status st = fs::status(target, ec);
            if (fs::is_directory(st)) throw std::runtime_error("cannot write " + target.string() + ": a folder of that name is in the way");
            const bool existed = fs::exists(st);
            if (writer != nullptr && existed) {
                writer->file_backup(r.path, target);
                ++saved;
            }
            journal.keep_file(target);
            reset_file_attributes(target);
            write_file_atomically(target, data, existed ? fs::status(target).permissions() : fs::perms(0644));
            if (writer != nullptr && !existed && r.remove_on_uninstall == 1) {
                writer->file_removal(r.path);
                ++created;
            }
        }
        if (writer != nullptr && h.file_count != 0) {
            change("the uninstaller's files");
            writer->close_files(saved, created);
        }

        for (const FileRemovalRecord& r : package_.file_removals) {
            const fs::path target = resolve_game_path(game_path_text(folder, r.path));
            std::error_code ec;
            const fs::file_status st = fs::symlink_status(target, ec);
            if (!fs::exists(st) || fs::is_directory(st)) continue;
            change("a file removal");
            journal.keep_file(target);
            reset_file_attributes(target);
            if (!fs::remove(target, ec) || ec) throw std::runtime_error("cannot delete " + target.string() + ": " + ec.message());
        }

        for (std::size_t i = 0; i < package_.edit_files.size(); ++i) {
            const EditFileRecord& r = package_.edit_files[i];
            const fs::path target = resolve_game_path(game_path_text(folder, r.path));
            change("a text file");
            journal.keep_file(target);
            const std::vector<LineEdit> inverse = apply_edit_file(r, target, install_ ? EditTexts::ToFirstZero : EditTexts::Whole);
            if (writer != nullptr) writer->edit_record(encode_edit_file(r.path, inverse));
        }

        std::vector<std::pair<std::uint8_t, std::string>> kept;
        added = 0;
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
                if (old[0].size() >= field::max_data_line) {
                    throw std::runtime_error("the line of " + utf8(request_.chosen_vehicle) + " in " +
                                             std::string(data_file_path(r.kind)) + " is " + std::to_string(old[0].size()) +
                                             " characters long; the uninstaller can keep at most " +
                                             std::to_string(field::max_data_line - 1));
                }
                if (old.size() > 1) writer->restored_lines(data_file_path(r.kind), new_line, old);
                kept.emplace_back(r.kind, std::move(old[0]));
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
        }
    }

private:
    void change(std::string_view what) const {
        if (request_.before_change) request_.before_change(what);
    }

    const ApplyRequest& request_;
    const ModPackage& package_;
    bool install_;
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
// or stand in the way of a new install of the mod. A running program's file may be deleted: its
// pages stay readable, and so does the file through /proc/self/exe.
void delete_uninstaller(const ApplyRequest& request, InstallReporter& reporter) {
    std::error_code ec;
    const fs::path own = fs::canonical(request.package_file, ec);
    if (!ec) fs::remove(own, ec);
    if (ec) {
        reporter.warning({InstallProblemKind::UninstallerLeft, request.package_file, {}, ec.message()});
        return;
    }
    try {
        const fs::path folder = resolve_game_path(request.game_folder + "\\Vetrolet");
        // Removed only when empty: another vehicle's uninstaller may still be in it.
        if (fs::is_directory(fs::symlink_status(folder, ec))) fs::remove(folder, ec);
    } catch (const std::exception&) {
        // The folder stays; nothing is lost by that.
    }
}

// The game file to blame for an exception, where it names one.
fs::path file_of(const std::exception& e) {
    if (const auto* game = dynamic_cast<const GameFileError*>(&e)) return game->file();
    return {};
}

}  // namespace

std::string no_access_message(const fs::path& file) {
    return "Ошибка! Нет доступа к файлу " + file.string() + " !!!";
}

std::string describe(const InstallProblem& p) {
    const std::string detail = p.detail.empty() ? std::string() : ": " + p.detail;
    switch (p.kind) {
        case InstallProblemKind::BadPackage: return p.file.string() + " holds no usable package" + detail;
        case InstallProblemKind::WrongVehicle: return "cannot restore " + in_quotes(p.vehicle) + detail;
        case InstallProblemKind::UnknownVehicle: return in_quotes(p.vehicle) + " is not a vehicle of the game" + detail;
        case InstallProblemKind::NoAccess: return no_access_message(p.file);
        case InstallProblemKind::AlreadyInstalled:
            return "this mod is installed over " + utf8(p.vehicle) + "; run its uninstaller " + p.file.string() + " first";
        case InstallProblemKind::CannotStart: return "the work cannot start" + detail;
        case InstallProblemKind::RolledBack: return "it failed and everything it changed was put back" + detail;
        case InstallProblemKind::NotRolledBack: return "it failed, and putting things back failed too" + detail;
        case InstallProblemKind::MenuEntryLeft: return "cannot delete the menu entry " + p.file.string() + detail;
        case InstallProblemKind::UninstallerLeft: return "cannot delete the uninstaller " + p.file.string() + detail;
    }
    return "unknown problem" + detail;
}

ApplyResult apply_package(const ApplyRequest& request, InstallReporter& reporter) {
    ApplyResult result;
    ModPackage package;
    try {
        package = read_package(request.package_file);
    } catch (const PackageError& e) {
        reporter.failed({InstallProblemKind::BadPackage, request.package_file, {}, e.what()});
        return result;
    }
    result.toolbar_offsets = {package.toolbar_blobs[0].offset, package.toolbar_blobs[1].offset};
    if (const std::optional<InstallProblem> problem = vehicle_problem(package.header, request.chosen_vehicle)) {
        reporter.failed(*problem);
        return result;
    }

    PackageRun run(request, package);
    std::unique_ptr<RollbackJournal> journal;
    std::unique_ptr<UninstallerWriter> writer;
    Plan plan;
    try {
        plan = run.make_plan();
        if (const std::optional<fs::path> file = run.inaccessible_file(plan)) {
            reporter.failed({InstallProblemKind::NoAccess, *file, {}, {}});
            return result;
        }
        if (run.needs_uninstaller()) {
            UninstallerNames names = uninstaller_names(request.game_folder, request.program_name, request.chosen_vehicle);
            std::error_code ec;
            if (fs::exists(fs::symlink_status(names.file, ec))) {
                // Writing a new uninstaller over it would lose the only copy of the game's
                // original files that the earlier install replaced.
                reporter.failed({InstallProblemKind::AlreadyInstalled, names.file, request.chosen_vehicle, {}});
                return result;
            }
            writer = std::make_unique<UninstallerWriter>(std::move(names));
        }
        journal = std::make_unique<RollbackJournal>();
        run.keep_archives(plan, *journal);
    } catch (const std::exception& e) {
        reporter.failed({InstallProblemKind::CannotStart, file_of(e), {}, e.what()});
        return result;
    }

    try {
        run.run(plan, *journal, writer.get());
    } catch (const std::exception& e) {
        // The journal first: it reads replaced entries back from the uninstaller.
        std::vector<std::string> problems = journal->roll_back();
        if (writer) {
            if (std::string left = writer->discard(); !left.empty()) problems.push_back(left);
        }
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
        fs::path entry;
        std::error_code ec;
        try {
            entry = uninstaller_menu_entry(request.program_name);
            fs::remove(entry, ec);
            if (ec) reporter.warning({InstallProblemKind::MenuEntryLeft, entry, {}, ec.message()});
        } catch (const std::exception& e) {
            reporter.warning({InstallProblemKind::MenuEntryLeft, entry, {}, e.what()});
        }
        delete_uninstaller(request, reporter);
    }
    result.ok = true;
    return result;
}

}  // namespace vetrolet
