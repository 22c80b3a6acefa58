/*
 * Converts text between UTF-8 and UTF-16 (and wchar_t on Windows), and implements BasicPath, a
 * UTF-8 path split lexically in POSIX or Windows style. The decoders read one character at a time
 * and report how many units it took. The converters therefore either give up at the first
 * ill-formed sequence or put U+FFFD in its place. Path queries reparse text_ on demand through
 * find_root, which finds where the root name and root directory end, and split, which cuts the
 * text into elements; nothing is cached. Windows-style paths are stored with backslashes and with
 * invalid UTF-8 replaced.
 */
#include "platform/path.h"

#include <algorithm>
#include <vector>

#include "platform/cp1251.h"

namespace vetrolet {

namespace {

// U+FFFD, which is put in place of each ill-formed sequence when replacing.
constexpr char32_t replacement_character = 0xFFFD;

// One character read from the front of a text: its code, and how many units it took. An
// ill-formed one takes the units of its maximal ill-formed subsequence.
struct Decoded {
    char32_t code;
    // The number of units consumed, always at least 1, so every loop that adds it moves forward.
    std::size_t length;
    // When false, code is 0 and length covers the bad units.
    bool valid;
};

// The well-formed sequences of UTF-8: after the lead byte, the second byte's range depends on the
// lead (which rules out overlong forms, surrogates and values past U+10FFFF), the others are 80..BF.
Decoded decode_utf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // ASCII bytes stand for themselves.
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, and F5..FF or a stray continuation byte
    // start nothing, so they all fall to the one-unit error below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        // After E0, a second byte of 80..9F would be overlong; after ED, A0..BF would encode a
        // surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would go past
        // U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A truncated or broken sequence takes only the i bytes checked so far, and the byte that
        // broke it is decoded again as the next character. Example: E2 82 41 gives one error of 2
        // units, then "A".
        if (at + i >= text.size()) return {0, i, false};
        const unsigned char next = byte(at + i);
        if (next < low || next > high) return {0, i, false};
        // Only the second byte has the narrowed range.
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (next & 0x3Fu);
    }
    return {code, length, true};
}

template <typename Unit>
Decoded decode_utf16(std::basic_string_view<Unit> text, std::size_t at) {
    // The cast through char16_t makes a wchar_t unit read as an unsigned 16-bit value.
    const char32_t first = static_cast<char16_t>(text[at]);
    if (first < 0xD800 || first > 0xDFFF) return {first, 1, true};
    // A high surrogate pairs only with a low surrogate right after it; a lone high or low
    // surrogate is one bad unit. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    if (first <= 0xDBFF && at + 1 < text.size()) {
        const char32_t second = static_cast<char16_t>(text[at + 1]);
        if (second >= 0xDC00 && second <= 0xDFFF) return {0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), 2, true};
    }
    return {0, 1, false};
}

// Codes come only from the decoders or U+FFFD, so they are at most U+10FFFF and never surrogates,
// which the four-byte branch relies on.
void append_utf8(std::string& out, char32_t code) {
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

template <typename Unit>
void append_utf16(std::basic_string<Unit>& out, char32_t code) {
    if (code < 0x10000) {
        out.push_back(static_cast<Unit>(code));
    } else {
        // Example: U+1F600 minus 0x10000 is 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200 =
        // DE00.
        out.push_back(static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10)));
        out.push_back(static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
}

template <typename Unit>
std::optional<std::basic_string<Unit>> utf8_to_units(std::string_view text, bool replace) {
    std::basic_string<Unit> out;
    // Reserving the input size is enough, because each UTF-8 byte yields at most one UTF-16 unit.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decode_utf8(text, at);
        at += d.length;
        // Without replacement, the first ill-formed sequence makes the whole result nothing.
        if (!d.valid && !replace) return std::nullopt;
        append_utf16(out, d.valid ? d.code : replacement_character);
    }
    return out;
}

template <typename Unit>
std::optional<std::string> units_to_utf8(std::basic_string_view<Unit> text, bool replace) {
    std::string out;
    // Only a lower bound, since one UTF-16 unit can need up to three bytes.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decode_utf16(text, at);
        at += d.length;
        if (!d.valid && !replace) return std::nullopt;
        append_utf8(out, d.valid ? d.code : replacement_character);
    }
    return out;
}

// --- Names ------------------------------------------------------------------------------------

