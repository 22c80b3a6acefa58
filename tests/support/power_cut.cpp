/*
 * Reads and writes real folder trees as DiskState maps and models which of them a power cut may
 * leave. PowerCutModel replays FileOps: names_ holds every name change applied, while
 * durable_names_ plus changes_ split them into a durable base and the later changes still waiting
 * for folder flushes. files_ holds, per file identity, its durable content, pending writes and
 * current content. SyncFile moves current content into durable, and SyncFolder marks waiting name
 * changes flushed. cut rebuilds one possible disk from the durable names, a prefix of the open
 * changes and a chosen prefix of each file's writes, and cut_states samples many such choices.
 */
#include "support/power_cut.h"

#include "support/test_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace vetrolet::test {

namespace fs = std::filesystem;

namespace {

// The unit in which a write may be torn.
constexpr std::uint64_t PAGE_SIZE = 4096;
// A test writes small files; anything past this is a fault in the test, not a file to model.
constexpr std::uint64_t MAX_FILE_SIZE = std::uint64_t{1} << 32;

// lexically_normal keeps a trailing separator ("/r/a/" stays "/r/a/"), so the empty filename is
// dropped to match map keys; "/" has no relative path and stays as it is.
fs::path normal(const fs::path& path) {
    fs::path result = path.lexically_normal();
    if (!result.has_filename() && result.has_relative_path()) result = result.parent_path();
    return result;
}

// True when `path` lies strictly below `base`.
bool is_under(const fs::path& path, const fs::path& base) {
    // Components are compared one by one: "/r/a" is under "/r", while "/r" is not under itself and
    // "/rx" is not under "/r".
    auto it = path.begin();
    for (const auto& part : base) {
        if (it == path.end() || *it != part) return false;
        ++it;
    }
    return it != path.end();
}

bool under_any(const fs::path& path, const std::vector<fs::path>& roots) {
    return std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) { return is_under(path, root); });
}

std::vector<fs::path> normal_roots(const std::vector<fs::path>& roots) {
    std::vector<fs::path> result;
    for (const auto& root : roots) result.push_back(normal(root));
    return result;
}


// A count of 0 gives 0, so no modulo by zero happens.
std::uint64_t draw(std::mt19937_64& random, std::uint64_t count) { return count == 0 ? 0 : random() % count; }

}  // namespace

DiskState read_disk(const std::vector<fs::path>& roots) {
    DiskState state;
    for (const auto& root : normal_roots(roots)) {
        // symlink_status makes a root that is a link get skipped rather than followed.
        if (!fs::is_directory(fs::symlink_status(root))) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto status = entry.symlink_status();
            // Keys are rebuilt on the normalized root so that they match the paths the model
            // compares against.
            const fs::path path = root / entry.path().lexically_relative(root);
            if (fs::is_directory(status)) {
                state[path] = std::nullopt;
            } else if (fs::is_regular_file(status)) {
                state[path] = read_file(entry.path());
            }
        }
    }
    return state;
}

