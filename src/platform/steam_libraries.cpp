/*
 * Reads Steam's library list with a small recursive-descent reader that walks the KeyValues text
 * once, from left to right, keeping only its position in a view of the text. read_list checks the
 * outer "libraryfolders" block and collects one path for each numbered key. It takes a nested
 * block's "path" through read_block, or takes a plain string value directly. Any syntax error
 * fails the whole parse. listed_steam_libraries reads the file, parses it and keeps the absolute
 * paths.
 */
#include "platform/steam_libraries.h"

#include "platform/ascii.h"
#include "platform/file_system.h"

namespace vetrolet {

namespace {

class KeyValuesReader {
public:
    explicit KeyValuesReader(std::string_view text) : text_(text) {}

    // The outer pair; false when the text is not one "libraryfolders" block and nothing else.
    bool read_list(std::vector<std::string>& paths) {
        std::string key;
        // The outer key matches ignoring ASCII case, so both "libraryfolders" and "LibraryFolders"
        // are accepted.
        if (!read_string(key) || !equal_ignoring_ascii_case(key, "libraryfolders")) return false;
        skip_space();
        if (!take('{')) return false;
        while (true) {
            skip_space();
            if (at_end()) return false;
            if (take('}')) break;
            if (!read_string(key)) return false;
            skip_space();
            // Only all-digit keys name libraries: "1" counts, while "" and "TimeNextStatsReport"
            // are read but dropped.
            const bool numbered = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
            if (peek() == '{') {
                std::string path;
                // The nested block is depth 1, and each deeper block adds one; past
                // MAX_LIBRARY_LIST_DEPTH the parse fails.
                if (!read_block(1, &path)) return false;
                // A numbered block without a path, or with an empty one, is skipped rather than
                // failing.
                if (numbered && !path.empty()) paths.push_back(std::move(path));
            } else {
                std::string value;
                if (!read_string(value)) return false;
                if (numbered && !value.empty()) paths.push_back(std::move(value));
            }
        }
        skip_space();
        // Only space and comments may follow the outer block.
        return at_end();
    }

private:
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return at_end() ? '\0' : text_[pos_]; }
    bool take(char c) {
        // At the end peek gives '\0', so the at_end test keeps take('\0') from moving past the
        // text.
        if (peek() != c || at_end()) return false;
        ++pos_;
        return true;
    }

    void skip_space() {
        while (!at_end()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                // A comment ends after its line feed, or at the end of the text when it has none.
                const std::size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    bool read_string(std::string& out) {
        skip_space();
        if (!take('"')) return false;
        out.clear();
        while (!at_end()) {
            char c = text_[pos_++];
            if (c == '"') return true;
            if (c == '\\') {
                if (at_end()) return false;
                c = text_[pos_++];
                if (c == 'n') c = '\n';
                else if (c == 't') c = '\t';
            }
            out += c;
        }
        return false;
    }

    // A braced block at `depth`; the value of its "path" key goes to `path` when asked for.
    bool read_block(int depth, std::string* path) {
        if (depth > MAX_LIBRARY_LIST_DEPTH || !take('{')) return false;
        std::string key;
        std::string value;
        while (true) {
            skip_space();
            if (at_end()) return false;
            if (take('}')) return true;
            if (!read_string(key)) return false;
            skip_space();
            if (peek() == '{') {
                if (!read_block(depth + 1, nullptr)) return false;
            } else {
                if (!read_string(value)) return false;
                // The first "path" key wins, and only the depth-1 block receives a path pointer,
                // so a "path" nested deeper is ignored.
                if (path != nullptr && path->empty() && equal_ignoring_ascii_case(key, "path")) *path = value;
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<std::string>> parse_library_folders(std::string_view text) {
    // The size limit is checked before any parsing.
    if (text.size() > MAX_LIBRARY_LIST_BYTES) return std::nullopt;
    std::vector<std::string> paths;
    KeyValuesReader reader(text);
    if (!reader.read_list(paths)) return std::nullopt;
    return paths;
}

std::vector<Path> listed_steam_libraries(const Path& steam_root) {
    std::string text;
    if (read_whole_file(steam_root / "steamapps" / "libraryfolders.vdf", text, MAX_LIBRARY_LIST_BYTES + 1) != WholeFileResult::Read) return {};
    const std::optional<std::vector<std::string>> paths = parse_library_folders(text);
    if (!paths) return {};
    std::vector<Path> libraries;
    for (const std::string& p : *paths) {
        // A relative path would be taken from the working folder, which is no library (nor is a
        // Windows path without its drive).
        Path library(p);
        if (library.is_absolute()) libraries.push_back(std::move(library));
    }
    return libraries;
}

}  // namespace vetrolet
