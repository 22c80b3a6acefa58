#pragma once

#include <cstddef>
#if !defined(_WIN32) || defined(VETROLET_STD_PATH_INTEROP)
#include <filesystem>
#endif
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vetrolet {

// UTF-8 <-> UTF-16. The strict forms refuse what is not well-formed: in UTF-8 an overlong form, an
// encoded surrogate, a value past U+10FFFF, a stray or missing continuation byte; in UTF-16 a
// surrogate without its pair. The replacing forms put U+FFFD for each maximal ill-formed
// subsequence instead, the practice Unicode recommends (so "\xF0\x9F\x98" is one U+FFFD and
// "\xC0\xAF" is two).
std::optional<std::u16string> utf8_to_utf16(std::string_view text);
std::optional<std::string> utf16_to_utf8(std::u16string_view text);
std::u16string utf8_to_utf16_replacing(std::string_view text);
std::string utf16_to_utf8_replacing(std::u16string_view text);
std::string replace_invalid_utf8(std::string_view text);

#ifdef _WIN32
// The same for Windows' wide strings, whose wchar_t is a UTF-16 unit.
std::wstring utf8_to_wide(std::string_view text);
std::string wide_to_utf8(std::wstring_view text);
using NativePathString = std::wstring;
#else
using NativePathString = std::string;
#endif

// How a system spells names. Posix: '/' separates, a leading '/' is the root. Windows: '\' and
// '/' both separate on input and '\' is written; a root name is a drive ("C:") or a server
// ("\\server"), so "C:\x" and "\\server\share\x" are absolute while "C:x" (relative to the
// drive's current folder) and "\x" (on the current drive) are not; letter case is kept as given.
enum class PathStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr PathStyle native_path_style = PathStyle::Windows;
#else
inline constexpr PathStyle native_path_style = PathStyle::Posix;
#endif

// A file or folder name, the one form in which names cross the engine. The text is UTF-8, the
// encoding in which the journal and the record of installed mods store names too; native() gives
// what the system's calls take: the same bytes on Linux, UTF-16 on Windows. A Posix name is bytes
// and kept exactly as given, since Linux names need not be UTF-8; a Windows name must become
// UTF-16, so each ill-formed sequence in it is replaced by U+FFFD when the name is made, and '/' is
// turned into '\'.
//
// The operations are those of std::filesystem::path with the same names and results (an element
// is a root name, a root directory or a filename; a name that ends in a separator has an empty
// last element), without its locale-bound conversions. Comparison is by elements, as there, so
// "a//b" equals "a/b", and text as written, so "C:\A" and "c:\a" differ: whether two names
// are one file is for the file system to say. Where this differs from std::filesystem: the root
// directory is always one separator ("//" is "/"); a Windows name holds '\' only; and
// "\\server" is a root name, as the standard has it (the libstdc++ of GCC 12 reads a folder).
// The style is a parameter so that both can be tested on any system; the engine uses Path, the
// system's own.
template <PathStyle Style>
class BasicPath {
public:
    static constexpr char separator = Style == PathStyle::Windows ? '\\' : '/';

    BasicPath() = default;
    explicit BasicPath(std::string_view utf8);
    static BasicPath from_utf8(std::string_view utf8) { return BasicPath(utf8); }
#ifndef _WIN32
    // While the engine moves onto Path, a Linux name passes to and from std::filesystem::path
    // unchanged, both ways without a cast (the Windows build has no std::filesystem). A mixed
    // expression (a Path joined to or compared with a std::filesystem::path) is ambiguous on
    // purpose: convert one side.
    // (A template, so that only a std::filesystem::path itself converts, not what converts to one.)
    template <class Name>
        requires(Style == PathStyle::Posix && std::is_same_v<Name, std::filesystem::path>)
    BasicPath(const Name& name) : BasicPath(std::string_view(name.native())) {}
    operator std::filesystem::path() const
        requires(Style == PathStyle::Posix)
    {
        return std::filesystem::path(text_);
    }
#elif defined(VETROLET_STD_PATH_INTEROP)
    // The tests built for Windows alone (VETROLET_STD_PATH_INTEROP) pass a Windows name to and
    // from std::filesystem::path as on Linux, through its UTF-16 spelling; the engine is built
    // without this and never sees std::filesystem. Templates only, so nothing of it is part of
    // the engine's compiled class.
    template <class Name>
        requires(Style == PathStyle::Windows && std::is_same_v<Name, std::filesystem::path>)
    BasicPath(const Name& name) : BasicPath(from_native(name.native())) {}
    template <class Name>
        requires(Style == PathStyle::Windows && std::is_same_v<Name, std::filesystem::path>)
    operator Name() const {
        return Name(native());
    }
#endif
    // The engine's texts are Windows-1251.
    static BasicPath from_cp1251(std::string_view bytes);
    static BasicPath from_native(const NativePathString& name);

    const std::string& utf8() const { return text_; }
    const std::string& string() const { return text_; }
#ifdef _WIN32
    NativePathString native() const;
#else
    const NativePathString& native() const { return text_; }
#endif

    bool empty() const { return text_.empty(); }

    BasicPath root_name() const;
    BasicPath root_directory() const;
    BasicPath root_path() const;
    BasicPath relative_path() const;
    BasicPath parent_path() const;
    BasicPath filename() const;
    BasicPath stem() const;
    BasicPath extension() const;

    bool has_root_name() const;
    bool has_root_directory() const;
    bool has_relative_path() const { return !relative_path().empty(); }
    bool has_parent_path() const { return !parent_path().empty(); }
    bool has_filename() const { return !filename().empty(); }
    bool has_extension() const { return !extension().empty(); }
    bool is_absolute() const;
    bool is_relative() const { return !is_absolute(); }

    BasicPath lexically_normal() const;
    // Empty when no relative form exists (other root, or one absolute and the other not).
    BasicPath lexically_relative(const BasicPath& base) const;

    // Joins: an absolute right side, or one with another root name, replaces the left. A text on
    // the right is UTF-8, as for the constructor.
    BasicPath& operator/=(const BasicPath& right);
    BasicPath& operator/=(std::string_view right) { return *this /= BasicPath(right); }
    friend BasicPath operator/(BasicPath left, const BasicPath& right) { return left /= right; }
    friend BasicPath operator/(BasicPath left, std::string_view right) { return left /= BasicPath(right); }

    // Negative, zero or positive, element by element.
    int compare(const BasicPath& other) const;
    friend bool operator==(const BasicPath& a, const BasicPath& b) { return a.compare(b) == 0; }
    friend bool operator<(const BasicPath& a, const BasicPath& b) { return a.compare(b) < 0; }
    friend bool operator!=(const BasicPath& a, const BasicPath& b) { return a.compare(b) != 0; }
    friend bool operator>(const BasicPath& a, const BasicPath& b) { return a.compare(b) > 0; }
    friend bool operator<=(const BasicPath& a, const BasicPath& b) { return a.compare(b) <= 0; }
    friend bool operator>=(const BasicPath& a, const BasicPath& b) { return a.compare(b) >= 0; }
    friend bool operator==(const BasicPath& a, std::string_view b) { return a.compare(BasicPath(b)) == 0; }

    // The elements, front to back: root name, root directory, each filename.
    class const_iterator;
    using iterator = const_iterator;
    const_iterator begin() const;
    const_iterator end() const;

private:
    std::size_t element_count() const;
    BasicPath element(std::size_t index) const;

    std::string text_;
};

template <PathStyle Style>
class BasicPath<Style>::const_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = BasicPath;
    using difference_type = std::ptrdiff_t;
    using pointer = const BasicPath*;
    using reference = const BasicPath&;

    const_iterator() = default;
    reference operator*() const { return element_; }
    pointer operator->() const { return &element_; }
    const_iterator& operator++() {
        element_ = path_->element(++index_);
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
        return a.path_ == b.path_ && a.index_ == b.index_;
    }

private:
    friend class BasicPath;
    const_iterator(const BasicPath* path, std::size_t index) : path_(path), index_(index), element_(path->element(index)) {}

    const BasicPath* path_ = nullptr;
    std::size_t index_ = 0;
    BasicPath element_;
};

