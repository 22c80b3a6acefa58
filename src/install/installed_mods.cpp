/*
 * Reads and writes the record of installed mods in its binary form, and derives a mod's items from
 * its uninstaller's package. encode lays out tag, version, mods with their items, entries away
 * from home and an FNV-1a check; decode checks the tag and check value first, then every count
 * against the bytes left, and turns any PackageError into an empty record with `damage` set. read
 * and write tie these to the file "installed", and write deletes that file once no mod is left.
 * record_items, items_of and guess_inverse_edits rebuild a record from a package, which
 * mods_in_folder does for uninstallers the record does not know, listing them before the recorded
 * ones.
 */
#include "install/installed_mods.h"

#include "game/data_lines.h"
#include "install/rollback_journal.h"
#include "package/byte_reader.h"
#include "package/package_error.h"
#include "package/package_writer.h"
#include "platform/ascii.h"
#include "platform/atomic_write.h"
#include "platform/file_info.h"
#include "platform/file_system.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <system_error>
#include <tuple>

namespace vetrolet {

namespace {

// The explicit length keeps the three trailing NULs in the 16-byte tag; built from the literal
// alone, the view would stop at the first NUL.
constexpr std::string_view kTag("Vetrolet mods\0\0\0", 16);
// encode always writes this version; decode also accepts 1, which has no entry homes and no away
// section.
constexpr std::uint8_t kVersion = 2;
// The limit is kept on both sides: put_text refuses to write a text that get_text would reject.
constexpr std::uint32_t kMaxText = 4096;
// The smallest a mod and an item can be, so that a count read from the file is checked against
// what is left before anything is reserved for it.
constexpr std::uint64_t kMinMod = 4 * 4 + 2 + 4;
// An item is at least its kind and origin bytes plus two empty texts' counts (2 + 4 + 4); a mod is
// at least four text counts, the u16 and the item count (16 + 2 + 4 = 22). The 8 home bytes of a
// version-2 entry are not counted, so these stay lower bounds.
constexpr std::uint64_t kMinItem = 2 + 4 + 4;
// An away entry is at least two empty texts' counts and its 8 bytes of home.
constexpr std::uint64_t kMinAway = 4 + 4 + 8;

// FNV-1a 64: XOR each byte in, then multiply by the prime, wrapping modulo 2^64. The cast to
// unsigned char keeps high bytes from being sign-extended before the XOR.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Writes a u32 length and then the bytes. It throws std::runtime_error rather than write a record
// that decode would then call damaged.
void put_text(std::string& out, std::string_view text) {
    if (text.size() > kMaxText) throw std::runtime_error("a text of the installed mods' record is too long");
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(text.size()));
    w.bytes(text);
    out += w.data();
}

// The count is checked before any bytes are taken, so an oversized count fails with the offset
// just past it.
std::string get_text(ByteReader& in, const char* what) {
    const std::uint32_t count = in.u32(what);
    if (count > kMaxText) throw PackageError(PackageErrorKind::TextTooLong, in.tell(), std::string(what) + " is too long");
    return in.bytes(count, what);
}

// The files in a Vetrolet folder that are no uninstaller: the record, the journal, the list of
// created files, and hidden ones (a retired uninstaller, temporary files of replacements).
bool own_file(const std::string& name) {
    // "." and ".." start with a dot and count as own files too. The journal's name comes from
    // RollbackJournal::file_in of an empty path, so only its last part is compared.
    return name.empty() || name.front() == '.' || name == "installed" || name == "tmp" ||
           name == RollbackJournal::file_in(Path()).filename().string();
}

}  // namespace

// Converts '/' to '\', drops a backslash that follows another, and lower-cases ASCII. Example:
// "Models//GTA3.img" gives "models\gta3.img".
std::string normalised_path(std::string_view stored) {
    std::string out;
    for (char c : text_of(stored)) {
        if (c == '/') c = '\\';
        if (c == '\\' && !out.empty() && out.back() == '\\') continue;
        out += ascii_lower(c);
    }
    return out;
}

// Only the letter case changes here; separators are left as they are.
std::string normalised_name(std::string_view stored) {
    std::string out;
    for (const char c : text_of(stored)) out += ascii_lower(c);
    return out;
}

// Example: an entry "car.dff" in "models\gta3.img" gives "0|models\gta3.img|car.dff". `created`
// and `home` are not in the key, so a created and a replaced item of the same place share it.
std::string ModItem::key() const {
    std::string k(1, static_cast<char>('0' + static_cast<int>(kind)));
    k += '|';
    k += where;
    k += '|';
    k += what;
    return k;
}

