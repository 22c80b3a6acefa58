#include "manifest.h"

#include "package/package_writer.h"
#include "platform/cp1251.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace vetrolet::tool {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// ---- building ----------------------------------------------------------------------------

std::string to_cp1251(const std::string& utf8, const std::string& where) {
    std::optional<std::string> converted = utf8_to_cp1251(utf8);
    if (!converted) throw ManifestError(where + ": \"" + utf8 + "\" has a character without a Windows-1251 form");
    return *converted;
}

const ordered_json& member(const ordered_json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) throw ManifestError(where + ": \"" + key + "\" is missing");
    return object.at(key);
}

std::string text_member(const ordered_json& object, const char* key, const std::string& where, bool required = true) {
    if (!required && (!object.contains(key) || object.at(key).is_null())) return {};
    const ordered_json& value = member(object, key, where);
    if (!value.is_string()) throw ManifestError(where + ": \"" + key + "\" must be a text");
    return to_cp1251(value.get<std::string>(), where + "." + key);
}

// A text stored with its terminating zero; null is a text stored with a count of 0.
std::string zero_counted_member(const ordered_json& object, const char* key, const std::string& where) {
    if (object.contains(key) && object.at(key).is_null()) return {};
    return with_zero(text_member(object, key, where));
}

long number_member(const ordered_json& object, const char* key, const std::string& where, long min, long max,
                   long fallback) {
    if (!object.contains(key)) return fallback;
    const ordered_json& value = object.at(key);
    if (!value.is_number_integer() || value.get<long>() < min || value.get<long>() > max) {
        throw ManifestError(where + ": \"" + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max));
    }
    return value.get<long>();
}

std::uint16_t named_member(const ordered_json& object, const char* key, const std::string& where,
                           std::initializer_list<const char*> names) {
    const ordered_json& value = member(object, key, where);
    if (value.is_string()) {
        std::uint16_t index = 0;
        for (const char* name : names) {
            if (value.get<std::string>() == name) return index;
            ++index;
        }
        throw ManifestError(where + ": \"" + key + "\" names no known value");
    }
    return static_cast<std::uint16_t>(number_member(object, key, where, 0, 0xFFFF, 0));
}

const ordered_json& array_member(const ordered_json& manifest, const char* key) {
    static const ordered_json empty = ordered_json::array();
    if (!manifest.contains(key)) return empty;
    const ordered_json& value = manifest.at(key);
    if (!value.is_array()) throw ManifestError(std::string("\"") + key + "\" must be a list");
    if (value.size() > 0xFFFF) throw ManifestError(std::string("\"") + key + "\" holds more than 65535 records");
    return value;
}

// Payload files must stay inside the manifest's folder, so that a manifest cannot pull other
// files of the machine that builds the installer into it.
std::string payload_member(const ordered_json& object, const fs::path& base, const std::string& where) {
    const ordered_json& value = member(object, "file", where);
    if (!value.is_string()) throw ManifestError(where + ": \"file\" must be a path");
    const fs::path relative = fs::path(value.get<std::string>());
    if (relative.empty() || relative.is_absolute()) {
        throw ManifestError(where + ": \"file\" must be a path relative to the manifest's folder");
    }
    for (const fs::path& part : relative) {
        if (part == "..") throw ManifestError(where + ": \"file\" must not leave the manifest's folder");
    }
    const fs::path full = base / relative;
    std::ifstream in(full, std::ios::binary);
    if (!in) throw ManifestError(where + ": cannot read " + full.string());
    std::string data((std::istreambuf_iterator<char>(in)), {});
    if (data.size() > 0xFFFFFFFFu) throw ManifestError(where + ": " + full.string() + " is larger than 4 GiB");
    return data;
}

std::string at(const char* key, std::size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

class Output {
public:
    explicit Output(const fs::path& path) : path_(path), tmp_(path.string() + ".part") {
        out_.open(tmp_, std::ios::binary | std::ios::trunc);
        if (!out_) throw ManifestError("cannot create " + tmp_.string());
    }
    ~Output() {
        if (!committed_) {
            out_.close();
            std::error_code ec;
            fs::remove(tmp_, ec);
        }
    }
    void write(std::string_view bytes) { out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
    void commit() {
        out_.close();
        if (!out_) throw ManifestError("cannot write " + tmp_.string());
        ::chmod(tmp_.c_str(), 0755);
        fs::rename(tmp_, path_);
        committed_ = true;
    }

private:
    fs::path path_;
    fs::path tmp_;
    std::ofstream out_;
    bool committed_ = false;
};

// ---- describing and extracting ------------------------------------------------------------

std::string utf8(std::string_view bytes) { return cp1251_to_utf8(bytes); }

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
    if (stored.empty()) return nullptr;
    return utf8(std::string_view(stored).substr(0, stored.size() - 1));
}

std::string safe_file_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out;
}

std::string numbered(std::size_t i, std::string_view name) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03zu", i);
    return name.empty() ? std::string(prefix) : std::string(prefix) + "-" + safe_file_name(name);
}

