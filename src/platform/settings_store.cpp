/*
 * Keeps the settings in one INI-style text file, with each key a bracketed section and each value
 * a name=value line under it. Every operation parses the whole text into Line records that hold
 * byte offsets into that text, so a write can replace or insert a single line and leave every
 * other byte as it was. SettingsStore::open reads the file, appends the section when asked to
 * create it, and hands the text to a SettingsKey. Reads use that kept text, while write_string
 * reads the file again, edits it, saves it through write_file_atomically and then keeps the
 * result.
 */
#include "platform/settings_store.h"

// The INI file of systems without a registry; the registry is settings_store_registry.cpp.
#ifndef _WIN32

#include "platform/ascii.h"
#include "platform/atomic_write.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace vetrolet {

namespace fs = std::filesystem;

namespace {

// Strips spaces and tabs at both ends, and a carriage return at the end, so lines ending in CRLF
// parse like those ending in LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Writes the value bare unless it starts with a double quote or holds a control byte (below 0x20,
// or 0x7f), so parse reads every value back unchanged; for example a tab inside becomes
// backslash-t within quotes, and a leading quote is escaped as backslash-quote.
std::string encode_value(std::string_view value) {
    bool quote = !value.empty() && value.front() == '"';
    for (unsigned char c : value) quote = quote || c < 0x20 || c == 0x7f;
    if (!quote) return std::string(value);
    std::string out = "\"";
    for (unsigned char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Other control bytes become \xHH with two lowercase hex digits, and hex has room
                // for those four characters and the terminating zero.
                if (c < 0x20 || c == 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::optional<std::string> decode_quoted(std::string_view q) {
    if (q.size() < 2 || q.back() != '"') return std::nullopt;
    q = q.substr(1, q.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < q.size(); ++i) {
        if (q[i] == '"') return std::nullopt;
        if (q[i] != '\\') {
            out += q[i];
            continue;
        }
        // A backslash as the last character between the quotes has nothing to escape.
        if (++i == q.size()) return std::nullopt;
        switch (q[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // With i at the x, two digits must follow inside q, so i + 2 must be below its
                // size.
                if (i + 2 >= q.size()) return std::nullopt;
                const std::string hex(q.substr(i + 1, 2));
                char* end = nullptr;
                const long v = std::strtol(hex.c_str(), &end, 16);
                // strtol alone would accept a sign or leading space, so both characters must be
                // hex digits and the parse must end right after them; for \x1f, v is 31.
                if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(hex[1])) || end != hex.c_str() + 2) {
                    return std::nullopt;
                }
                out += static_cast<char>(v);
                // Steps over the two digits; the loop's ++i then moves past the second one.
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

// One line of the file as the store understands it.
struct Line {
    // Other covers blank lines, comments, lines outside any readable section and lines that fail
    // to decode; BadSection is a line that starts with '[' but does not end with ']'.
    enum Kind { Other, Section, BadSection, Value } kind = Other;
    std::string name;   // key of a section line, name of a value line
    std::string value;  // decoded text of a value line
    std::size_t begin = 0, end = 0;  // the line in the contents, its line feed excluded
};

// Gives one Line per line, including a last line without a line feed; a final line feed adds no
// empty entry, because pos then equals the size.
std::vector<Line> parse(const std::string& contents) {
    std::vector<Line> lines;
    // Value lines count only after a well-formed section line; a BadSection clears this until the
    // next good section, so the values under it belong to no key.
    bool in_key = false;
    std::size_t pos = 0;
    while (pos < contents.size()) {
        std::size_t nl = contents.find('\n', pos);
        if (nl == std::string::npos) nl = contents.size();
        Line line;
        line.begin = pos;
        line.end = nl;
        const std::string_view text = trim(std::string_view(contents).substr(pos, nl - pos));
        if (!text.empty() && text.front() == '[') {
            // "[]" is enough for a section, and its name is then empty.
            if (text.size() >= 2 && text.back() == ']') {
                line.kind = Line::Section;
                line.name = std::string(text.substr(1, text.size() - 2));
                in_key = true;
            } else {
                line.kind = Line::BadSection;
                in_key = false;
            }
        } else if (!text.empty() && text.front() != ';' && text.front() != '#' && in_key) {
            // The name is cut from the untrimmed line and trimmed, but the value keeps everything
            // after the first '=', minus a final carriage return: "a = b" gives name "a" and value
            // " b".
            const std::string_view raw = std::string_view(contents).substr(pos, nl - pos);
            const std::size_t eq = raw.find('=');
            // A line without '=' or with an empty name stays Other.
            if (eq != std::string_view::npos && !trim(raw.substr(0, eq)).empty()) {
                std::string_view value = raw.substr(eq + 1);
                if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
                std::optional<std::string> decoded =
                    !value.empty() && value.front() == '"' ? decode_quoted(value) : std::optional<std::string>(value);
                if (decoded) {
                    line.kind = Line::Value;
                    line.name = std::string(trim(raw.substr(0, eq)));
                    line.value = std::move(*decoded);
                }
            }
        }
        lines.push_back(std::move(line));
        // Moves past the line feed; when nl is the size, pos passes the end and the loop stops.
        pos = nl + 1;
    }
    return lines;
}

// The index of the first section line of `key`, or -1.
long find_key(const std::vector<Line>& lines, std::string_view key) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Names match ignoring ASCII case, and the first match wins, so a later section with the
        // same key is not consulted.
        if (lines[i].kind == Line::Section && equal_ignoring_ascii_case(lines[i].name, key)) return static_cast<long>(i);
    }
    return -1;
}

// The value line of `name` in the first section of `key`, or -1.
long find_value(const std::vector<Line>& lines, std::string_view key, std::string_view name) {
    const long section = find_key(lines, key);
    if (section < 0) return -1;
    // The scan stops at the next section line, readable or not, and the first value with a
    // matching name wins.
    for (std::size_t i = static_cast<std::size_t>(section) + 1; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section || lines[i].kind == Line::BadSection) break;
        if (lines[i].kind == Line::Value && equal_ignoring_ascii_case(lines[i].name, name)) return static_cast<long>(i);
    }
    return -1;
}

// A missing file reads as empty text, so a fresh system simply has no keys; any other failure to
// open throws with errno's message.
std::string read_contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!fs::exists(file, ec) && !ec) return {};
        throw SettingsError("cannot read the settings file " + file.string() + ": " + std::strerror(errno));
    }
    std::string contents;
    try {
        contents.assign(std::istreambuf_iterator<char>(in), {});
    } catch (const std::ios_base::failure&) {
        // The library throws for an error while reading (a folder in the file's place, a failing
        // disk) even without exceptions asked for.
        throw SettingsError("cannot read the settings file " + file.string() + ": " + std::strerror(errno));
    }
    // bad() catches a read error that did not throw.
    if (in.bad()) throw SettingsError("cannot read the settings file " + file.string());
    return contents;
}