bool is_separator(char c, PathStyle style) {
    // Backslash separates only in Windows style; in POSIX style it is an ordinary character.
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Any ASCII letter followed by a colon, such as "C:"; what follows is not checked.
bool starts_with_drive(std::string_view name) {
    return name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
}

enum class Kind { RootName, RootDirectory, Filename };

struct Element {
    std::size_t begin;
    std::size_t end;
    Kind kind;
};

// Where the root of a name ends: the root name, then the run of separators that is the root
// directory. "\\server" is a root name only when a name follows the two separators; three or
// more separators are a root directory, as in std::filesystem.
struct Root {
    std::size_t name_end = 0;
    std::size_t directory_end = 0;
    bool has_name() const { return name_end > 0; }
    bool has_directory() const { return directory_end > name_end; }
};

// Examples in Windows style: \\srv\share\x gives name_end 5 (\\srv) and directory_end 6. "C:x"
// gives 2 and 2, a root name with no root directory.
Root find_root(std::string_view text, PathStyle style) {
    Root root;
    if (style == PathStyle::Windows) {
        if (starts_with_drive(text)) {
            root.name_end = 2;
        } else if (text.size() >= 3 && is_separator(text[0], style) && is_separator(text[1], style) &&
                   !is_separator(text[2], style)) {
            root.name_end = 3;
            while (root.name_end < text.size() && !is_separator(text[root.name_end], style)) ++root.name_end;
        }
    }
    root.directory_end = root.name_end;
    while (root.directory_end < text.size() && is_separator(text[root.directory_end], style)) ++root.directory_end;
    return root;
}

// Every element: the root name, the root directory (its first separator), then each filename,
// with an empty last one when the name ends in a separator after a filename.
std::vector<Element> split(std::string_view text, PathStyle style) {
    // Example in POSIX style: "/a//b/" gives the root directory [0,1), then "a", "b" and an empty
    // filename at the end; a run of separators between names counts as one.
    std::vector<Element> elements;
    const Root root = find_root(text, style);
    if (root.has_name()) elements.push_back({0, root.name_end, Kind::RootName});
    // Only the first separator is the element, however many make up the root directory.
    if (root.has_directory()) elements.push_back({root.name_end, root.name_end + 1, Kind::RootDirectory});
    std::size_t at = root.directory_end;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && !is_separator(text[end], style)) ++end;
        elements.push_back({at, end, Kind::Filename});
        at = end;
        while (at < text.size() && is_separator(text[at], style)) ++at;
        // end < text.size() means a separator was skipped; a name that ends in a filename adds
        // nothing here.
        if (at == text.size() && end < text.size()) elements.push_back({at, at, Kind::Filename});
    }
    return elements;
}

std::string_view text_of(std::string_view text, const Element& e) {
    return text.substr(e.begin, e.end - e.begin);
}

}  // namespace

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
    return utf8_to_units<char16_t>(text, false);
}

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
    return units_to_utf8(text, false);
}

std::u16string utf8_to_utf16_replacing(std::string_view text) {
    // This is never nothing, because with replace set the converters never give up.
    return *utf8_to_units<char16_t>(text, true);
}

std::string utf16_to_utf8_replacing(std::u16string_view text) {
    return *units_to_utf8(text, true);
}

// Valid sequences are copied byte for byte and each ill-formed one becomes the three-byte U+FFFD,
// so valid text comes back unchanged.
std::string replace_invalid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decode_utf8(text, at);
        if (d.valid) {
            out.append(text.substr(at, d.length));
        } else {
            append_utf8(out, replacement_character);
        }
        at += d.length;
    }
    return out;
}

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring utf8_to_wide(std::string_view text) {
    return *utf8_to_units<wchar_t>(text, true);
}

std::string wide_to_utf8(std::wstring_view text) {
    return *units_to_utf8(text, true);
}
#endif

