/*
 * Converts a JSON manifest into the records of a mod package, and a package back into JSON. To
 * build, encode_manifest parses the text while ParsePosition tracks the field being read.
 * encode_records then checks each field through the member helpers, which throw ManifestError
 * naming the field's path, and passes the header and then every record, in a fixed order, to a
 * Write callback. build_installer sends the stub bytes and then those records into an Output,
 * which writes OUTPUT.part and renames it only on commit. describe_package summarises a package
 * with sizes in place of data. extract_package saves each payload in a folder beside a
 * manifest.json in the shape the builder reads.
 */
#include "manifest.h"

#include "package/package_writer.h"
#include "platform/cp1251.h"
#include "platform/file_info.h"
#include "platform/file_system.h"

#include <cstdio>
#include <fcntl.h>
#include <optional>

namespace vetrolet::tool {

using nlohmann::ordered_json;

namespace {

// ---- building ----------------------------------------------------------------------------

// Every refusal names the field as a path into the manifest: "entries[2].archive_path".
[[noreturn]] void refuse(const std::string& field, const std::string& problem) {
    // A refusal reaches the caller as "NAME: FIELD: problem" once encode_manifest prefixes the
    // manifest's name, for example "NAME: entries[2].archive_path: is missing".
    throw ManifestError(field + ": " + problem);
}

// At the top level where is empty, so "mod_name" stays bare; within a record it becomes, for
// example, "entries[2].archive_path".
std::string field_name(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

std::string at(const std::string& key, std::size_t i) { return key + "[" + std::to_string(i) + "]"; }

// The value of `key`, or null when the record lacks it.
const ordered_json* find_member(const ordered_json& object, const char* key, const std::string& where) {
    // A record that is not an object is refused under its own path, for example "entries[2]" when
    // the list holds a number there.
    if (!object.is_object()) refuse(where, "must be an object");
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const ordered_json& member(const ordered_json& object, const char* key, const std::string& where) {
    const ordered_json* value = find_member(object, key, where);
    if (value == nullptr) refuse(field_name(where, key), "is missing");
    return *value;
}

// A text in Windows-1251 of at most `max` bytes; an optional one is empty when missing or null.
std::string text_member(const ordered_json& object, const char* key, const std::string& where, std::size_t max,
                        bool required = true) {
    const std::string field = field_name(where, key);
    // A required field that is missing is refused; one that is null passes here and is refused
    // below as "must be a text". An optional field that is missing or null gives the empty text.
    const ordered_json* value = required ? &member(object, key, where) : find_member(object, key, where);
    if (value == nullptr || (!required && value->is_null())) return {};
    if (!value->is_string()) refuse(field, "must be a text");
    const std::string& utf8 = value->get_ref<const std::string&>();
    std::optional<std::string> converted = utf8_to_cp1251(utf8);
    if (!converted) refuse(field, "\"" + utf8 + "\" has a character without a Windows-1251 form");
    // The length is counted after conversion: a Cyrillic letter takes two bytes in UTF-8 but one
    // here, so a six-letter Cyrillic name of 12 UTF-8 bytes counts as 6.
    if (converted->size() > max) {
        refuse(field, "is " + std::to_string(converted->size()) + " bytes long in Windows-1251; at most " +
                          std::to_string(max) + " fit");
    }
    return *converted;
}

// A text of a fixed-width field, which ends at its first zero byte.
std::string fixed_member(const ordered_json& object, const char* key, const std::string& where, std::size_t width,
                         bool required = true) {
    // width - 1 leaves room for the field's terminating zero; for example, a width of 32 takes at
    // most 31 bytes. A zero byte inside the text would end it early when read back, so it is
    // refused.
    std::string text = text_member(object, key, where, width - 1, required);
    if (text.find('\0') != std::string::npos) refuse(field_name(where, key), "holds a zero byte");
    return text;
}

// A text stored with its terminating zero, at most `max` bytes with it; null is a text stored
// with a count of 0.
std::string zero_counted_member(const ordered_json& object, const char* key, const std::string& where, std::size_t max) {
    // Only an explicit null gives the count of 0; a missing key is still refused, because
    // text_member is called as required. with_zero adds the zero, so the text itself may have at
    // most max - 1 bytes.
    if (const ordered_json* value = find_member(object, key, where); value != nullptr && value->is_null()) return {};
    return with_zero(text_member(object, key, where, max - 1));
}

// A package path, refused by the same rule as the package reader applies.
std::string path_member(const ordered_json& object, const char* key, const std::string& where) {
    std::string path = text_member(object, key, where, 0xFFFF);
    if (std::optional<std::string> problem = package_path_problem(path)) refuse(field_name(where, key), *problem);
    return path;
}

std::uint64_t number_member(const ordered_json& object, const char* key, const std::string& where, std::uint64_t min,
                            std::uint64_t max, std::optional<std::uint64_t> fallback) {
    // With a fallback the key may be missing, and then the fallback is returned; without one the
    // key must be present. An explicit null is refused either way, because it is not an unsigned
    // number.
    const ordered_json* value = fallback ? find_member(object, key, where) : &member(object, key, where);
    if (value == nullptr) return *fallback;
    // Whole numbers only: a fraction, a number beyond 64 bits (read as a fraction) and a negative
    // one fall outside every field.
    if (!value->is_number_unsigned() || value->get<std::uint64_t>() < min || value->get<std::uint64_t>() > max) {
        refuse(field_name(where, key), "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value->get<std::uint64_t>();
}

// A name gives its position in the list; for example, "Exact" among {"Prefix", "Exact",
// "Contains"} gives 1. A bare number from 0 to 65535 is also taken, even one past the names, which
// is the form describe_package and extract_package write.
std::uint16_t named_member(const ordered_json& object, const char* key, const std::string& where,
                           std::initializer_list<const char*> names) {
    const ordered_json& value = member(object, key, where);
    if (value.is_string()) {
        std::uint16_t index = 0;
        for (const char* name : names) {
            if (value.get_ref<const std::string&>() == name) return index;
            ++index;
        }
        refuse(field_name(where, key), "names no known value");
    }
    return static_cast<std::uint16_t>(number_member(object, key, where, 0, 0xFFFF, std::nullopt));
}

const ordered_json& array_member(const ordered_json& object, const char* key, const std::string& where = {}) {
    // A missing list reads as this static empty array, that is, as zero records. It is static so
    // that the returned reference outlives the call.
    static const ordered_json empty = ordered_json::array();
    const ordered_json* value = find_member(object, key, where);
    if (value == nullptr) return empty;
    if (!value->is_array()) refuse(field_name(where, key), "must be a list");
    // The header stores each count in 16 bits, so the casts in encode_records cannot lose records.
    if (value->size() > 0xFFFF) refuse(field_name(where, key), "holds more than 65535 records");
    return *value;
}

// Payload files must stay inside the manifest's folder, so that a manifest cannot pull other
// files of the machine that builds the installer into it.
std::string payload_member(const ordered_json& object, const Path& base, const std::string& where) {
    const std::string field = field_name(where, "file");
    const ordered_json& value = member(object, "file", where);
    if (!value.is_string()) refuse(field, "must be a path");
    const Path relative = Path(value.get<std::string>());
    // On Windows "C:x" and "\x" are not absolute, yet lead out of the folder all the same.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        refuse(field, "must be a path relative to the manifest's folder");
    }
    // Any ".." part is refused, even one that would lead back inside, such as "a/../b".
    for (const Path& part : relative) {
        if (part == "..") refuse(field, "must not leave the manifest's folder");
    }
    const Path full = base / relative;
    std::error_code ec;
    if (!files::is_regular_file(full, ec)) refuse(field, full.string() + " is not a readable file");
    std::string data;
    if (read_whole_file(full, data) != WholeFileResult::Read) refuse(field, "cannot read " + full.string());
    // This cap keeps the size within the 32 bits it is cast to when an entry is encoded.
    if (data.size() > 0xFFFFFFFFu) refuse(field, full.string() + " is larger than 4 GiB");
    return data;
}

// Where the parser stands, as a field path, so that a value it cannot take (a number such as
// 1e400 that no double holds) is named like every other refused field.
class ParsePosition {
public:
    // The parser calls this on every event; returning true keeps every value. Each open object or
    // array has one level. The count of an array level grows as each of its elements ends, so
    // while an element is parsed the count is that element's index.
    bool operator()(int, nlohmann::json::parse_event_t event, ordered_json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start: levels_.push_back({false, 0, {}}); break;
            case Event::array_start: levels_.push_back({true, 0, {}}); break;
            case Event::key: levels_.back().key = parsed.is_string() ? parsed.get<std::string>() : std::string(); break;
            case Event::object_end:
            case Event::array_end:
                levels_.pop_back();
                element_done();
                break;
            case Event::value: element_done(); break;
        }
        return true;
    }

    // Example: in {"entries":[{},{"size":1e400}]}, the first object's end raises the array's count
    // to 1, so the failure inside the second object reads "entries[1].size".
    std::string field() const {
        std::string out;
        for (const Level& level : levels_) {
            if (level.array) out += "[" + std::to_string(level.count) + "]";
            else out += (out.empty() ? "" : ".") + level.key;
        }
        return out;
    }

private:
    struct Level {
        bool array;
        std::size_t count;
        std::string key;
    };
    void element_done() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().count;
    }
    std::vector<Level> levels_;
};

// Every list is fetched and counted before the header is written, because the header's counts must
// match the records that follow. Each record is checked just before it is written, so a refusal
// can come after some bytes have gone out.
void encode_records(const ordered_json& m, const Path& base, const Write& write) {
    PackageHeader h;
    h.mod_name = fixed_member(m, "mod_name", "", field::mod_name);
    // The description is optional and is stored with its zero, so its text may have at most
    // max_description - 1 bytes.
    h.description = with_zero(text_member(m, "description", "", field::max_description - 1, false));
    h.vehicle_name = fixed_member(m, "vehicle_name", "", field::vehicle_name, false);
    h.author = fixed_member(m, "author", "", field::author, false);
    h.email = fixed_member(m, "email", "", field::email, false);
    h.site = fixed_member(m, "site", "", field::site, false);
    h.converter = fixed_member(m, "converter", "", field::converter, false);
    h.uploader = fixed_member(m, "uploader", "", field::uploader, false);
    // package_mode defaults to 1 when missing, and only 1 or 2 are accepted.
    h.package_mode = static_cast<std::uint8_t>(number_member(m, "package_mode", "", 1, 2, 1));
    const auto& screenshots = array_member(m, "screenshots");
    const auto& entries = array_member(m, "entries");
    const auto& entry_removals = array_member(m, "entry_removals");
    const auto& files = array_member(m, "files");
    const auto& file_removals = array_member(m, "file_removals");
    const auto& edit_files = array_member(m, "edit_files");
    const auto& data_lines = array_member(m, "data_lines");
    const auto& blobs = array_member(m, "toolbar_blobs");
    // Exactly two blob records are always written below; a missing one is written with an empty
    // payload.
    if (blobs.size() > 2) refuse("toolbar_blobs", "holds at most two blobs");
    h.screenshot_count = static_cast<std::uint16_t>(screenshots.size());
    h.entry_count = static_cast<std::uint16_t>(entries.size());
    h.entry_removal_count = static_cast<std::uint16_t>(entry_removals.size());
    h.file_count = static_cast<std::uint16_t>(files.size());
    h.file_removal_count = static_cast<std::uint16_t>(file_removals.size());
    h.edit_file_count = static_cast<std::uint16_t>(edit_files.size());
    h.data_line_count = static_cast<std::uint16_t>(data_lines.size());

    write(encode_header(h));
    for (std::size_t i = 0; i < screenshots.size(); ++i) {
        const std::string where = at("screenshots", i);
        const std::string extension = fixed_member(screenshots[i], "extension", where, field::extension);
        write(encode_screenshot(extension, payload_member(screenshots[i], base, where)));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("entries", i);
        const std::string archive_path = path_member(entries[i], "archive_path", where);
        const std::string entry_name = fixed_member(entries[i], "entry_name", where, field::entry_name);
        const std::string data = payload_member(entries[i], base, where);
        write(encode_entry_head(archive_path, entry_name, static_cast<std::uint32_t>(data.size())));
        write(data);
    }
    for (std::size_t i = 0; i < entry_removals.size(); ++i) {
        const std::string where = at("entry_removals", i);
        const std::string archive_path = path_member(entry_removals[i], "archive_path", where);
        write(encode_entry_removal(archive_path, fixed_member(entry_removals[i], "entry_name", where, field::entry_name)));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string where = at("files", i);
        const std::string path = path_member(files[i], "path", where);
        const std::string data = payload_member(files[i], base, where);
        // remove_on_uninstall defaults to 1 when missing, and any value from 0 to 255 is accepted.
        write(encode_file(path, data, static_cast<std::uint8_t>(number_member(files[i], "remove_on_uninstall", where, 0, 255, 1))));
    }
    for (std::size_t i = 0; i < file_removals.size(); ++i) {
        write(encode_file_removal(path_member(file_removals[i], "path", at("file_removals", i))));
    }
    for (std::size_t i = 0; i < edit_files.size(); ++i) {
        const std::string where = at("edit_files", i);
        const std::string path = path_member(edit_files[i], "path", where);
        // The result is discarded: this call makes "edits" required, whereas array_member alone
        // would read a missing list as empty.
        member(edit_files[i], "edits", where);
        const ordered_json& list = array_member(edit_files[i], "edits", where);
        std::vector<LineEdit> edits;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::string edit_where = where + "." + at("edits", k);
            LineEdit e;
            e.match_kind = named_member(list[k], "match_kind", edit_where, {"Prefix", "Exact", "Contains"});
            e.action = named_member(list[k], "action", edit_where, {"Replace", "Delete", "InsertBefore", "InsertAfter"});
            e.match_text = zero_counted_member(list[k], "match_text", edit_where, field::max_edit_text);
            e.new_text = zero_counted_member(list[k], "new_text", edit_where, field::max_edit_text);
            edits.push_back(std::move(e));
        }
        write(encode_edit_file(path, edits));
    }
    for (std::size_t i = 0; i < data_lines.size(); ++i) {
        const std::string where = at("data_lines", i);
        // kind has no fallback, so a data line without one is refused.
        const auto kind = static_cast<std::uint8_t>(number_member(data_lines[i], "kind", where, 0, 255, std::nullopt));
        write(encode_data_line(kind, zero_counted_member(data_lines[i], "text", where, field::max_data_line)));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        write(encode_toolbar_blob(i < blobs.size() ? payload_member(blobs[i], base, at("toolbar_blobs", i)) : ""));
    }
}

// A new file opened for writing from its start, made with `mode` (less the umask); nothing when
// it cannot be made.
std::optional<OutputFile> create_file(const Path& path, unsigned mode) {
    // O_TRUNC empties a file already at the path.
    const int fd = file_system().open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return std::nullopt;
    return std::optional<OutputFile>(std::in_place, fd, path);
}

// The whole of `bytes` as the file `path`, replacing what it held.
void write_whole_file(const Path& path, std::string_view bytes) {
    std::optional<OutputFile> out = create_file(path, 0666);
    if (!out) throw ManifestError("cannot write " + path.string());
    try {
        out->write(bytes);
        out->close();
    } catch (const std::runtime_error&) {
        throw ManifestError("cannot write " + path.string());
    }
}

// The installer, written as OUTPUT.part and renamed to OUTPUT once whole, so that a failed build
// leaves no half file under the name.
class Output {
public:
    // tmp_ is declared before out_, and members are set up in that order, so tmp_ is ready when
    // out_ opens it. Mode 0755 makes the installer runnable.
    explicit Output(const Path& path) : path_(path), tmp_(path.string() + ".part"), out_(create_file(tmp_, 0755)) {
        if (!out_) throw ManifestError("cannot create " + tmp_.string());
    }
    ~Output() {
        if (!committed_) {
            // The file is closed before it is removed, so any build that throws between
            // construction and commit leaves no .part behind.
            out_.reset();
            remove_file(tmp_);
        }
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // A failed write is reported by commit(), so that it is not taken for a fault of the manifest.
    void write(std::string_view bytes) {
        // After the first failure, later writes are skipped; commit reports the failure.
        if (failed_) return;
        try {
            out_->write(bytes);
        } catch (const std::runtime_error&) {
            failed_ = true;
        }
    }
    // The file is closed and its mode set before the rename, and a failure at either step is
    // reported against the .part. committed_ is set only after a successful rename, so after a
    // failed rename the destructor still removes the .part.
    void commit() {
        try {
            if (failed_) throw std::runtime_error("write failed");
            out_->close();
            set_mode(tmp_, 0755);
        } catch (const std::runtime_error&) {
            throw ManifestError("cannot write " + tmp_.string());
        }
        if (!rename_replacing(tmp_, path_)) throw ManifestError("cannot write " + path_.string() + ": " + error_text());
        committed_ = true;
    }

private:
    Path path_;
    Path tmp_;
    std::optional<OutputFile> out_;
    bool failed_ = false;
    bool committed_ = false;
};

// ---- describing and extracting ------------------------------------------------------------

std::string utf8(std::string_view bytes) { return cp1251_to_utf8(bytes); }

// The description comes in separately because the callers trim it differently: describe_package
// passes it through text_of, and extract_package drops its last byte.
ordered_json header_json(const PackageHeader& h, std::string_view description) {
    ordered_json j;
    j["mod_name"] = utf8(h.mod_name);
    j["description"] = utf8(description);
    j["vehicle_name"] = utf8(h.vehicle_name);
    j["author"] = utf8(h.author);
    j["email"] = utf8(h.email);
    j["site"] = utf8(h.site);
    j["converter"] = utf8(h.converter);
    j["uploader"] = utf8(h.uploader);
    j["package_mode"] = h.package_mode;
    return j;
}

// A text stored with its zero, for the manifest: null for a count of 0, else the bytes before
// the last (the zero the builder appends again).
ordered_json zero_counted_json(const std::string& stored) {
    // This mirrors zero_counted_member: null comes from and goes back to a count of 0, and "abc\0"
    // becomes "abc", which the builder stores as "abc\0" again.
    if (stored.empty()) return nullptr;
    return utf8(std::string_view(stored).substr(0, stored.size() - 1));
}

// Every byte outside letters, digits, '.', '-' and '_' becomes '_', including each byte of a
// multibyte character and both kinds of slash, so a name cannot lead into another folder.
std::string safe_file_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out;
}

// A payload file's name: the record's index, which keeps names apart, and a readable part cut so
// that the name stays well within the 255 bytes a file name may have.
std::string numbered(std::size_t i, std::string_view name) {
    constexpr std::size_t kReadablePart = 200;
    char prefix[24];
    // %03zu pads to at least three digits: 7 gives "007" and 1234 gives "1234". The 24-byte buffer
    // holds any size_t. Because the index always comes first, a name of ".." becomes "000-..".
    std::snprintf(prefix, sizeof prefix, "%03zu", i);
    return name.empty() ? std::string(prefix) : std::string(prefix) + "-" + safe_file_name(name).substr(0, kReadablePart);
}

std::string last_component(std::string_view path) {
    path = text_of(path);
    // Both slash kinds split the path; for example, "data\maps\x.ipl" gives "x.ipl".
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// The out_of_range handler comes before the general json::exception handler because out_of_range
// derives from it; the other order would never reach the field path. The outer handler adds the
// manifest's name once, to every refusal.
void encode_manifest(std::string_view text, const std::string& name, const Path& base, const Write& write) {
    try {
        ordered_json m;
        ParsePosition position;
        try {
            // std::ref makes the parser update this position rather than a copy, so field() sees
            // where parsing stopped.
            m = ordered_json::parse(text, std::ref(position));
        } catch (const nlohmann::json::out_of_range& e) {
            refuse(position.field(), std::string("is a number out of range (") + e.what() + ")");
        } catch (const nlohmann::json::exception& e) {
            throw ManifestError(std::string("not valid JSON: ") + e.what());
        }
        // A manifest whose top level is an array, a text or a number is refused here.
        if (!m.is_object()) throw ManifestError("must hold one JSON object");
        encode_records(m, base, write);
    } catch (const ManifestError& e) {
        throw ManifestError(name + ": " + e.what());
    } catch (const std::invalid_argument& e) {
        // The encoders' own checks; the fields are checked above, so this is only a last guard.
        throw ManifestError(name + ": " + e.what());
    }
}

// The manifest is read before Output is made, so an unreadable manifest leaves no .part. The
// stub's bytes come first, and payload paths are resolved against the manifest's folder. A throw
// from encode_manifest skips commit, and Output's destructor then removes the .part.
void build_installer(const Path& manifest_path, const std::string& stub, const Path& output) {
    std::string text;
    if (read_whole_file(manifest_path, text) != WholeFileResult::Read) throw ManifestError("cannot read " + manifest_path.string());
    Output out(output);
    out.write(stub);
    encode_manifest(text, manifest_path.string(), manifest_path.parent_path(), [&](std::string_view b) { out.write(b); });
    out.commit();
}

// Payloads are given by size only; match_kind and action appear as numbers.
ordered_json describe_package(const ModPackage& p) {
    ordered_json j = header_json(p.header, text_of(p.header.description));
    j["screenshots"] = ordered_json::array();
    for (const auto& s : p.screenshots) j["screenshots"].push_back({{"extension", utf8(s.extension)}, {"size", s.data.size}});
    j["entries"] = ordered_json::array();
    for (const auto& e : p.entries) {
        j["entries"].push_back(
            {{"archive_path", utf8(text_of(e.archive_path))}, {"entry_name", utf8(e.entry_name)}, {"size", e.data.size}});
    }
    j["entry_removals"] = ordered_json::array();
    for (const auto& e : p.entry_removals) {
        j["entry_removals"].push_back({{"archive_path", utf8(text_of(e.archive_path))}, {"entry_name", utf8(e.entry_name)}});
    }
    j["files"] = ordered_json::array();
    for (const auto& f : p.files) {
        j["files"].push_back(
            {{"path", utf8(text_of(f.path))}, {"size", f.data.size}, {"remove_on_uninstall", f.remove_on_uninstall}});
    }
    j["file_removals"] = ordered_json::array();
    for (const auto& f : p.file_removals) j["file_removals"].push_back({{"path", utf8(text_of(f.path))}});
    j["edit_files"] = ordered_json::array();
    for (const auto& f : p.edit_files) {
        ordered_json edits = ordered_json::array();
        for (const auto& e : f.edits) {
            edits.push_back({{"match_kind", e.match_kind},
                             {"action", e.action},
                             {"match_text", utf8(text_of(e.match_text))},
                             {"new_text", utf8(text_of(e.new_text))}});
        }
        j["edit_files"].push_back({{"path", utf8(text_of(f.path))}, {"edits", edits}});
    }
    j["data_lines"] = ordered_json::array();
    for (const auto& d : p.data_lines) j["data_lines"].push_back({{"kind", d.kind}, {"text", utf8(text_of(d.text))}});
    j["toolbar_blobs"] = ordered_json::array();
    for (const auto& b : p.toolbar_blobs) j["toolbar_blobs"].push_back({{"offset", b.offset}, {"size", b.data.size}});
    return j;
}

void extract_package(const Path& file, const ModPackage& p, const Path& folder) {
    make_folders(folder);
    // Each payload is written under folder, with its parent folders made first. Its relative path
    // is returned as the manifest's "file", which keeps payload_member's rule that files stay
    // inside the manifest's folder.
    const auto save = [&](const std::string& relative, const Payload& payload) {
        const Path target = folder / relative;
        make_folders(target.parent_path());
        write_whole_file(target, read_payload(file, payload));
        return relative;
    };
    // The builder appends the description's zero again; anything stored before it is kept.
    const std::string& description = p.header.description;
    // For an empty description, size() - 1 wraps to npos and substr keeps the whole empty text.
    ordered_json m = header_json(p.header, std::string_view(description).substr(0, description.size() - 1));
    m["screenshots"] = ordered_json::array();
    for (std::size_t i = 0; i < p.screenshots.size(); ++i) {
        const auto& s = p.screenshots[i];
        m["screenshots"].push_back(
            {{"extension", utf8(s.extension)}, {"file", save("screenshots/" + numbered(i, "shot." + s.extension), s.data)}});
    }
    m["entries"] = ordered_json::array();
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        const auto& e = p.entries[i];
        m["entries"].push_back({{"archive_path", utf8(e.archive_path)},
                                {"entry_name", utf8(e.entry_name)},
                                {"file", save("entries/" + numbered(i, e.entry_name), e.data)}});
    }
    m["entry_removals"] = ordered_json::array();
    for (const auto& e : p.entry_removals) {
        m["entry_removals"].push_back({{"archive_path", utf8(e.archive_path)}, {"entry_name", utf8(e.entry_name)}});
    }
    m["files"] = ordered_json::array();
    for (std::size_t i = 0; i < p.files.size(); ++i) {
        const auto& f = p.files[i];
        m["files"].push_back({{"path", utf8(f.path)},
                              {"file", save("files/" + numbered(i, last_component(f.path)), f.data)},
                              {"remove_on_uninstall", f.remove_on_uninstall}});
    }
    m["file_removals"] = ordered_json::array();
    for (const auto& f : p.file_removals) m["file_removals"].push_back({{"path", utf8(f.path)}});
    m["edit_files"] = ordered_json::array();
    for (const auto& f : p.edit_files) {
        ordered_json edits = ordered_json::array();
        for (const auto& e : f.edits) {
            edits.push_back({{"match_kind", e.match_kind},
                             {"action", e.action},
                             {"match_text", zero_counted_json(e.match_text)},
                             {"new_text", zero_counted_json(e.new_text)}});
        }
        m["edit_files"].push_back({{"path", utf8(f.path)}, {"edits", edits}});
    }
    m["data_lines"] = ordered_json::array();
    for (const auto& d : p.data_lines) m["data_lines"].push_back({{"kind", d.kind}, {"text", zero_counted_json(d.text)}});
    m["toolbar_blobs"] = ordered_json::array();
    // Both blobs 0 and 1 are read, so the package must hold two. Each is saved even when empty,
    // and the builder writes two back.
    for (std::size_t i = 0; i < 2; ++i) {
        m["toolbar_blobs"].push_back({{"file", save("toolbar/" + numbered(i, "blob.bin"), p.toolbar_blobs[i].data)}});
    }
    // manifest.json is written last, once every payload it names is on disk.
    write_whole_file(folder / "manifest.json", m.dump(2) + '\n');
}

}  // namespace vetrolet::tool