template <PathStyle Style>
typename BasicPath<Style>::const_iterator BasicPath<Style>::begin() const {
    return const_iterator(this, 0);
}

template <PathStyle Style>
typename BasicPath<Style>::const_iterator BasicPath<Style>::end() const {
    return const_iterator(this, element_count());
}

extern template class BasicPath<PathStyle::Posix>;
extern template class BasicPath<PathStyle::Windows>;

using PosixPath = BasicPath<PathStyle::Posix>;
using WindowsPath = BasicPath<PathStyle::Windows>;
using Path = BasicPath<native_path_style>;

#ifndef _WIN32
// A Linux name compares with a std::filesystem::path as a Path, element by element, so that code
// and tests still holding the one can check against the other.
// (A template, so that nothing else is ever converted to try it.)
template <class Ours, class Std>
    requires(std::is_same_v<Ours, Path> && std::is_same_v<Std, std::filesystem::path>)
bool operator==(const Ours& a, const Std& b) {
    return a.compare(Path(std::string_view(b.native()))) == 0;
}
#elif defined(VETROLET_STD_PATH_INTEROP)
// The same for the tests built for Windows.
template <class Ours, class Std>
    requires(std::is_same_v<Ours, Path> && std::is_same_v<Std, std::filesystem::path>)
bool operator==(const Ours& a, const Std& b) {
    return a.compare(Path::from_native(b.native())) == 0;
}
#endif

}  // namespace vetrolet