void write_disk(const std::vector<fs::path>& roots, const DiskState& state) {
    const auto normal = normal_roots(roots);
    for (const auto& [path, content] : state) {
        // Every path is checked before anything is erased, so a bad state leaves the disk
        // untouched.
        if (!under_any(path, normal)) throw std::invalid_argument("path outside every root: " + path.string());
    }
    for (const auto& root : normal) {
        fs::create_directories(root);
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    }
    for (const auto& [path, content] : state) {
        if (!content) {
            // create_directories also makes missing parents, so the order of the entries does not
            // matter.
            fs::create_directories(path);
            continue;
        }
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content->data(), static_cast<std::streamsize>(content->size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
}

PowerCutModel::PowerCutModel(const std::vector<fs::path>& roots) : roots_(normal_roots(roots)) {
    // The roots get folder nodes so that parent_folder finds a parent for top-level entries;
    // inside() keeps them out of every DiskState.
    for (const auto& root : roots_) durable_names_[root] = Node{true, next_id_++};
    for (const auto& [path, content] : read_disk(roots_)) {
        const std::uint64_t id = next_id_++;
        durable_names_[path] = Node{!content, id};
        // Files already on disk start with durable and current content equal and no pending
        // changes.
        if (content) files_[id] = File{*content, {}, *content};
    }
    names_ = durable_names_;
}

bool PowerCutModel::inside(const fs::path& path) const { return under_any(path, roots_); }

// Gives the parent's identity only when the parent is a folder; callers use it both to refuse an
// operation and to record which folder flush makes it durable.
std::optional<std::uint64_t> PowerCutModel::parent_folder(const fs::path& path) const {
    const auto it = names_.find(path.parent_path());
    if (it == names_.end() || !it->second.folder) return std::nullopt;
    return it->second.id;
}

// The change takes effect in names_ at once. Folders are deduplicated so that a rename inside one
// folder, {p, p}, becomes {p}, and a single flush makes it durable.
void PowerCutModel::record(NameChange change) {
    change_names(names_, change);
    std::sort(change.folders.begin(), change.folders.end());
    change.folders.erase(std::unique(change.folders.begin(), change.folders.end()), change.folders.end());
    changes_.push_back(std::move(change));
}

void PowerCutModel::apply(const FileOp& op) {
    using Kind = FileOp::Kind;
    const fs::path path = normal(op.path);
    switch (op.kind) {
    case Kind::Open: {
        if (!inside(path)) return;
        const auto it = names_.find(path);
        if (it != names_.end()) {
            if (it->second.folder) return;
            handles_[op.handle] = it->second.id;
            // The truncation is recorded as a pending change to length 0, so a cut may still lose
            // it.
            if (op.truncate) {
                FileOp cut;
                cut.kind = Kind::Truncate;
                cut.handle = op.handle;
                apply(cut);
            }
            return;
        }
        const auto parent = parent_folder(path);
        if (!op.create || !parent) return;
        const std::uint64_t id = next_id_++;
        // A new file's durable content is empty; its name survives only once its folder is
        // flushed.
        files_[id] = File{};
        handles_[op.handle] = id;
        record(NameChange{NameChange::Kind::Link, path, {}, Node{false, id}, {*parent}, {}});
        return;
    }
    case Kind::Write:
    case Kind::Truncate: {
        const auto handle = handles_.find(op.handle);
        if (handle == handles_.end()) return;
        const std::uint64_t end = op.kind == Kind::Truncate ? op.offset : op.offset + op.data.size();
        // end < op.offset catches an offset plus size that wraps past 2^64.
        if (end > MAX_FILE_SIZE || end < op.offset) throw std::length_error("file operation past the modelled size");
        File& file = files_.at(handle->second);
        // The change is kept for cuts and applied to current at once.
        file.pending.push_back(ContentChange{op.kind == Kind::Truncate, op.offset, op.data});
        change_content(file.current, file.pending.back());
        return;
    }
    case Kind::SyncFile: {
        const auto handle = handles_.find(op.handle);
        if (handle == handles_.end()) return;
        File& file = files_.at(handle->second);
        // SyncFile makes only the content durable; the file's name still depends on folder
        // flushes.
        file.durable = file.current;
        file.pending.clear();
        return;
    }
    case Kind::Close:
        // Later operations on this handle are ignored; the file's pending changes stay.
        handles_.erase(op.handle);
        return;
    case Kind::Rename: {
        const fs::path to = normal(op.to);
        if (!inside(path)) {
            if (inside(to)) throw std::invalid_argument("cannot model a rename into the roots from outside: " + to.string());
            return;
        }
        const auto from_node = names_.find(path);
        const auto from_parent = parent_folder(path);
        if (from_node == names_.end() || !from_parent) return;
        if (!inside(to)) {
            // A rename out of the roots waits only on the source folder's flush.
            record(NameChange{NameChange::Kind::Remove, path, {}, {}, {*from_parent}, {}});
            return;
        }
        const auto to_parent = parent_folder(to);
        // Renaming onto itself or into its own subtree is refused.
        if (!to_parent || to == path || is_under(to, path)) return;
        const auto to_node = names_.find(to);
        if (to_node != names_.end()) {
            if (to_node->second.folder != from_node->second.folder) return;
            const auto next = std::next(to_node);
            // Map order puts a folder's descendants right after it, so the next entry tells
            // whether the target folder is empty.
            if (to_node->second.folder && next != names_.end() && is_under(next->first, to)) return;
        }
        record(NameChange{NameChange::Kind::Rename, path, to, {}, {*from_parent, *to_parent}, {}});
        return;
    }
    case Kind::Unlink:
    case Kind::RemoveFolder: {
        const auto node = names_.find(path);
        if (!inside(path) || node == names_.end()) return;
        // Unlink applies only to files and RemoveFolder only to folders.
        if (node->second.folder != (op.kind == Kind::RemoveFolder)) return;
        const auto next = std::next(node);
        if (node->second.folder && next != names_.end() && is_under(next->first, path)) return;
        record(NameChange{NameChange::Kind::Remove, path, {}, {}, {*parent_folder(path)}, {}});
        return;
    }
    case Kind::MakeFolder: {
        const auto parent = parent_folder(path);
        if (!inside(path) || names_.count(path) != 0 || !parent) return;
        record(NameChange{NameChange::Kind::MakeFolder, path, {}, Node{true, next_id_++}, {*parent}, {}});
        return;
    }
    case Kind::SyncFolder: {
        const auto node = names_.find(path);
        if (node == names_.end() || !node->second.folder) return;
        for (auto& change : changes_) {
            // Folders are matched by identity, so a flush under a folder's new name still counts
            // for changes recorded under its old one.
            const bool waits = std::find(change.folders.begin(), change.folders.end(), node->second.id) != change.folders.end();
            const bool done = std::find(change.flushed.begin(), change.flushed.end(), node->second.id) != change.flushed.end();
            if (waits && !done) change.flushed.push_back(node->second.id);
        }
        // Durable changes at the front can no longer be lost, so they join the durable names for good.
        auto first_open = changes_.begin();
        // Only the leading run of durable changes is folded in, so durable_names_ still holds
        // changes in issue order before any open one; durable changes further back stay in
        // changes_ and cut applies them anyway.
        for (; first_open != changes_.end() && first_open->durable(); ++first_open) change_names(durable_names_, *first_open);
        changes_.erase(changes_.begin(), first_open);
        return;
    }
    }
}

// Applies a name change the way the disk replays it after a cut. Earlier changes may be missing, so a change whose
// source or parent folder is gone is dropped, and whatever stands in its way is replaced.
void PowerCutModel::change_names(Names& names, const NameChange& change) {
    const auto parent_is_folder = [&](const fs::path& path) {
        const auto it = names.find(path.parent_path());
        return it != names.end() && it->second.folder;
    };
    const auto remove_tree = [&](const fs::path& path) {
        auto it = names.find(path);
        if (it == names.end()) return;
        it = names.erase(it);
        while (it != names.end() && is_under(it->first, path)) it = names.erase(it);
    };
    switch (change.kind) {
    case NameChange::Kind::Link:
    case NameChange::Kind::MakeFolder:
        // The name is left alone when it is already taken or its parent is missing in this set of
        // names.
        if (names.count(change.path) == 0 && parent_is_folder(change.path)) names[change.path] = change.node;
        return;
    case NameChange::Kind::Remove:
        remove_tree(change.path);
        return;
    case NameChange::Kind::Rename: {
        auto it = names.find(change.path);
        if (it == names.end() || !parent_is_folder(change.to) || is_under(change.to, change.path)) return;
        std::vector<std::pair<fs::path, Node>> moved;
        // The entry and its descendants, which follow it in map order, are collected; renaming
        // "/r/a" with "/r/a/x" to "/r/b" yields "/r/b" and "/r/b/x".
        for (; it != names.end() && (it->first == change.path || is_under(it->first, change.path)); ++it) {
            moved.emplace_back(change.to / it->first.lexically_relative(change.path), it->second);
        }
        remove_tree(change.path);
        remove_tree(change.to);
        // For the entry itself lexically_relative gives ".", and "/r/b/." normalizes to "/r/b".
        for (auto& [path, node] : moved) names[normal(path)] = node;
        return;
    }
    }
}

void PowerCutModel::change_content(std::string& content, const ContentChange& change) {
    if (change.truncate) {
        // A truncation that grows the file fills with zeros.
        content.resize(change.offset, '\0');
        return;
    }
    // Writing "Z" at offset 4 into "ab" gives "ab\0\0Z".
    if (content.size() < change.offset + change.data.size()) content.resize(change.offset + change.data.size(), '\0');
    content.replace(change.offset, change.data.size(), change.data);
}

std::string PowerCutModel::content_after(const File& file, const FileCut& cut) const {
    std::string content = file.durable;
    for (std::size_t i = 0; i < cut.kept; ++i) {
        const ContentChange& change = file.pending[i];
        // Only the last kept change can be torn, and only when pages were chosen for it.
        const bool torn = i + 1 == cut.kept && !cut.pages.empty();
        if (!torn) {
            change_content(content, change);
            continue;
        }
        // Only the chosen pages arrive; a page past the old end still makes the file long enough to hold it.
        const std::uint64_t end = change.offset + change.data.size();
        const std::uint64_t first_page = change.offset / PAGE_SIZE;
        for (std::size_t page = 0; page < cut.pages.size(); ++page) {
            if (!cut.pages[page]) continue;
            // A 200-byte write at offset 4000 spans pages 0 and 1: page 0 carries bytes 4000 to
            // 4095 and page 1 bytes 4096 to 4199.
            const std::uint64_t from = std::max(change.offset, (first_page + page) * PAGE_SIZE);
            const std::uint64_t to = std::min(end, (first_page + page + 1) * PAGE_SIZE);
            change_content(content, ContentChange{false, from, change.data.substr(from - change.offset, to - from)});
        }
    }
    // The length reached the disk but the data did not: the file is padded with zeros to its
    // current size.
    if (cut.zero_filled && content.size() < file.current.size()) content.resize(file.current.size(), '\0');
    return content;
}

DiskState PowerCutModel::cut(std::size_t kept_names, const std::map<std::uint64_t, FileCut>& files) const {
    Names names = durable_names_;
    std::size_t open_seen = 0;
    for (const auto& change : changes_) {
        // Durable changes always apply; open_seen grows only for open ones, thanks to the
        // short-circuit, so kept_names counts a prefix of the open changes.
        if (change.durable() || open_seen++ < kept_names) change_names(names, change);
    }
    DiskState state;
    for (const auto& [path, node] : names) {
        if (!inside(path)) continue;
        if (node.folder) {
            state[path] = std::nullopt;
            continue;
        }
        const File& file = files_.at(node.id);
        const auto choice = files.find(node.id);
        // A file with no choice keeps no pending change and comes out with its durable content.
        state[path] = content_after(file, choice == files.end() ? FileCut{} : choice->second);
    }
    return state;
}

DiskState PowerCutModel::now() const {
    DiskState state;
    for (const auto& [path, node] : names_) {
        if (!inside(path)) continue;
        state[path] = node.folder ? std::nullopt : std::optional<std::string>(files_.at(node.id).current);
    }
    return state;
}

std::vector<DiskState> PowerCutModel::cut_states(std::mt19937_64& random, std::size_t samples) const {
    const auto open_changes =
        static_cast<std::size_t>(std::count_if(changes_.begin(), changes_.end(), [](const NameChange& c) { return !c.durable(); }));
    // The cut that keeps nothing unflushed and the state with everything kept are always included.
    std::set<DiskState> states{cut(0, {}), now()};
    for (std::size_t sample = 0; sample < samples; ++sample) {
        std::map<std::uint64_t, FileCut> files;
        for (const auto& [id, file] : files_) {
            if (file.pending.empty()) continue;
            FileCut choice;
            // kept is drawn from 0 to pending.size(), both ends included.
            choice.kept = draw(random, file.pending.size() + 1);
            const ContentChange* last = choice.kept == 0 ? nullptr : &file.pending[choice.kept - 1];
            // Half of the time the last kept write is torn, each of its pages arriving with a
            // chance of one half.
            if (last && !last->truncate && !last->data.empty() && draw(random, 2) == 0) {
                const std::uint64_t first_page = last->offset / PAGE_SIZE;
                const std::uint64_t last_page = (last->offset + last->data.size() - 1) / PAGE_SIZE;
                for (std::uint64_t page = first_page; page <= last_page; ++page) choice.pages.push_back(draw(random, 2) == 0);
            }
            // One cut in four keeps a lost write's grown length as zeros.
            choice.zero_filled = draw(random, 4) == 0;
            files[id] = std::move(choice);
        }
        // The name-change prefix is drawn on its own, apart from the file choices.
        states.insert(cut(draw(random, open_changes + 1), files));
    }
    std::vector<DiskState> result;
    result.reserve(states.size());
    while (!states.empty()) result.push_back(std::move(states.extract(states.begin()).value()));
    return result;
}

}  // namespace vetrolet::test