// Creates the parent folders first, then writes the file owner-only (0600), turning
// write_file_atomically's runtime_error into SettingsError.
void save_contents(const fs::path& file, const std::string& contents) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw SettingsError("cannot save the settings file " + file.string() + ": " + ec.message());
    try {
        write_file_atomically(file, contents, 0600);
    } catch (const std::runtime_error& e) {
        throw SettingsError(std::string("cannot save the settings file: ") + e.what());
    }
}

// Puts an appended section on a line of its own; empty text stays empty, so the file gets no blank
// first line.
std::string ensure_line_feed(std::string contents) {
    if (!contents.empty() && contents.back() != '\n') contents += '\n';
    return contents;
}

}  // namespace

// XDG_CONFIG_HOME counts only when it is an absolute path; otherwise HOME/.config is used, and
// with HOME unset the base is the relative path .config.
fs::path default_settings_file() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (config != nullptr && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr ? home : "") / ".config";
    }
    return base / "Vetrolet" / "registry.ini";
}

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {}

// A missing key gives nothing without create; with create its section line is appended and saved
// at once.
std::optional<SettingsKey> SettingsStore::open(std::string_view key, bool create) const {
    std::string contents = read_contents(file_);
    if (find_key(parse(contents), key) < 0) {
        if (!create) return std::nullopt;
        contents = ensure_line_feed(std::move(contents)) + "[" + std::string(key) + "]\n";
        save_contents(file_, contents);
    }
    // The key gets the text after any append, so its reads see the new section.
    return SettingsKey(file_, std::string(key), std::move(contents));
}

SettingsKey::SettingsKey(fs::path file, std::string key, std::string contents)
    : file_(std::move(file)), key_(std::move(key)), contents_(std::move(contents)) {}

bool SettingsKey::value_exists(std::string_view name) const {
    // contents_ is parsed again on every call; no parsed lines are kept.
    return find_value(parse(contents_), key_, name) >= 0;
}

std::string SettingsKey::read_string(std::string_view name) const {
    const std::vector<Line> lines = parse(contents_);
    const long at = find_value(lines, key_, name);
    // A missing value and an empty one both give empty text; value_exists tells them apart.
    return at < 0 ? std::string() : lines[static_cast<std::size_t>(at)].value;
}

void SettingsKey::write_string(std::string_view name, std::string_view text) {
    // Read again: another program (or another key of this one) may have written meanwhile.
    std::string contents = read_contents(file_);
    std::vector<Line> lines = parse(contents);
    // For example name "language" and text "1" give the line language=1.
    const std::string line = std::string(name) + "=" + encode_value(text);
    if (const long at = find_value(lines, key_, name); at >= 0) {
        const Line& old = lines[static_cast<std::size_t>(at)];
        // old.end excludes the line feed, so a carriage return before it is the old line's last
        // byte; it is put back, keeping a CRLF line as CRLF.
        const bool crlf = old.end > old.begin && contents[old.end - 1] == '\r';
        contents.replace(old.begin, old.end - old.begin, crlf ? line + "\r" : line);
    } else if (const long section = find_key(lines, key_); section >= 0) {
        // After the key's last value or other line, before blank lines that part it from the next key.
        std::size_t last = static_cast<std::size_t>(section);
        for (std::size_t i = last + 1; i < lines.size(); ++i) {
            if (lines[i].kind == Line::Section || lines[i].kind == Line::BadSection) break;
            // Only non-blank lines, comments and unread lines included, move last forward, so
            // blank lines at the section's end stay after the new value.
            if (!trim(std::string_view(contents).substr(lines[i].begin, lines[i].end - lines[i].begin)).empty()) last = i;
        }
        const std::size_t at = lines[last].end;
        // At the end of the text the last line may lack its line feed; otherwise the line goes
        // just after the feed at at: "[K]\nA=1\n\n[L]\n" with B=2 becomes
        // "[K]\nA=1\nB=2\n\n[L]\n".
        if (at >= contents.size()) {
            contents = ensure_line_feed(std::move(contents)) + line + "\n";
        } else {
            contents.insert(at + 1, line + "\n");
        }
    } else {
        // The key was deleted by hand since it was opened: make it again, as the registry would
        // refuse the write; losing the user's choice silently would be worse.
        contents = ensure_line_feed(std::move(contents)) + "[" + key_ + "]\n" + line + "\n";
    }
    // contents_ changes only after the save succeeds, so a failed save leaves the key's view as it
    // was.
    save_contents(file_, contents);
    contents_ = std::move(contents);
}

}  // namespace vetrolet

#endif  // _WIN32