template <PathStyle Style>
BasicPath<Style>::BasicPath(std::string_view utf8) {
    if constexpr (Style == PathStyle::Windows) {
        // Windows-style text holds valid UTF-8 and only backslash separators, so native() can
        // convert it exactly.
        text_ = replace_invalid_utf8(utf8);
        std::replace(text_.begin(), text_.end(), '/', '\\');
    } else {
        // POSIX names are kept as given, invalid bytes included.
        text_ = utf8;
    }
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::from_cp1251(std::string_view bytes) {
    return BasicPath(cp1251_to_utf8(bytes));
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::from_native(const NativePathString& name) {
#ifdef _WIN32
    // Windows native names are UTF-16; ill-formed units become U+FFFD.
    return BasicPath(wide_to_utf8(name));
#else
    return BasicPath(name);
#endif
}

#ifdef _WIN32
template <PathStyle Style>
NativePathString BasicPath<Style>::native() const {
    return utf8_to_wide(text_);
}
#endif

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::root_name() const {
    return BasicPath(std::string_view(text_).substr(0, find_root(text_, Style).name_end));
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::root_directory() const {
    // Always one separator, even when the root directory is written with several.
    return has_root_directory() ? BasicPath(std::string(1, separator)) : BasicPath();
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::root_path() const {
    BasicPath root = root_name();
    if (has_root_directory()) root.text_ += separator;
    return root;
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::relative_path() const {
    return BasicPath(std::string_view(text_).substr(find_root(text_, Style).directory_end));
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::parent_path() const {
    if (!has_relative_path()) return *this;
    const std::vector<Element> elements = split(text_, Style);
    // A single element has an empty parent.
    if (elements.size() < 2) return BasicPath();
    // Cuts after the second-last element, so the separators after it go too. Example: "/a/b" ends
    // at "a", giving "/a"; "/a/b/" has an empty last element, so its parent is "/a/b".
    return BasicPath(std::string_view(text_).substr(0, elements[elements.size() - 2].end));
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::filename() const {
    if (!has_relative_path()) return BasicPath();
    // For a name that ends in a separator this is the empty last element, so the filename is
    // empty.
    return BasicPath(text_of(text_, split(text_, Style).back()));
}

// A leading dot belongs to the stem (".profile"), and "." and ".." have no extension.
template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::stem() const {
    BasicPath name = filename();
    const std::size_t dot = name.text_.rfind('.');
    // Example: "archive.tar.gz" gives the stem "archive.tar", and extension gives ".gz".
    if (dot != std::string::npos && dot != 0 && name.text_ != "..") name.text_.resize(dot);
    return name;
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::extension() const {
    const BasicPath name = filename();
    const std::size_t dot = name.text_.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.text_ == "..") return BasicPath();
    return BasicPath(std::string_view(name.text_).substr(dot));
}

template <PathStyle Style>
bool BasicPath<Style>::has_root_name() const {
    return find_root(text_, Style).has_name();
}

template <PathStyle Style>
bool BasicPath<Style>::has_root_directory() const {
    return find_root(text_, Style).has_directory();
}

template <PathStyle Style>
bool BasicPath<Style>::is_absolute() const {
    const Root root = find_root(text_, Style);
    // In Windows style a root directory alone, as in \x, is not absolute; it also needs a root
    // name such as "C:".
    return root.has_directory() && (Style == PathStyle::Posix || root.has_name());
}

// Separators once each, no "." elements, a ".." eats the filename before it and is dropped right
// after a root directory; a name that ends up empty is ".".
template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::lexically_normal() const {
    // Example: "a/./b/../../.." drops a and b, then keeps the last .. because there is no root
    // directory, giving "..". By contrast, "/../x/" drops the .. after the root and gives "/x/".
    if (empty()) return BasicPath();
    std::vector<std::string_view> names;
    bool trailing_separator = false;
    const Root root = find_root(text_, Style);
    for (const Element& e : split(text_, Style)) {
        if (e.kind != Kind::Filename) continue;
        const std::string_view name = text_of(text_, e);
        // An empty name can only be the trailing one; it and "." leave a separator after the name
        // before them.
        if (name.empty() || name == ".") {
            trailing_separator = true;
        } else if (name != "..") {
            names.push_back(name);
            trailing_separator = false;
        } else if (!names.empty() && names.back() != "..") {
            names.pop_back();
            trailing_separator = true;
        } else if (!root.has_directory()) {
            names.push_back(name);
            trailing_separator = false;
        }
    }
    BasicPath normal = root_path();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) normal.text_ += separator;
        normal.text_ += names[i];
    }
    // A trailing separator is kept only after a real name: "a/b/" stays as it is, while "../"
    // becomes "..".
    if (trailing_separator && !names.empty() && names.back() != "..") normal.text_ += separator;
    // With only a root name, such as "C:", the result is that root name rather than ".".
    if (normal.empty()) normal.text_ = ".";
    return normal;
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::lexically_relative(const BasicPath& base) const {
    const Root root = find_root(text_, Style);
    const Root base_root = find_root(base.text_, Style);
    // The roots must agree, and a relative path cannot be expressed against a base that has a root
    // directory; each of these cases gives an empty path.
    if (root_name().text_ != base.root_name().text_ || is_absolute() != base.is_absolute() ||
        (!root.has_directory() && base_root.has_directory())) {
        return BasicPath();
    }
    const std::vector<Element> mine = split(text_, Style);
    const std::vector<Element> theirs = split(base.text_, Style);
    if constexpr (Style == PathStyle::Windows) {
        // "a\C:b" would turn into a drive once moved to the front.
        const auto drive_like = [](std::string_view text, const std::vector<Element>& elements) {
            return std::any_of(elements.begin(), elements.end(), [&](const Element& e) {
                return e.kind == Kind::Filename && starts_with_drive(text_of(text, e));
            });
        };
        if (drive_like(text_, mine) || drive_like(base.text_, theirs)) return BasicPath();
    }
    // a counts the leading elements the two share exactly, roots included.
    std::size_t a = 0;
    while (a < mine.size() && a < theirs.size() && text_of(text_, mine[a]) == text_of(base.text_, theirs[a])) ++a;
    if (a == mine.size() && a == theirs.size()) return BasicPath(".");
    // ups is the depth left in the base: each name adds one, each .. takes one away, and "." and
    // empty names count nothing. Example: "/a/x" against the base "/a/b/c" shares 2 elements and
    // ups is 2, giving "../../x".
    long ups = 0;
    for (std::size_t b = a; b < theirs.size(); ++b) {
        const std::string_view name = text_of(base.text_, theirs[b]);
        if (theirs[b].kind != Kind::Filename || name.empty() || name == ".") continue;
        ups += name == ".." ? -1 : 1;
    }
    // More .. than names in the rest of the base would climb above the shared part, which cannot
    // be named, so the result is empty.
    if (ups < 0) return BasicPath();
    // Nothing of this path is left except perhaps its empty trailing element, and the base adds no
    // depth, so both name the same place.
    if (ups == 0 && (a == mine.size() || mine[a].begin == mine[a].end)) return BasicPath(".");
    BasicPath relative;
    for (long i = 0; i < ups; ++i) relative /= BasicPath("..");
    // Elements are appended with /=, so an empty trailing element adds a final separator.
    for (; a < mine.size(); ++a) relative /= element(a);
    return relative;
}

template <PathStyle Style>
BasicPath<Style>& BasicPath<Style>::operator/=(const BasicPath& right) {
    // Appending a path to itself copies it first, because text_ changes before right is read.
    if (&right == this) return *this /= BasicPath(right);
    const Root right_root = find_root(right.text_, Style);
    // An absolute right, or one with a different root name, replaces the whole path. Examples in
    // Windows style: "C:a" / "D:b" is "D:b", while "C:a" / "C:b" is C:a\b.
    if (right.is_absolute() || (right_root.has_name() && right.root_name().text_ != root_name().text_)) {
        return *this = right;
    }
    const Root root = find_root(text_, Style);
    if (right_root.has_directory()) {
        // A right with a root directory but no root name keeps only this path's root name: "C:a" /
        // \b is C:\b.
        text_.resize(root.name_end);
    } else if (has_filename() || (Style == PathStyle::Windows && root.has_name() && !root.has_directory() &&
                                  is_separator(text_[0], Style))) {
        // A server's name needs a separator before the share: "\\server" and "share" make
        // "\\server\share".
        text_ += separator;
    }
    // right's root name is skipped, since at this point it is either absent or equal to this one.
    text_.append(right.text_, right_root.name_end);
    return *this;
}

template <PathStyle Style>
int BasicPath<Style>::compare(const BasicPath& other) const {
    // Paths are compared element by element rather than as whole text, so "a//b" and "a/b" are
    // equal.
    const std::vector<Element> mine = split(text_, Style);
    const std::vector<Element> theirs = split(other.text_, Style);
    std::size_t i = 0;
    std::size_t j = 0;
    const auto has = [](const std::vector<Element>& elements, std::size_t at, Kind kind) {
        return at < elements.size() && elements[at].kind == kind;
    };
    // A name without a root name sorts first, then one without a root directory.
    for (const Kind kind : {Kind::RootName, Kind::RootDirectory}) {
        const bool mine_has = has(mine, i, kind);
        const bool theirs_has = has(theirs, j, kind);
        if (mine_has != theirs_has) return mine_has ? 1 : -1;
        if (mine_has) {
            const int order = text_of(text_, mine[i]).compare(text_of(other.text_, theirs[j]));
            // A root directory compares by presence only; its separators never decide the order.
            if (order != 0 && kind == Kind::RootName) return order < 0 ? -1 : 1;
            ++i;
            ++j;
        }
    }
    // Filenames compare bytewise, and an empty trailing element sorts before any name, so "a/"
    // comes before "a/b".
    for (; i < mine.size() && j < theirs.size(); ++i, ++j) {
        const int order = text_of(text_, mine[i]).compare(text_of(other.text_, theirs[j]));
        if (order != 0) return order < 0 ? -1 : 1;
    }
    if (i < mine.size()) return 1;
    if (j < theirs.size()) return -1;
    return 0;
}

template <PathStyle Style>
std::size_t BasicPath<Style>::element_count() const {
    // Counts the root name, the root directory and the filenames, including an empty trailing one.
    return split(text_, Style).size();
}

template <PathStyle Style>
BasicPath<Style> BasicPath<Style>::element(std::size_t index) const {
    const std::vector<Element> elements = split(text_, Style);
    if (index >= elements.size()) return BasicPath();
    // A root directory element comes back as a single separator.
    if (elements[index].kind == Kind::RootDirectory) return BasicPath(std::string(1, separator));
    return BasicPath(text_of(text_, elements[index]));
}

// Both styles are instantiated here, where their member definitions are.
template class BasicPath<PathStyle::Posix>;
template class BasicPath<PathStyle::Windows>;

}  // namespace vetrolet