// The argument must already be normalised, since only the data file paths are normalised here.
int data_file_kind(std::string_view normalised) {
    for (int kind = 0; kind < 4; ++kind) {
        if (normalised == normalised_path(data_file_path(kind))) return kind;
    }
    return -1;
}

Path InstalledMods::file_in(const Path& vetrolet_folder) { return vetrolet_folder / "installed"; }

// The field order must match decode's exactly. Only entries get a home, and a missing home is
// written as zeros, which decode reads back as unknown.
std::string InstalledMods::encode() const {
    std::string out(kTag);
    out += static_cast<char>(kVersion);
    ByteWriter count;
    count.u32(static_cast<std::uint32_t>(mods.size()));
    out += count.data();
    for (const InstalledMod& m : mods) {
        put_text(out, m.uninstaller);
        put_text(out, m.menu_entry);
        put_text(out, m.vehicle);
        put_text(out, m.mod_name);
        ByteWriter w;
        w.u16(m.inverse_edits);
        w.u32(static_cast<std::uint32_t>(m.items.size()));
        out += w.data();
        for (const ModItem& item : m.items) {
            out += static_cast<char>(item.kind);
            out += static_cast<char>(item.created ? 1 : 0);
            put_text(out, item.where);
            put_text(out, item.what);
            if (item.kind == ItemKind::Entry) {
                ByteWriter home;
                home.u32(item.home ? item.home->offset : 0);
                home.u32(item.home ? item.home->size : 0);
                out += home.data();
            }
        }
    }
    ByteWriter away_count;
    away_count.u32(static_cast<std::uint32_t>(away.size()));
    out += away_count.data();
    for (const AwayEntry& a : away) {
        put_text(out, a.where);
        put_text(out, a.what);
        ByteWriter home;
        home.u32(a.home.offset);
        home.u32(a.home.size);
        out += home.data();
    }
    // The check value covers every byte from the tag to the last away entry.
    ByteWriter check;
    check.u64(fnv1a(out));
    return out + check.data();
}

InstalledMods InstalledMods::decode(std::string_view bytes) {
    InstalledMods record;
    try {
        // 29 bytes is the least a record can be: tag, version byte, mod count and check value.
        if (bytes.size() < kTag.size() + 1 + 4 + 8 || bytes.substr(0, kTag.size()) != kTag) {
            throw PackageError(PackageErrorKind::Truncated, 0, "it is no record of installed mods");
        }
        // The check value is verified over the whole body before any field is parsed, so a changed
        // byte anywhere is caught first.
        const std::string_view body = bytes.substr(0, bytes.size() - 8);
        ByteReader tail(bytes.substr(bytes.size() - 8));
        const std::uint64_t check = tail.u64("the check value");
        if (check != fnv1a(body)) throw PackageError(PackageErrorKind::Truncated, body.size(), "its check value is wrong");
        ByteReader in(body);
        in.skip(kTag.size(), "the tag");
        const std::uint8_t version = in.u8("the version");
        if (version != 1 && version != kVersion) throw PackageError(PackageErrorKind::BadMode, 16, "its version is unknown");
        const std::uint32_t mods = in.u32("the number of mods");
        // Example: with 100 bytes left, at most 100 / 22 = 4 mods can fit, so a larger count is
        // refused before the loop runs.
        if (mods > in.remaining() / kMinMod) throw PackageError(PackageErrorKind::Truncated, in.tell(), "it counts more mods than it holds");
        for (std::uint32_t i = 0; i < mods; ++i) {
            InstalledMod m;
            m.uninstaller = get_text(in, "an uninstaller's name");
            m.menu_entry = get_text(in, "a menu entry");
            m.vehicle = get_text(in, "a vehicle");
            m.mod_name = get_text(in, "a mod's name");
            m.inverse_edits = in.u16("a number of edit records");
            const std::uint32_t items = in.u32("a number of items");
            // The same check for items, using the smallest item size.
            if (items > in.remaining() / kMinItem) throw PackageError(PackageErrorKind::Truncated, in.tell(), "a mod counts more items than it holds");
            for (std::uint32_t j = 0; j < items; ++j) {
                ModItem item;
                const std::uint8_t kind = in.u8("an item's kind");
                // The offset given is that of the kind byte just read.
                if (kind > 2) throw PackageError(PackageErrorKind::BadMode, in.tell() - 1, "an item's kind is unknown");
                item.kind = static_cast<ItemKind>(kind);
                item.created = in.u8("an item's origin") != 0;
                item.where = get_text(in, "an item's path");
                item.what = get_text(in, "an item's name");
                if (version >= 2 && item.kind == ItemKind::Entry) {
                    ImgExtent home;
                    home.offset = in.u32("an entry's first sector");
                    home.size = in.u32("an entry's sectors");
                    // A zero sector count means the home is unknown, so `home` stays empty.
                    if (home.size != 0) item.home = home;
                }
                m.items.push_back(std::move(item));
            }
            // The name must be a bare file name in the Vetrolet folder: no separator or NUL, not
            // "..", and not one of the folder's own files.
            if (own_file(m.uninstaller) || m.uninstaller.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
                m.uninstaller == "..") {
                throw PackageError(PackageErrorKind::UnsafePath, in.tell(), "an uninstaller's name is no file name");
            }
            record.mods.push_back(std::move(m));
        }
        if (version >= 2) {
            const std::uint32_t count = in.u32("the number of entries away from home");
            if (count > in.remaining() / kMinAway) throw PackageError(PackageErrorKind::Truncated, in.tell(), "it counts more entries away from home than it holds");
            for (std::uint32_t i = 0; i < count; ++i) {
                AwayEntry a;
                a.where = get_text(in, "an archive's path");
                a.what = get_text(in, "an entry's name");
                a.home.offset = in.u32("an entry's first sector");
                a.home.size = in.u32("an entry's sectors");
                // Away entries with zero sectors are dropped rather than kept.
                if (a.home.size != 0) record.away.push_back(std::move(a));
            }
        }
        // Trailing bytes count as damage, just as missing ones do.
        if (in.remaining() != 0) throw PackageError(PackageErrorKind::Truncated, in.tell(), "bytes follow its last mod");
    } catch (const PackageError& e) {
        record.mods.clear();
        record.away.clear();
        record.damage = e.what();
    }
    return record;
}

