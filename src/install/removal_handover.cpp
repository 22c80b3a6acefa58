/*
 * Works out what happens to the uninstallers of mods installed later when an earlier mod is
 * removed: for each item the removed mod touched, the first later mod whose uninstaller also holds
 * records for that item gets new records for it in place of its own. Each uninstaller is read
 * whole and split into Rec values, one per encoded record, grouped by item key. handed_records
 * works out the records for one key, and repack writes a later uninstaller anew from its changed
 * list. plan_handover returns the rewritten bytes with refreshed installed-mod records, and a copy
 * of the removed mod's package with every record that was handed over struck out.
 */
#include "install/removal_handover.h"

#include "game/data_lines.h"
#include "game/vehicles.h"
#include "install/game_paths.h"
#include "install/text_edits.h"
#include "package/package_writer.h"
#include "platform/file_system.h"
#include "platform/game_path.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

namespace vetrolet {

namespace {

// The order counts: repack writes sections in this order, and the value indexes both the array of
// sections and the array of dropped marks, so kSections must stay equal to the number of names.
enum class Section { Entries, EntryRemovals, Files, FileRemovals, InverseEdits, LineEdits, DataLines };
constexpr int kSections = 7;

// One record of a package, encoded as it is to be written, with what it keeps. The large data of
// an entry or a file is not copied: `payload` points into the uninstaller read whole, or into
// `owned` for a saved copy made anew; `bytes` stand before it and `after` follows it.
struct Rec {
    Section section;
    std::size_t index = 0;  // in its vector of the ModPackage; edit records count in edit_files
    ModItem item;
    std::string bytes;
    std::string_view payload;
    std::string after;
    // Shared, so that every copy of a Rec, such as those copied into new_recs or handed out, keeps
    // a saved copy alive while payload still views it.
    std::shared_ptr<const std::string> owned;
    // What the hand-over rules look into.
    EditFileRecord edit;       // edit records
    std::string stored_path;   // files
    // Only meaningful for file records; set_file writes it out as the single byte of `after`.
    std::uint8_t remove_on_uninstall = 1;
    std::string line;          // data lines: the kept line, whole

    // A file record holding `content`.
    void set_file(std::string_view path, std::shared_ptr<const std::string> content, std::uint8_t remove) {
        // Stored first, so that the view taken next points into the copy this Rec holds.
        owned = std::move(content);
        set_file(path, std::string_view(*owned), remove);
    }
    void set_file(std::string_view path, std::string_view content, std::uint8_t remove) {
        ByteWriter head;
        head.counted(path, "a file path");
        // The size is written as a u32 next, so a larger payload could not be counted.
        if (content.size() > 0xFFFFFFFFu) throw std::runtime_error("a saved file is larger than 4 GiB");
        head.u32(static_cast<std::uint32_t>(content.size()));
        bytes = head.take();
        payload = content;
        after = std::string(1, static_cast<char>(remove));
    }

