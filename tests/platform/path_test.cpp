/*
 * Tests the path types, Path and BasicPath in PosixPath and WindowsPath styles, and the UTF-8 and
 * UTF-16 converters. The conversion tests cover each encoded length, every scalar value and
 * ill-formed input; there the strict forms give nullopt and the _replacing forms put in U+FFFD.
 * WindowsPath is checked against hand-written tables. Path, in the native style, is checked
 * against std::filesystem: both are described through the same accessors for every name in
 * native_names, and every pair is joined, related and compared. On non-Windows builds the last
 * tests convert and compare Path with std::filesystem::path.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

}  // namespace

// gtest finds this printer by argument-dependent lookup, so it sits in vetrolet outside the
// anonymous namespace; failing paths then print quoted.
template <PathStyle Style>
void PrintTo(const BasicPath<Style>& path, std::ostream* out) {
    *out << '"' << path.string() << '"';
}

namespace {

// --- UTF-8 and UTF-16 ---------------------------------------------------------------------------

TEST(Utf16, RoundTripsEveryLengthOfCharacter) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // Boundary values for each encoded length. Every case must convert both ways and pass
    // unchanged through both replacing forms.
    const Case cases[] = {
        {"", u""},
        {"gta3.img", u"gta3.img"},
        {"\x7F", u"\x7F"},
        {"Заменяет: Ёё", u"\u0417\u0430\u043C\u0435\u043D\u044F\u0435\u0442: \u0401\u0451"},
        {"\xDF\xBF", u"\u07FF"},                       // last of two bytes
        {"\xE0\xA0\x80", u"\u0800"},                   // first of three bytes
        {"\xE2\x82\xAC", u"\u20AC"},                   // euro sign
        {"\xEE\x80\x80\xEF\xBF\xBF", u"\uE000\uFFFF"}, // either side of the surrogates
        {"\xF0\x90\x80\x80", u"\xD800\xDC00"},         // first of four bytes
        {"\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},       // an emoji, then ASCII
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},         // U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8);
        EXPECT_EQ(utf8_to_utf16_replacing(c.utf8), c.utf16);
        EXPECT_EQ(replace_invalid_utf8(c.utf8), c.utf8);
    }
}

// Every scalar value, encoded here by the textbook rule, goes to UTF-16 and back unchanged, with
// one unit below U+10000 and a surrogate pair above.
TEST(Utf16, ConvertsEveryScalarValue) {
    std::string utf8;
    std::size_t expected_units = 0;
    // Surrogate code points are skipped because they are not scalar values. For U+20AC: 0xE0 |
    // 0x20AC >> 12 = 0xE2, 0x80 | (0x20AC >> 6 & 0x3F) = 0x82, 0x80 | (0x20AC & 0x3F) = 0xAC.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto put = [&](unsigned value) { utf8 += static_cast<char>(value); };
        if (c < 0x80) {
            put(static_cast<unsigned>(c));
        } else if (c < 0x800) {
            put(0xC0 | c >> 6), put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18), put(0x80 | (c >> 12 & 0x3F)), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
        }
        // In total 0x10000 - 0x800 = 63488 single units below U+10000 plus 2 × 1048576 for the
        // supplementary values, 2160640 units.
        expected_units += c < 0x10000 ? 1 : 2;
    }
    const std::optional<std::u16string> utf16 = utf8_to_utf16(utf8);
    ASSERT_TRUE(utf16.has_value());
    EXPECT_EQ(utf16->size(), expected_units);
    EXPECT_EQ(utf16_to_utf8(*utf16), utf8);
}

// The table shows the rule. An overlong, surrogate, out-of-range or impossible sequence gives one
// U+FFFD per byte. A cut-short sequence gives a single U+FFFD for its valid start, and the byte
// that cut it is decoded afresh. replace_invalid_utf8 must give the UTF-8 of the same result.
TEST(Utf16, RefusesOrReplacesIllFormedUtf8) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string replaced;
    };
    const char16_t r = u'\uFFFD';
    const Case cases[] = {
        {"stray continuation", "a\x80z", {u'a', r, u'z'}},
        {"overlong slash", "\xC0\xAF", {r, r}},
        {"overlong three bytes", "\xE0\x80\xAF", {r, r, r}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {r, r, r, r}},
        {"encoded surrogate", "\xED\xA0\x80", {r, r, r}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {r, r, r, r}},
        {"never a lead byte", "\xF5\xFF", {r, r}},
        {"cut two bytes at the end", "\xD0", {r}},
        {"cut four bytes before ASCII", "\xF0\x9F\x98!", {r, u'!'}},
        {"cut three bytes before a good one", "\xE2\x82\xD0\xAF", {r, u'\u042F'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(utf8_to_utf16(c.utf8).has_value());
        EXPECT_EQ(utf8_to_utf16_replacing(c.utf8), c.replaced);
        EXPECT_EQ(replace_invalid_utf8(c.utf8), utf16_to_utf8(c.replaced));
    }
}

// Each lone or out-of-order surrogate becomes one replacement character. In the last case the
// first high surrogate is lone, and the second pairs with the low one.
TEST(Utf16, RefusesOrReplacesLoneSurrogates) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string replaced;
    };
    const Case cases[] = {
        {"high at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"high before a letter", u"\xD83Dx", "\xEF\xBF\xBDx"},
        {"low alone", u"\xDE00", "\xEF\xBF\xBD"},
        {"pair the wrong way round", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two highs, then a low", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(utf16_to_utf8(c.utf16).has_value());
        EXPECT_EQ(utf16_to_utf8_replacing(c.utf16), c.replaced);
    }
}

// --- Making names and reading them back ------------------------------------------------------------

TEST(Path, MakesNamesFromWindows1251AndKeepsUtf8) {
    const std::string cp1251 = "\xC8\xE3\xF0\xFB\\gta3.img";  // "Игры\gta3.img"
    EXPECT_EQ(WindowsPath::from_cp1251(cp1251).utf8(), "Игры\\gta3.img");
    EXPECT_EQ(WindowsPath::from_cp1251(cp1251).filename().string(), "gta3.img");
    // PosixPath treats the backslash as an ordinary byte, so the whole name is one filename.
    EXPECT_EQ(PosixPath::from_cp1251(cp1251).filename().string(), "Игры\\gta3.img");
    EXPECT_EQ(Path::from_utf8("мир").utf8(), "мир");
    EXPECT_EQ(Path::from_native(Path("a/мир").native()), Path("a/мир"));
#ifdef _WIN32
    EXPECT_EQ(Path("C:/Игры/\xF0\x9F\x98\x80").native(), L"C:\\\u0418\u0433\u0440\u044B\\\xD83D\xDE00");
    // A lone high surrogate coming back from a native name becomes the replacement character.
    EXPECT_EQ(Path::from_native(L"C:/\u0418\xD83D").utf8(), "C:\\И\xEF\xBF\xBD");
#else
    EXPECT_EQ(Path("a/мир").native(), "a/мир");
#endif
}

// A Linux name is bytes and stays as given; a Windows name becomes UTF-16, so it is made
// well-formed, and its separators become backslashes.
TEST(Path, WindowsNamesAreWellFormedAndUseBackslashes) {
    EXPECT_EQ(PosixPath("a/\xFF.txt").utf8(), "a/\xFF.txt");
    EXPECT_EQ(WindowsPath("a/\xFF.txt").utf8(), "a\\\xEF\xBF\xBD.txt");
    EXPECT_EQ(WindowsPath("//server/share\\x/").string(), "\\\\server\\share\\x\\");
}

// --- The Windows rules, spelled out -----------------------------------------------------------------

TEST(WindowsPath, SplitsDrivesServersAndFolders) {
    struct Case {
        std::string name;
        std::string root_name;
        bool root_directory;
        std::string relative;
        std::string parent;
        std::string filename;
        bool absolute;
        std::string normal;
    };
    // Each row gives the name and its expected root name, root directory, relative and parent
    // paths, filename, absoluteness and normal form. \x has a root directory but no drive, so it
    // is not absolute. C: alone is relative to that drive. 1: is not read as a drive.
    const Case cases[] = {
        {"C:\\Games\\GTA SA\\models\\gta3.img", "C:", true, "Games\\GTA SA\\models\\gta3.img",
         "C:\\Games\\GTA SA\\models", "gta3.img", true, "C:\\Games\\GTA SA\\models\\gta3.img"},
        {"c:/Games//x/../data/./", "c:", true, "Games\\\\x\\..\\data\\.\\", "c:\\Games\\\\x\\..\\data\\.", "", true,
         "c:\\Games\\data\\"},
        {"C:", "C:", false, "", "C:", "", false, "C:"},
        {"C:\\", "C:", true, "", "C:\\", "", true, "C:\\"},
        {"C:\\..\\x", "C:", true, "..\\x", "C:\\..", "x", true, "C:\\x"},
        {"C:x\\..\\y", "C:", false, "x\\..\\y", "C:x\\..", "y", false, "C:y"},
        {"C:..", "C:", false, "..", "C:", "..", false, "C:.."},
        {"\\\\server\\share\\x", "\\\\server", true, "share\\x", "\\\\server\\share", "x", true,
         "\\\\server\\share\\x"},
        {"//server/share/../x", "\\\\server", true, "share\\..\\x", "\\\\server\\share\\..", "x", true,
         "\\\\server\\x"},
        {"\\\\server", "\\\\server", false, "", "\\\\server", "", false, "\\\\server"},
        {"\\x", "", true, "x", "\\", "x", false, "\\x"},
        {"\\\\\\x", "", true, "x", "\\", "x", false, "\\x"},
        {"1:\\x", "", false, "1:\\x", "1:", "x", false, "1:\\x"},
        {"Игры\\GTA\\", "", false, "Игры\\GTA\\", "Игры\\GTA", "", false, "Игры\\GTA\\"},
        {"a/b\\..\\..\\..", "", false, "a\\b\\..\\..\\..", "a\\b\\..\\..", "..", false, ".."},
        {"", "", false, "", "", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowsPath path(c.name);
        EXPECT_EQ(path.root_name().string(), c.root_name);
        EXPECT_EQ(path.has_root_directory(), c.root_directory);
        EXPECT_EQ(path.root_directory().string(), c.root_directory ? "\\" : "");
        EXPECT_EQ(path.relative_path().string(), c.relative);
        EXPECT_EQ(path.parent_path().string(), c.parent);
        EXPECT_EQ(path.filename().string(), c.filename);
        EXPECT_EQ(path.is_absolute(), c.absolute);
        EXPECT_EQ(path.lexically_normal().string(), c.normal);
    }
}

TEST(WindowsPath, JoinsAsWindowsDoes) {
    struct Case {
        std::string left;
        std::string right;
        std::string joined;
    };
    const Case cases[] = {
        {"C:\\Games", "GTA SA", "C:\\Games\\GTA SA"},
        {"C:\\Games\\", "GTA SA", "C:\\Games\\GTA SA"},
        {"C:", "Games", "C:Games"},              // relative to the drive's current folder
        {"C:\\Games", "D:x", "D:x"},             // another drive replaces
        {"C:\\Games", "C:x", "C:\\Games\\x"},    // the same drive continues
        {"C:\\Games", "\\x", "C:\\x"},           // the root of the same drive
        {"Games", "C:\\x", "C:\\x"},             // an absolute name replaces
        {"\\\\server", "share", "\\\\server\\share"},
        {"", "x/y", "x\\y"},
        {"x", "", "x\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left + " / " + c.right);
        EXPECT_EQ((WindowsPath(c.left) / WindowsPath(c.right)).string(), c.joined);
    }
}

TEST(WindowsPath, FindsRelativeNamesOnTheSameRootOnly) {
    struct Case {
        std::string path;
        std::string base;
        std::string relative;
    };
    const Case cases[] = {
        {"C:\\Games\\GTA SA\\models", "C:\\Games", "GTA SA\\models"},
        {"C:\\Games", "C:\\Games\\GTA SA\\models", "..\\.."},
        {"C:/Games/x", "C:\\Games\\y\\", "..\\x"},
        {"C:\\Games", "c:\\Games", ""},        // drive letters are compared as written
        {"C:\\Games", "D:\\Games", ""},
        {"C:\\Games", "\\Games", ""},
        {"a\\C:b", "a", ""},                   // would become a drive
        {"\\\\server\\share\\x", "\\\\server\\share", "x"},
        {"C:\\Games", "C:\\Games\\.", "."},
    };
    // Apart from the rows noted, a result is given only when both names share the same root name
    // and root directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " from " + c.base);
        EXPECT_EQ(WindowsPath(c.path).lexically_relative(WindowsPath(c.base)).string(), c.relative);
    }
}

// Equality and order go element by element. Repeated separators collapse, letter case counts, and
// a trailing separator adds an empty last element, as the iteration below shows.
TEST(WindowsPath, ComparesByElementsWithTheCaseKept) {
    EXPECT_EQ(WindowsPath("C:\\Games\\x"), WindowsPath("C:/Games//x"));
    EXPECT_NE(WindowsPath("C:\\Games"), WindowsPath("C:\\GAMES"));
    EXPECT_NE(WindowsPath("C:\\Games"), WindowsPath("C:\\Games\\"));
    EXPECT_LT(WindowsPath("Games"), WindowsPath("C:Games"));
    EXPECT_LT(WindowsPath("C:Games"), WindowsPath("C:\\Games"));
    EXPECT_LT(WindowsPath("C:\\a\\b"), WindowsPath("C:\\a-b"));  // by elements, not by text

    std::vector<std::string> elements;
    const WindowsPath path("c:/Games//x/");
    for (const WindowsPath& element : path) elements.push_back(element.string());
    EXPECT_EQ(elements, (std::vector<std::string>{"c:", "\\", "Games", "x", ""}));
    // The server name, its root directory and the share make three elements.
    const WindowsPath share("\\\\server\\share");
    EXPECT_EQ(std::distance(share.begin(), share.end()), 3);
}

// --- The system's own rules, checked against its std::filesystem ---------------------------------

// Names that exercise every rule: roots, repeated and trailing separators, dots, extensions,
// and bytes that are separators elsewhere. Servers ("\\server\share") are left to the table
// above: the libstdc++ of GCC 12 takes "\\server" for a root directory and a folder, "1:" for a
// drive, and finds a relative name across a filename that reads as a drive ("a\C:b").
#ifdef _WIN32
const char* const native_names[] = {
    "", "C:", "C:\\", "C:/", "C:x", "c:\\x\\", "C:\\Games\\GTA SA\\models\\gta3.img", "D:\\Games",
    "\\x", "/x/y", "\\\\\\x", "x\\..\\..", "C:..", "C:\\..\\x", "C:\\a\\b\\..\\..\\..", "a/b\\c.d", ".",
    "..", "a\\.\\b\\", "a", "a\\b", "a\\c", "file.tar.gz", ".profile",
};
#else
// Among the names are a backslash name and a drive-like name, which are plain filenames on Linux.
const char* const native_names[] = {
    "", "/", "///a", "a", "a/", "a/b", "/a/b/", "a//b", ".", "..", "...", "./", "../", "./a",
    "a/.", "a/..", "a/../", "a/../..", "../a", "/..", "/../a", "a/./b/", "foo/./bar/..", "a/b/../../..",
    "/a/b/c/../../d", ".profile", "file.tar.gz", "dir.d/file", "a/b.", "..a", "data\\vehicles.ide",
    "C:\\Games", "Игры/gta3.IMG", "/home/user/.wine/drive_c/Games/GTA SA/", "a/b/c", "a/c", "/a",
};
#endif

// make_preferred turns separators into the native one, so std::filesystem's text can be compared
// with Path's.
fs::path std_path(const char* name) {
    return fs::path(name).make_preferred();
}

std::string show(const Path& path) {
    return path.string();
}

// make_preferred leaves the root directory as it was written.
std::string show(const fs::path& path) {
    std::string text = path.string();
    if (fs::path::preferred_separator == '\\') std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// One line built from every accessor, flag and element, so a mismatch shows the whole split side
// by side; show picks the overload for Path or for std::filesystem::path.
template <typename AnyPath>
std::string describe(const AnyPath& path) {
    std::string text;
    const auto add = [&](const char* what, const AnyPath& value) { text += std::string(what) + "=[" + show(value) + "] "; };
    const auto flag = [&](const char* what, bool value) { text += std::string(what) + (value ? "+ " : "- "); };
    add("root_name", path.root_name());
    add("root_directory", path.root_directory());
    add("root_path", path.root_path());
    add("relative", path.relative_path());
    add("parent", path.parent_path());
    add("filename", path.filename());
    add("stem", path.stem());
    add("extension", path.extension());
    add("normal", path.lexically_normal());
    flag("absolute", path.is_absolute());
    flag("has_parent", path.has_parent_path());
    flag("has_filename", path.has_filename());
    flag("has_extension", path.has_extension());
    text += "elements:";
    for (const auto& element : path) text += " [" + show(element) + "]";
    return text;
}

TEST(Path, SplitsAsStdFilesystemDoes) {
    for (const char* name : native_names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(describe(Path(name)), describe(std_path(name)));
    }
}

// compare promises only a sign, so values become -1, 0 or 1: -7 gives 0 - 1 = -1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Every ordered pair of native names, so joins with absolute, empty and dotted operands are all
// covered.
TEST(Path, JoinsRelatesAndComparesAsStdFilesystemDoes) {
    for (const char* left : native_names) {
        for (const char* right : native_names) {
            SCOPED_TRACE(std::string(left) + " with " + right);
            const Path a(left);
            const Path b(right);
            EXPECT_EQ(show(a / b), show(std_path(left) / std_path(right)));
            EXPECT_EQ(show(a.lexically_relative(b)), show(std_path(left).lexically_relative(std_path(right))));
            EXPECT_EQ(sign(a.compare(b)), sign(std_path(left).compare(std_path(right))));
            EXPECT_EQ(a == b, std_path(left) == std_path(right));
            EXPECT_EQ(a < b, std_path(left) < std_path(right));
        }
    }
}

// libstdc++ keeps a name made of separators only as it is; the rule is one separator.
TEST(PosixPath, NormalisesRepeatedSeparators) {
    EXPECT_EQ(PosixPath("//").lexically_normal(), PosixPath("/"));
    EXPECT_EQ(PosixPath("//a//b").lexically_normal().string(), "/a/b");
    EXPECT_EQ(PosixPath("//"), PosixPath("/"));
}

TEST(PosixPath, JoinsAndComparesWithUtf8Text) {
    EXPECT_EQ(PosixPath("a") / "Игры" / "gta3.img", PosixPath("a/Игры/gta3.img"));
    PosixPath path("/a");
    path /= "b/";
    // /a joined with b/ gives /a/b/. That equals /a//b/ by elements, while /a/b lacks the trailing
    // empty element.
    EXPECT_EQ(path, "/a//b/");
    EXPECT_NE(path, "/a/b");
    EXPECT_TRUE(".." == PosixPath("x/..").filename());
    // A WindowsPath compares with plain text, where the forward slash is read as a separator.
    EXPECT_TRUE(WindowsPath("C:/x") == "C:\\x");
}

TEST(PosixPath, JoinsWithItself) {
    PosixPath path("a/b");
    // The right side is the path itself, and the result must be a/b/a/b, not a doubled or cut
    // copy.
    path /= path;
    EXPECT_EQ(path.string(), "a/b/a/b");
    EXPECT_EQ(path.parent_path(), PosixPath("a/b/a"));
}

}  // namespace
}  // namespace vetrolet

#ifndef _WIN32
namespace vetrolet::test {
namespace {

// While the engine moves onto Path, Linux names pass between it and std::filesystem unchanged.
TEST(PathInterop, ALinuxNamePassesToAndFromStdFilesystemByteForByte) {
    // The bytes 0xff 0xfe are not UTF-8, yet they must pass both ways unchanged.
    for (const char* name : {"", "/", "a/b", "/игра/Vetrolet/journal", "a//b/", "\xff\xfe"}) {
        const std::filesystem::path std_name(name);
        const Path ours = std_name;
        EXPECT_EQ(ours.utf8(), name);
        const std::filesystem::path back = ours;
        EXPECT_EQ(back.native(), name);
    }
    // Only a std::filesystem::path converts implicitly; text still needs its explicit constructor.
    static_assert(!std::is_convertible_v<std::string, Path>);
    static_assert(std::is_convertible_v<std::filesystem::path, Path>);
}

}  // namespace
}  // namespace vetrolet::test
#endif

#ifndef _WIN32
namespace vetrolet::test {
namespace {

// Comparison works from either side and goes by elements, so a//b equals a/b.
TEST(PathInterop, APathComparesWithAStdFilesystemPathElementByElement) {
    EXPECT_TRUE(Path("a//b") == std::filesystem::path("a/b"));
    EXPECT_TRUE(std::filesystem::path("/x/y") == Path("/x/y"));
    EXPECT_FALSE(Path("/x/y") == std::filesystem::path("/x/z"));
    EXPECT_TRUE(Path("/x/y") != std::filesystem::path("/x/z"));
}

}  // namespace
}  // namespace vetrolet::test
#endif