InstalledMods InstalledMods::read(const Path& vetrolet_folder) {
    const Path file = file_in(vetrolet_folder);
    std::error_code ec;
    // link_status does not follow a link, so a link named "installed" counts as present. A missing
    // file gives an empty record with no damage.
    if (!files::exists(files::link_status(file, ec))) return {};
    std::string bytes;
    // Unlike a missing file, one that exists but cannot be read gives an empty record with
    // `damage` set.
    if (read_whole_file(file, bytes) != WholeFileResult::Read) {
        InstalledMods record;
        record.damage = "cannot read " + file.string();
        return record;
    }
    return decode(bytes);
}

void InstalledMods::write(const Path& vetrolet_folder) const {
    const Path file = file_in(vetrolet_folder);
    // No mods left means no file, and any away entries go with it. ENOENT is accepted, so writing
    // an empty record when no file exists succeeds.
    if (mods.empty()) {
        if (!remove_file(file) && errno != ENOENT) throw std::runtime_error("cannot delete " + file.string() + ": " + error_text());
        return;
    }
    write_file_atomically(file, encode());
}

// The comparison is exact and case-sensitive; the first match is returned.
const InstalledMod* InstalledMods::find(std::string_view uninstaller) const {
    for (const InstalledMod& m : mods) {
        if (m.uninstaller == uninstaller) return &m;
    }
    return nullptr;
}

// The key is built as an entry item's, so it matches the key of the item the away entry belongs
// to.
std::string AwayEntry::key() const { return ModItem{ItemKind::Entry, false, where, what, std::nullopt}.key(); }

std::optional<ImgExtent> InstalledMods::take_away_entry(const std::string& key) {
    for (auto a = away.begin(); a != away.end(); ++a) {
        if (a->key() != key) continue;
        const ImgExtent home = a->home;
        away.erase(a);
        return home;
    }
    return std::nullopt;
}

// An older note for the same key is removed first, so each key has at most one away entry, holding
// the latest home.
void InstalledMods::note_away_entry(const ModItem& item) {
    if (item.kind != ItemKind::Entry || !item.home) return;
    take_away_entry(item.key());
    away.push_back({item.where, item.what, *item.home});
}

void InstalledMods::erase(std::string_view uninstaller) {
    std::erase_if(mods, [&](const InstalledMod& m) { return m.uninstaller == uninstaller; });
}