std::string last_component(std::string_view path) {
    path = text_of(path);
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void build_installer(const fs::path& manifest_path, const std::string& stub, const fs::path& output) {
    std::ifstream in(manifest_path, std::ios::binary);
    if (!in) throw ManifestError("cannot read " + manifest_path.string());
    ordered_json m;
    try {
        m = ordered_json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw ManifestError(manifest_path.string() + " is not valid JSON: " + e.what());
    }
    if (!m.is_object()) throw ManifestError(manifest_path.string() + " must hold one JSON object");
    const fs::path base = manifest_path.parent_path();

    PackageHeader h;
    h.mod_name = text_member(m, "mod_name", "manifest");
    h.description = with_zero(text_member(m, "description", "manifest", false));
    h.vehicle_name = text_member(m, "vehicle_name", "manifest", false);
    h.author = text_member(m, "author", "manifest", false);
    h.email = text_member(m, "email", "manifest", false);
    h.site = text_member(m, "site", "manifest", false);
    h.converter = text_member(m, "converter", "manifest", false);
    h.uploader = text_member(m, "uploader", "manifest", false);
    h.package_mode = static_cast<std::uint8_t>(number_member(m, "package_mode", "manifest", 1, 2, 1));
    const auto& screenshots = array_member(m, "screenshots");
    const auto& entries = array_member(m, "entries");
    const auto& entry_removals = array_member(m, "entry_removals");
    const auto& files = array_member(m, "files");
    const auto& file_removals = array_member(m, "file_removals");
    const auto& edit_files = array_member(m, "edit_files");
    const auto& data_lines = array_member(m, "data_lines");
    const auto& blobs = array_member(m, "toolbar_blobs");
    if (blobs.size() > 2) throw ManifestError("\"toolbar_blobs\" holds at most two blobs");
    h.screenshot_count = static_cast<std::uint16_t>(screenshots.size());
    h.entry_count = static_cast<std::uint16_t>(entries.size());
    h.entry_removal_count = static_cast<std::uint16_t>(entry_removals.size());
    h.file_count = static_cast<std::uint16_t>(files.size());
    h.file_removal_count = static_cast<std::uint16_t>(file_removals.size());
    h.edit_file_count = static_cast<std::uint16_t>(edit_files.size());
    h.data_line_count = static_cast<std::uint16_t>(data_lines.size());

    try {
        Output out(output);
        out.write(stub);
        out.write(encode_header(h));
        for (std::size_t i = 0; i < screenshots.size(); ++i) {
            const std::string where = at("screenshots", i);
            out.write(encode_screenshot(text_member(screenshots[i], "extension", where),
                                        payload_member(screenshots[i], base, where)));
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string where = at("entries", i);
            const std::string data = payload_member(entries[i], base, where);
            out.write(encode_entry_head(text_member(entries[i], "archive_path", where),
                                        text_member(entries[i], "entry_name", where),
                                        static_cast<std::uint32_t>(data.size())));
            out.write(data);
        }
        for (std::size_t i = 0; i < entry_removals.size(); ++i) {
            const std::string where = at("entry_removals", i);
            out.write(encode_entry_removal(text_member(entry_removals[i], "archive_path", where),
                                           text_member(entry_removals[i], "entry_name", where)));
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string where = at("files", i);
            out.write(encode_file(text_member(files[i], "path", where), payload_member(files[i], base, where),
                                  static_cast<std::uint8_t>(number_member(files[i], "remove_on_uninstall", where, 0, 255, 1))));
        }
        for (std::size_t i = 0; i < file_removals.size(); ++i) {
            out.write(encode_file_removal(text_member(file_removals[i], "path", at("file_removals", i))));
        }
        for (std::size_t i = 0; i < edit_files.size(); ++i) {
            const std::string where = at("edit_files", i);
            const ordered_json& list = member(edit_files[i], "edits", where);
            if (!list.is_array()) throw ManifestError(where + ": \"edits\" must be a list");
            std::vector<LineEdit> edits;
            for (std::size_t k = 0; k < list.size(); ++k) {
                const std::string edit_where = where + "." + at("edits", k);
                LineEdit e;
                e.match_kind = named_member(list[k], "match_kind", edit_where, {"Prefix", "Exact", "Contains"});
                e.action = named_member(list[k], "action", edit_where, {"Replace", "Delete", "InsertBefore", "InsertAfter"});
                e.match_text = zero_counted_member(list[k], "match_text", edit_where);
                e.new_text = zero_counted_member(list[k], "new_text", edit_where);
                edits.push_back(std::move(e));
            }
            out.write(encode_edit_file(text_member(edit_files[i], "path", where), edits));
        }
        for (std::size_t i = 0; i < data_lines.size(); ++i) {
            const std::string where = at("data_lines", i);
            member(data_lines[i], "kind", where);
            const auto kind = static_cast<std::uint8_t>(number_member(data_lines[i], "kind", where, 0, 255, 0));
            out.write(encode_data_line(kind, zero_counted_member(data_lines[i], "text", where)));
        }
        for (std::size_t i = 0; i < 2; ++i) {
            out.write(encode_toolbar_blob(i < blobs.size() ? payload_member(blobs[i], base, at("toolbar_blobs", i)) : ""));
        }
        out.commit();
    } catch (const std::invalid_argument& e) {
        throw ManifestError(e.what());
    }
}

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

void extract_package(const fs::path& file, const ModPackage& p, const fs::path& folder) {
    fs::create_directories(folder);
    const auto save = [&](const std::string& relative, const Payload& payload) {
        const fs::path target = folder / relative;
        fs::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        const std::string data = read_payload(file, payload);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) throw ManifestError("cannot write " + target.string());
        return relative;
    };
    // The builder appends the description's zero again; anything stored before it is kept.
    const std::string& d = p.header.description;
    ordered_json m = header_json(p.header, std::string_view(d).substr(0, d.size() - 1));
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
    for (std::size_t i = 0; i < 2; ++i) {
        m["toolbar_blobs"].push_back({{"file", save("toolbar/" + numbered(i, "blob.bin"), p.toolbar_blobs[i].data)}});
    }
    std::ofstream out(folder / "manifest.json", std::ios::binary | std::ios::trunc);
    out << m.dump(2) << '\n';
    if (!out) throw ManifestError("cannot write " + (folder / "manifest.json").string());
}

}  // namespace vetrolet::tool