    Rec(Section s, std::size_t i, ModItem it, std::string b) : section(s), index(i), item(std::move(it)), bytes(std::move(b)) {}
};

std::string read_whole(const Path& file) {
    std::string bytes;
    // Any result other than Read fails the whole plan.
    if (read_whole_file(file, bytes) != WholeFileResult::Read) throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

std::string_view slice(const std::string& file_bytes, const Payload& p) {
    // Written as a subtraction so that offset plus size cannot overflow: with 100 bytes, offset 90
    // and size 20, the 20 exceeds the 10 left and it throws.
    if (p.offset > file_bytes.size() || p.size > file_bytes.size() - p.offset) throw std::runtime_error("an uninstaller changed while it was read");
    return std::string_view(file_bytes).substr(static_cast<std::size_t>(p.offset), p.size);
}

// A package's records in their sections, each with its item and its bytes.
struct Unpacked {
    std::string file_bytes;
    const ModPackage* package = nullptr;
    std::vector<Rec> recs;

    // Pointers into recs, in their order; they stay valid only while recs is not changed.
    std::vector<const Rec*> with_key(const std::string& key) const {
        std::vector<const Rec*> found;
        for (const Rec& r : recs) {
            if (r.item.key() == key) found.push_back(&r);
        }
        return found;
    }
};

// Records are made in the package's section order, and each keeps its index in its own vector,
// which drop later uses to strike it from the removed mod's package.
Unpacked unpack(const Path& file, const ModPackage& p, std::uint16_t inverse_edits) {
    Unpacked u;
    u.file_bytes = read_whole(file);
    u.package = &p;
    const RecordItems items = record_items(p, inverse_edits);
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        const EntryRecord& e = p.entries[i];
        Rec r{Section::Entries, i, items.entries[i], encode_entry_head(e.archive_path, text_of(e.entry_name), e.data.size)};
        r.payload = slice(u.file_bytes, e.data);
        u.recs.push_back(std::move(r));
    }
    for (std::size_t i = 0; i < p.entry_removals.size(); ++i) {
        const EntryRemovalRecord& e = p.entry_removals[i];
        u.recs.emplace_back(Section::EntryRemovals, i, items.entry_removals[i], encode_entry_removal(e.archive_path, text_of(e.entry_name)));
    }
    for (std::size_t i = 0; i < p.files.size(); ++i) {
        const FileRecord& f = p.files[i];
        Rec r{Section::Files, i, items.files[i], {}};
        // Path and flag are kept apart so that a rebuilt saved copy can be encoded again through
        // set_file.
        r.stored_path = f.path;
        r.remove_on_uninstall = f.remove_on_uninstall;
        r.set_file(f.path, slice(u.file_bytes, f.data), f.remove_on_uninstall);
        u.recs.push_back(std::move(r));
    }
    for (std::size_t i = 0; i < p.file_removals.size(); ++i) {
        u.recs.emplace_back(Section::FileRemovals, i, items.file_removals[i], encode_file_removal(p.file_removals[i].path));
    }
    for (std::size_t i = 0; i < p.edit_files.size(); ++i) {
        const EditFileRecord& e = p.edit_files[i];
        // An edit file whose item is a data line goes to LineEdits, any other to InverseEdits.
        const Section section = items.edit_files[i].kind == ItemKind::DataLine ? Section::LineEdits : Section::InverseEdits;
        Rec r{section, i, items.edit_files[i], encode_edit_file(e.path, e.edits)};
        r.edit = e;
        u.recs.push_back(std::move(r));
    }
    for (std::size_t i = 0; i < p.data_lines.size(); ++i) {
        const DataLineRecord& d = p.data_lines[i];
        Rec r{Section::DataLines, i, items.data_lines[i], encode_data_line(d.kind, d.text)};
        r.line = std::string(whole_text_of(d.text));
        u.recs.push_back(std::move(r));
    }
    return u;
}

bool has_section(const std::vector<const Rec*>& recs, Section s) {
    for (const Rec* r : recs) {
        if (r->section == s) return true;
    }
    return false;
}

// Only the edits change; payload and after stay as in `like`, and bytes are encoded again from the
// new list.
Rec edit_rec(const Rec& like, std::vector<LineEdit> edits) {
    Rec r = like;
    r.edit.edits = std::move(edits);
    r.bytes = encode_edit_file(r.edit.path, r.edit.edits);
    return r;
}

// What `line` becomes under the removed mod's inverse edits: the same line, another, or nothing
// when they delete it. Edits that put lines around it leave it as it is.
std::optional<std::string> through(const std::vector<const Rec*>& inverse, const std::string& line) {
    std::vector<std::string> lines{line};
    // Each inverse record is applied in turn to the single line, on whole texts.
    for (const Rec* r : inverse) apply_line_edits(lines, r->edit, EditTexts::Whole);
    if (lines.empty()) return std::nullopt;
    // More than one line means something was put around it, so the line itself stands unchanged.
    return lines.size() == 1 ? lines[0] : line;
}

// A later mod's inverse edits, with each line that they put back as the removed mod's inverse
// edits would have left it.
std::vector<Rec> composed_edits(const std::vector<const Rec*>& later, const std::vector<const Rec*>& removed) {
    std::vector<Rec> out;
    for (const Rec* r : later) {
        std::vector<LineEdit> edits;
        for (LineEdit e : r->edit.edits) {
            const auto action = static_cast<EditAction>(e.action);
            const bool puts_back = action == EditAction::Replace || action == EditAction::InsertBefore || action == EditAction::InsertAfter;
            // Only edits that put text back are run through; a Delete, or an edit with empty text,
            // passes as it is.
            if (puts_back && !e.new_text.empty()) {
                const std::optional<std::string> line = through(removed, std::string(whole_text_of(e.new_text)));
                if (!line) {
                    // A line the removed mod would delete: an insertion of it is left out, and a
                    // replacement with it becomes a plain Delete with no text.
                    if (action != EditAction::Replace) continue;
                    e.action = static_cast<std::uint16_t>(EditAction::Delete);
                    e.new_text.clear();
                } else {
                    e.new_text = with_zero(*line);
                }
            }
            edits.push_back(std::move(e));
        }
        out.push_back(edit_rec(*r, std::move(edits)));
    }
    return out;
}

// The line of `vehicle` in its data file of `kind` as the game folder holds it now.
std::optional<std::string> current_line(const std::string& game_folder, const std::string& vehicle, int kind) {
    // An empty key means there is no data line to look for.
    const std::string key = vehicle_data_key(vehicle, kind);
    if (key.empty()) return std::nullopt;
    std::string text;
    // Only a file that cannot be opened gives up here; otherwise the first line matching the key
    // wins.
    if (read_whole_file(resolve_game_path(game_path_text(game_folder, data_file_path(kind))), text) == WholeFileResult::CannotOpen) {
        return std::nullopt;
    }
    for (const std::string& line : split_lines(text)) {
        if (data_line_matches(line, key)) return line;
    }
    return std::nullopt;
}

// One later mod: its uninstaller's file, its installed record, its parsed package and that
// package's records split out.
struct Later {
    Path file;
    InstalledMod record;
    ModPackage package;
    Unpacked unpacked;
};

// The vehicle's line that a mod's records of one data-line item give back: the first old line of
// its edits that give duplicate or long lines back, else its kept line. A line too long for a
// data-line record is kept empty there and stands in the edits alone.
std::optional<std::string> kept_line_of(const std::vector<const Rec*>& recs) {
    // Only the first Replace in the LineEdits records counts, and DataLine records are looked at
    // only when there is none.
    for (const Rec* r : recs) {
        if (r->section != Section::LineEdits) continue;
        for (const LineEdit& e : r->edit.edits) {
            if (e.action == static_cast<std::uint16_t>(EditAction::Replace)) return std::string(whole_text_of(e.new_text));
        }
    }
    for (const Rec* r : recs) {
        if (r->section == Section::DataLines && !r->line.empty()) return r->line;
    }
    return std::nullopt;
}

// The line that mod `j` installed for the data-line item `key`: what the next later mod that
// replaced it kept, else the data file's line now.
std::optional<std::string> installed_line(const std::vector<Later>& later, std::size_t j, const std::string& key, const ModItem& item,
                                          const std::string& game_folder) {
    // Mod j's own Replace edit matches the line it put in, so its match text is that line.
    for (const Rec* r : later[j].unpacked.with_key(key)) {
        if (r->section == Section::LineEdits) {
            for (const LineEdit& e : r->edit.edits) {
                if (e.action == static_cast<std::uint16_t>(EditAction::Replace)) return std::string(whole_text_of(e.match_text));
            }
        }
    }
    for (std::size_t n = j + 1; n < later.size(); ++n) {
        if (std::optional<std::string> kept = kept_line_of(later[n].unpacked.with_key(key))) return kept;
    }
    // With no record naming it, the data file is read from the game folder as it is now.
    return current_line(game_folder, item.what, data_file_kind(item.where));
}

// The records that take the place of `later_recs` in the later uninstaller; `keep_own` is set
// when the removed mod still applies its own records too.
std::vector<Rec> handed_records(const std::vector<const Rec*>& own, const std::vector<const Rec*>& later_recs,
                                const std::vector<Later>& later, std::size_t j, const std::string& key, const std::string& game_folder,
                                bool& keep_own) {
    keep_own = false;
    const ModItem& item = own.front()->item;
    std::vector<Rec> out;
    switch (item.kind) {
    // The removed mod's entry records replace the later mod's, so the later uninstaller puts back
    // what stood before the removed mod; keep_own stays false, so they leave the removed mod's
    // package.
    case ItemKind::Entry:
        for (const Rec* r : own) out.push_back(*r);
        return out;
    case ItemKind::File: {
        // When the removed mod saved the file or records its removal, only those records go over;
        // its edits for the item are dropped with them.
        if (has_section(own, Section::Files) || has_section(own, Section::FileRemovals)) {
            for (const Rec* r : own) {
                if (r->section == Section::Files || r->section == Section::FileRemovals) out.push_back(*r);
            }
            return out;
        }
        // A later saved copy holds the file as the removed mod left it; the removed mod's inverse
        // edits are applied to it, turning it into the file as it was before either mod.
        if (has_section(later_recs, Section::Files)) {
            for (const Rec* r : later_recs) {
                if (r->section != Section::Files) {
                    out.push_back(*r);
                    continue;
                }
                // Each line keeps its own end, as the removed mod's uninstaller would have left it.
                std::vector<TextLine> lines = split_text_lines(r->payload);
                for (const Rec* e : own) apply_line_edits(lines, e->edit, EditTexts::Whole);
                Rec saved = *r;
                // The rebuilt text goes into a new owned string, since it stands nowhere in the
                // uninstaller's bytes.
                saved.set_file(saved.stored_path, std::make_shared<const std::string>(join_text_lines(lines)), saved.remove_on_uninstall);
                out.push_back(std::move(saved));
            }
            return out;
        }
        // A later removal record stays as it is; the removed mod's records for the item are still
        // dropped.
        if (has_section(later_recs, Section::FileRemovals)) {
            for (const Rec* r : later_recs) out.push_back(*r);
            return out;
        }
        // Edits on both sides: the removed mod keeps its own records, and the later edits are
        // composed through them.
        keep_own = true;
        return composed_edits(later_recs, own);
    }
    case ItemKind::DataLine: {
        // The later mod kept the removed mod's line; the removed mod's edits name that line and
        // are aimed at the later mod's own.
        const std::optional<std::string> removed_line = kept_line_of(later_recs);
        const std::optional<std::string> line = installed_line(later, j, key, item, game_folder);
        for (const Rec* r : own) {
            // Records other than line edits, and every record when either line is unknown, go over
            // unchanged.
            if (r->section != Section::LineEdits || !removed_line || !line) {
                out.push_back(*r);
                continue;
            }
            std::vector<LineEdit> edits = r->edit.edits;
            for (LineEdit& e : edits) {
                // Example: if mod j kept line A, which the removed mod had put in, and j itself
                // put in B, an edit matching A is aimed at B instead.
                if (whole_text_of(e.match_text) == *removed_line) e.match_text = with_zero(*line);
            }
            out.push_back(edit_rec(*r, std::move(edits)));
        }
        return out;
    }
    }
    return out;
}

// The uninstaller's file with `recs` as its sections.
std::string repack(const Unpacked& u, const std::vector<Rec>& recs) {
    const ModPackage& p = *u.package;
    std::array<std::vector<const Rec*>, kSections> sections;
    // Each record joins its section's list in the order of `recs`, so handed records appended at
    // the end still land in their section.
    for (const Rec& r : recs) sections[static_cast<int>(r.section)].push_back(&r);
    const auto count = [&](std::initializer_list<Section> which) {
        std::size_t n = 0;
        for (const Section s : which) n += sections[static_cast<int>(s)].size();
        // Each count is a u16 in the header.
        if (n > 0xFFFF) throw std::runtime_error("an uninstaller would need more records than its package can count");
        return static_cast<std::uint16_t>(n);
    };
    std::string header = p.header_bytes;
    // The counts stand after the description, so each offset is moved along by the description's
    // length.
    const std::size_t d = p.header.description.size();
    put_u16(header, header_offset::entry_count + d, count({Section::Entries}));
    put_u16(header, header_offset::entry_removal_count + d, count({Section::EntryRemovals}));
    put_u16(header, header_offset::file_count + d, count({Section::Files}));
    put_u16(header, header_offset::file_removal_count + d, count({Section::FileRemovals}));
    // Both kinds of edit file share one count; InverseEdits are written before LineEdits.
    put_u16(header, header_offset::edit_file_count + d, count({Section::InverseEdits, Section::LineEdits}));
    put_u16(header, header_offset::data_line_count + d, count({Section::DataLines}));

    const std::uint64_t shots = PACKAGE_OFFSET + p.header_bytes.size();
    // The screenshots run from the header's end to the end of the last one, and are copied as they
    // stand.
    const std::uint64_t shots_end = p.screenshots.empty() ? shots : p.screenshots.back().data.offset + p.screenshots.back().data.size;
    std::string out = u.file_bytes.substr(0, PACKAGE_OFFSET);
    out += header;
    out += slice(u.file_bytes, {shots, static_cast<std::uint32_t>(shots_end - shots)});
    // The size covers the head, every record and the tail from the first toolbar blob to
    // end_offset, so out grows only once.
    std::size_t size = out.size() + (p.end_offset - p.toolbar_blobs[0].offset);
    for (const auto& section : sections) {
        for (const Rec* r : section) size += r->bytes.size() + r->payload.size() + r->after.size();
    }
    out.reserve(size);
    for (const auto& section : sections) {
        for (const Rec* r : section) {
            out += r->bytes;
            out += r->payload;
            out += r->after;
        }
    }
    out += u.file_bytes.substr(p.toolbar_blobs[0].offset, p.end_offset - p.toolbar_blobs[0].offset);
    return out;
}

}  // namespace

Handover plan_handover(const Path& own_file, const ModPackage& own, const InstalledMod& own_record,
                       const std::vector<ModInFolder>& later_mods, const std::string& game_folder) {
    // With no later mod, own comes back whole and nothing is rewritten.
    Handover result;
    result.own = own;
    if (later_mods.empty()) return result;

    std::vector<Later> later;
    // Reserved so that no Later moves once it is unpacked, since its records' views point into its
    // file_bytes.
    later.reserve(later_mods.size());
    for (const ModInFolder& m : later_mods) {
        later.push_back({m.file, m.record, read_package(m.file), {}});
        Later& l = later.back();
        l.unpacked = unpack(l.file, l.package, l.record.inverse_edits);
    }
    const Unpacked mine = unpack(own_file, own, own_record.inverse_edits);

    // The map sorts keys, so order keeps each key's first appearance among the removed mod's
    // records.
    std::map<std::string, std::vector<const Rec*>> own_groups;
    std::vector<std::string> order;
    for (const Rec& r : mine.recs) {
        auto& group = own_groups[r.item.key()];
        if (group.empty()) order.push_back(r.item.key());
        group.push_back(&r);
    }

    std::vector<std::vector<Rec>> new_recs(later.size());
    std::vector<bool> changed(later.size(), false);
    std::vector<std::set<std::string>> handed_keys(later.size());
    for (std::size_t j = 0; j < later.size(); ++j) {
        // Each later list starts as a copy of that mod's records; handed keys then replace theirs.
        for (const Rec& r : later[j].unpacked.recs) new_recs[j].push_back(r);
    }
    std::array<std::vector<bool>, kSections> dropped;
    const auto drop = [&](const Rec& r) {
        // LineEdits and InverseEdits both index edit_files, so they share one slot.
        std::vector<bool>& d = dropped[static_cast<int>(r.section == Section::LineEdits ? Section::InverseEdits : r.section)];
        const std::size_t size = r.section == Section::Entries         ? own.entries.size()
                                 : r.section == Section::EntryRemovals ? own.entry_removals.size()
                                 : r.section == Section::Files         ? own.files.size()
                                 : r.section == Section::FileRemovals  ? own.file_removals.size()
                                 : r.section == Section::DataLines     ? own.data_lines.size()
                                                                       : own.edit_files.size();
        // The slot is sized to the removed mod's vector of that section; later calls keep the size
        // and earlier marks.
        d.resize(size, false);
        d[r.index] = true;
    };

    for (const std::string& key : order) {
        const std::vector<const Rec*>& group = own_groups[key];
        // Only the first later mod, in the order given, that holds records of the key takes it;
        // the break ends the search.
        for (std::size_t j = 0; j < later.size(); ++j) {
            const std::vector<const Rec*> theirs = later[j].unpacked.with_key(key);
            if (theirs.empty()) continue;
            bool keep_own = false;
            std::vector<Rec> handed = handed_records(group, theirs, later, j, key, game_folder, keep_own);
            // All of the later mod's records of the key are taken out before the handed ones go
            // in.
            std::erase_if(new_recs[j], [&](const Rec& r) { return r.item.key() == key; });
            for (Rec& r : handed) new_recs[j].push_back(std::move(r));
            changed[j] = true;
            handed_keys[j].insert(key);
            if (!keep_own) {
                for (const Rec* r : group) drop(*r);
            }
            break;
        }
    }

    for (std::size_t j = 0; j < later.size(); ++j) {
        if (!changed[j]) continue;
        Handover::Rewrite rewrite{later[j].file, repack(later[j].unpacked, new_recs[j]), later[j].record};
        // InverseEdits are counted alone and become the record's inverse_edits, which record_items
        // takes along with the package.
        std::uint16_t inverse = 0;
        for (const Rec& r : new_recs[j]) {
            if (r.section == Section::InverseEdits) ++inverse;
        }
        // Read back, so that the record says what the new package holds.
        const ModPackage check = read_package_bytes(rewrite.bytes);
        rewrite.record.inverse_edits = inverse;
        rewrite.record.items = items_of(record_items(check, inverse));
        // An entry handed over comes home where the removed mod's data stood before it.
        for (ModItem& item : rewrite.record.items) {
            // The home comes from the removed mod's record for handed keys and from the later
            // mod's own otherwise; with several matches the last wins.
            const std::vector<ModItem>& from = handed_keys[j].count(item.key()) != 0 ? own_record.items : later[j].record.items;
            for (const ModItem& f : from) {
                if (f.key() == item.key()) item.home = f.home;
            }
        }
        result.rewrites.push_back(std::move(rewrite));
    }

    // Erases marked records by index: i follows each record's position as the predicate is called
    // on them in turn, and a section never marked has an empty list and keeps everything.
    const auto keep = [&](auto& records, Section section) {
        const std::vector<bool>& d = dropped[static_cast<int>(section)];
        std::size_t i = 0;
        std::erase_if(records, [&](const auto&) {
            const bool gone = i < d.size() && d[i];
            ++i;
            return gone;
        });
    };
    keep(result.own.entries, Section::Entries);
    keep(result.own.entry_removals, Section::EntryRemovals);
    keep(result.own.files, Section::Files);
    keep(result.own.file_removals, Section::FileRemovals);
    // Edit files use the InverseEdits slot, which also holds the marks of LineEdits records.
    keep(result.own.edit_files, Section::InverseEdits);
    keep(result.own.data_lines, Section::DataLines);
    return result;
}

}  // namespace vetrolet