// A removal record in the uninstaller means the install created that item, so it is marked
// `created`. Entries and files the uninstaller writes back were replaced.
RecordItems record_items(const ModPackage& p, std::uint16_t inverse_edits) {
    RecordItems r;
    const std::string& vehicle = p.header.vehicle_name;
    for (const EntryRecord& e : p.entries) r.entries.push_back({ItemKind::Entry, false, normalised_path(e.archive_path), normalised_name(e.entry_name), std::nullopt});
    for (const EntryRemovalRecord& e : p.entry_removals) {
        r.entry_removals.push_back({ItemKind::Entry, true, normalised_path(e.archive_path), normalised_name(e.entry_name), std::nullopt});
    }
    for (const FileRecord& f : p.files) r.files.push_back({ItemKind::File, false, normalised_path(f.path), {}, std::nullopt});
    for (const FileRemovalRecord& f : p.file_removals) r.file_removals.push_back({ItemKind::File, true, normalised_path(f.path), {}, std::nullopt});
    for (std::size_t i = 0; i < p.edit_files.size(); ++i) {
        const std::string path = normalised_path(p.edit_files[i].path);
        // Edit-file records from index `inverse_edits` on that name a data file stand for the
        // vehicle's data lines; earlier ones, or ones on other files, are file items.
        if (i >= inverse_edits && data_file_kind(path) >= 0) {
            // An edit that deletes the one line it matches deletes a line the install inserted.
            const std::vector<LineEdit>& edits = p.edit_files[i].edits;
            const bool inserted = edits.size() == 1 && edits[0].action == static_cast<std::uint16_t>(EditAction::Delete);
            r.edit_files.push_back({ItemKind::DataLine, inserted, path, vehicle, std::nullopt});
        } else {
            r.edit_files.push_back({ItemKind::File, false, path, {}, std::nullopt});
        }
    }
    // Each data-line record becomes an item of the data file of its kind, for the package's
    // vehicle.
    for (const DataLineRecord& d : p.data_lines) {
        r.data_lines.push_back({ItemKind::DataLine, false, normalised_path(data_file_path(d.kind)), vehicle, std::nullopt});
    }
    return r;
}

// Sections are walked in a fixed order and the first item with a key wins, so an entry that is
// both written and removed keeps `created` false.
std::vector<ModItem> items_of(const RecordItems& r) {
    std::vector<ModItem> items;
    std::set<std::string> seen;
    for (const std::vector<ModItem>* section : {&r.entries, &r.entry_removals, &r.files, &r.file_removals, &r.edit_files, &r.data_lines}) {
        for (const ModItem& item : *section) {
            if (seen.insert(item.key()).second) items.push_back(item);
        }
    }
    return items;
}

// Example: with five edit files of which the last two name data files, the loop stops at the third
// and returns 3.
std::uint16_t guess_inverse_edits(const ModPackage& p) {
    std::size_t n = p.edit_files.size();
    while (n > 0 && data_file_kind(normalised_path(p.edit_files[n - 1].path)) >= 0) --n;
    return static_cast<std::uint16_t>(n);
}

std::vector<ModInFolder> mods_in_folder(const Path& folder, const InstalledMods& record) {
    std::vector<std::tuple<files::FileTime, std::string, ModInFolder>> unknown;
    std::error_code ec;
    for (const Path& entry : files::list_folder(folder, ec)) {
        const std::string name = entry.filename().string();
        // Own files and uninstallers the record already knows are skipped; the recorded ones are
        // added after the loop.
        if (own_file(name) || record.find(name) != nullptr) continue;
        std::error_code type_ec;
        if (!files::is_regular_file(entry, type_ec)) continue;
        try {
            // A file that fails to read as a package throws, and the catch below skips it. Of the
            // packages read, only uninstaller packages are kept.
            const ModPackage p = read_package(entry);
            if (p.header.package_mode != static_cast<std::uint8_t>(PackageMode::Remove)) continue;
            ModInFolder m{entry, false, {}};
            m.record.uninstaller = name;
            m.record.vehicle = p.header.vehicle_name;
            m.record.mod_name = p.header.mod_name;
            m.record.inverse_edits = guess_inverse_edits(p);
            m.record.items = items_of(record_items(p, m.record.inverse_edits));
            std::error_code time_ec;
            // An error reading the write time is ignored.
            unknown.emplace_back(files::last_write_time(entry, time_ec), name, std::move(m));
        } catch (const std::exception&) {
            // Not an uninstaller of ours; nothing to order.
        }
    }
    // Sorted by write time, with the file name breaking ties, so files of equal time keep a stable
    // order.
    std::sort(unknown.begin(), unknown.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::vector<ModInFolder> mods;
    for (auto& u : unknown) mods.push_back(std::move(std::get<2>(u)));
    // Recorded uninstallers follow in the record's order, and only those whose file is still a
    // regular file are included.
    for (const InstalledMod& m : record.mods) {
        const Path file = folder / m.uninstaller;
        std::error_code file_ec;
        if (files::is_regular_file(file, file_ec)) mods.push_back({file, true, m});
    }
    return mods;
}

}  // namespace vetrolet
