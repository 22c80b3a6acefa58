/*
 * Drives the pack tool through its inspect, extract and build commands and checks the results
 * against packages written byte by byte. RandomPackage turns a seed into both the raw bytes of a
 * package and the JSON that inspect should print for it, and write_installer puts those bytes
 * after kOffset zero bytes, which is where the tool reads a package. Round-trip tests run inspect,
 * then extract, then build with the original as stub, and require the rebuilt file to equal the
 * original byte for byte. Other tests feed in bad or limit-filling manifests and check that each
 * refusal is one stderr line naming its field, and that nothing is written.
 */
#include "platform/cp1251.h"
#include "support/raw_bytes.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <set>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::RawBytes;

// Where a package starts in an installer file. write_installer pads with this many zero bytes, and
// toolbar blob offsets in the expected JSON are counted from the file's start, so they add it.
constexpr std::uint64_t kOffset = 0x173600;

// Runs the built tool with these arguments and returns its exit status, stdout and stderr.
test::ToolResult pack(const std::vector<std::string>& args) { return test::run_tool(VETROLET_PACK, args); }

// A random package that the format allows, written by hand, with the JSON that inspect must
// give for it. Texts mix Russian letters, every other byte but zero, and the choices the format
// leaves open: paths with or without a counted zero, empty edit texts with a count of 0 or 1.
class RandomPackage {
public:
    // The generator is a seeded mt19937, so a seed gives the same package on every run, and a seed
    // named by SCOPED_TRACE can be replayed.
    explicit RandomPackage(unsigned seed) : rng_(seed) {}

    // The length is drawn from 0 to max inclusive. One byte in four comes from 0xC0..0xFF and the
    // rest from 1..0xFF, so a text never holds a zero, and text_of can treat the first zero as its
    // end.
    std::string text(std::size_t max) {
        std::string s;
        const std::size_t n = pick(0, max);
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(pick(0, 3) == 0 ? pick(0xC0, 0xFF) : pick(1, 0xFF));
        return s;
    }
    // One time in five this returns nothing; otherwise it returns up to max_with_zero-1 bytes and
    // a zero. An empty text is therefore stored either as no bytes or as a lone zero. For 1000 the
    // longest form is 999 bytes plus the zero.
    std::string stored_text(std::size_t max_with_zero) {
        if (pick(0, 4) == 0) return {};
        return text(max_with_zero - 1) + '\0';
    }
    // Half of the paths carry a trailing zero, the other form the format allows. text_of strips
    // that zero for the expected JSON, so both forms must inspect alike.
    std::string path() {
        std::string p = "dir" + std::to_string(pick(0, 9)) + "\\file" + std::to_string(pick(0, 99)) + ".dat";
        if (pick(0, 1) != 0) p += '\0';
        return p;
    }
    // Half of the payloads are empty, so zero sizes are covered; the rest hold up to 300 bytes.
    std::string data() { return text(pick(0, 1) == 0 ? 0 : 300); }
    // Both ends are inclusive: pick(0, 1) yields 0 or 1.
    std::size_t pick(std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_); }

    // Writes the bytes in package order while filling the expected JSON, so the two are made
    // together: the header texts, the description, the mode, seven counts, each section in the
    // order of the counts, then two toolbar blobs. Texts pass through cp1251_to_utf8 because
    // inspect prints UTF-8.
    std::pair<std::string, json> make() {
        RawBytes b;
        json j;
        // Each fixed-width text is drawn at most width-1 bytes long, one short of its field. For
        // example, mod_name at width 255 gets up to 254 bytes, the same limit the build tests
        // below hold to.
        const auto texts = [&](const char* key, std::size_t width) {
            const std::string t = text(width - 1);
            j[key] = cp1251_to_utf8(t);
            b.fixed(t, width);
        };
        texts("mod_name", 255);
        const std::string description = text(255);
        // The count is the length plus one for the trailing zero. A 10-byte description writes 11,
        // then the 10 bytes, then 0; the longest, 255 bytes, writes 256.
        b.u16(static_cast<unsigned>(description.size() + 1)).raw(description).u8(0);
        j["description"] = cp1251_to_utf8(description);
        texts("vehicle_name", 24);
        texts("author", 100);
        texts("email", 100);
        texts("site", 255);
        texts("converter", 100);
        texts("uploader", 100);
        // Only 1 and 2 are generated; BuildRefusesWhatThePackageCannotHoldNamingTheField shows
        // that 3 is refused.
        const unsigned mode = static_cast<unsigned>(pick(1, 2));
        j["package_mode"] = mode;
        // The counts are, in order, screenshots, entries, entry_removals, files, file_removals,
        // edit_files and data_lines, matching the loops below. Each can be 0, so empty sections
        // are covered too.
        const std::size_t counts[7] = {pick(0, 2), pick(0, 3), pick(0, 2), pick(0, 3), pick(0, 2), pick(0, 2), pick(0, 4)};
        b.u8(mode);
        for (std::size_t c : counts) b.u16(static_cast<unsigned>(c));
        for (std::size_t i = 0; i < counts[0]; ++i) {
            // The extension alternates jpg and png and is written into a 4-byte field, ahead of
            // its size and data.
            const std::string ext = i % 2 ? "png" : "jpg", d = data();
            b.fixed(ext, 4).u32(static_cast<std::uint32_t>(d.size())).raw(d);
            j["screenshots"].push_back({{"extension", ext}, {"size", d.size()}});
        }
        for (std::size_t i = 0; i < counts[1]; ++i) {
            const std::string p = path(), name = text(23), d = data();
            // An entry puts the payload size before the 24-byte name and the payload bytes after
            // it, so this order differs from the order of the JSON keys.
            b.counted(p).u32(static_cast<std::uint32_t>(d.size())).fixed(name, 24).raw(d);
            j["entries"].push_back({{"archive_path", text_of(p)}, {"entry_name", cp1251_to_utf8(name)}, {"size", d.size()}});
        }
        for (std::size_t i = 0; i < counts[2]; ++i) {
            const std::string p = path(), name = text(23);
            b.counted(p).fixed(name, 24);
            j["entry_removals"].push_back({{"archive_path", text_of(p)}, {"entry_name", cp1251_to_utf8(name)}});
        }
        for (std::size_t i = 0; i < counts[3]; ++i) {
            const std::string p = path(), d = data();
            // The mark is the raw byte for remove_on_uninstall and is expected back as the same
            // number.
            const unsigned mark = static_cast<unsigned>(pick(0, 2));
            b.counted(p).u32(static_cast<std::uint32_t>(d.size())).raw(d).u8(mark);
            j["files"].push_back({{"path", text_of(p)}, {"size", d.size()}, {"remove_on_uninstall", mark}});
        }
        for (std::size_t i = 0; i < counts[4]; ++i) {
            const std::string p = path();
            b.counted(p);
            j["file_removals"].push_back({{"path", text_of(p)}});
        }
        for (std::size_t i = 0; i < counts[5]; ++i) {
            const std::string p = path();
            const std::size_t edits = pick(0, 3);
            b.counted(p).u16(static_cast<unsigned>(edits));
            json list = json::array();
            for (std::size_t k = 0; k < edits; ++k) {
                // Kind and action are expected back from inspect as plain numbers, even though
                // manifests may also name them, as the "Replace" action below does.
                const unsigned kind = static_cast<unsigned>(pick(0, 3)), action = static_cast<unsigned>(pick(0, 4));
                const std::string match = stored_text(1000), replacement = stored_text(1000);
                b.u16(kind).u16(action).counted(match).counted(replacement);
                list.push_back({{"match_kind", kind}, {"action", action},
                                {"match_text", cp1251_to_utf8(text_of(match))},
                                {"new_text", cp1251_to_utf8(text_of(replacement))}});
            }
            j["edit_files"].push_back({{"path", text_of(p)}, {"edits", list}});
        }
        for (std::size_t i = 0; i < counts[6]; ++i) {
            const unsigned kind = static_cast<unsigned>(pick(0, 3));
            const std::string line = stored_text(255);
            b.u8(kind).counted(line);
            j["data_lines"].push_back({{"kind", kind}, {"text", cp1251_to_utf8(text_of(line))}});
        }
        // Each of the two blobs' offset is absolute in the installer: kOffset plus the bytes
        // written so far. It points at the blob's u32 size. With 1000 package bytes before it, the
        // offset is kOffset + 1000.
        for (int i = 0; i < 2; ++i) {
            const std::uint64_t at = kOffset + b.size();
            const std::string d = data();
            b.u32(static_cast<std::uint32_t>(d.size())).raw(d);
            j["toolbar_blobs"].push_back({{"offset", at}, {"size", d.size()}});
        }
        // A section whose count was 0 never received a push_back and so has no key yet; inspect is
        // expected to print it as an empty array.
        for (const char* key : {"screenshots", "entries", "entry_removals", "files", "file_removals", "edit_files",
                                "data_lines"}) {
            if (!j.contains(key)) j[key] = json::array();
        }
        return {b.str(), j};
    }

private:
    // Cuts at the first zero; with no zero, find gives npos and substr keeps the whole string.
    static std::string text_of(const std::string& s) { return s.substr(0, s.find('\0')); }
    std::mt19937 rng_;
};

// The zero padding stands where an installer's program would be, so the package begins at kOffset.
fs::path write_installer(const fs::path& path, std::string_view package) {
    test::write_file(path, std::string(kOffset, '\0') + std::string(package));
    return path;
}

TEST(PackTool, InspectsHandWrittenPackagesAndRebuildsThemByteForByte) {
    test::TestFolder dir;
    // Each seed is a separate case and is named in any failure.
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto [bytes, expected] = RandomPackage(seed).make();
        const fs::path original = write_installer(dir / "original.exe", bytes);

        const test::ToolResult inspect = pack({"inspect", original, "--json"});
        ASSERT_EQ(inspect.status, 0) << inspect.err;
        const json seen = json::parse(inspect.out);
        // Only the keys in expected are compared, so extra keys that inspect prints do not fail
        // the test.
        for (const auto& [key, value] : expected.items()) EXPECT_EQ(seen.at(key), value) << key;

        // Each seed extracts into an empty folder, with nothing left over from the seed before.
        fs::remove_all(dir / "extracted");
        ASSERT_EQ(pack({"extract", original, dir / "extracted"}).status, 0);
        const test::ToolResult build =
            pack({"build", dir / "extracted/manifest.json", "-o", dir / "rebuilt.exe", "--stub", original});
        ASSERT_EQ(build.status, 0) << build.err;
        EXPECT_TRUE(test::read_file(dir / "rebuilt.exe") == test::read_file(original));
    }
}

TEST(PackTool, BuildsTheExampleMod) {
    test::TestFolder dir;
    // Without --stub, build supplies its own leading bytes, and its output must be executable by
    // its owner.
    const test::ToolResult build = pack({"build", VETROLET_EXAMPLES "/manifest.json", "-o", dir / "mod.exe"});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_NE(fs::status(dir / "mod.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
    const test::ToolResult inspect = pack({"inspect", dir / "mod.exe", "--json"});
    ASSERT_EQ(inspect.status, 0) << inspect.err;
    const json seen = json::parse(inspect.out);
    EXPECT_EQ(seen["vehicle_name"], "Admiral");
    EXPECT_EQ(seen["screenshots"].size(), 2u);
    EXPECT_EQ(seen["data_lines"].size(), 4u);
    // The expected description begins with Russian text, checking that inspect converts it from
    // Windows-1251 to UTF-8.
    EXPECT_TRUE(seen["description"].get<std::string>().starts_with("Полностью новая"));
}

TEST(PackTool, AnswersItsVersionAndHelp) {
    // A folder of its own: an earlier test may have left TMPDIR in one now gone.
    test::TestFolder dir;
    const test::ToolResult version = pack({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version text is fixed at compile time by VETROLET_VERSION.
    EXPECT_EQ(version.out, "vetrolet-pack " VETROLET_VERSION "\n");
    const test::ToolResult help = pack({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("vetrolet-pack --help | --version"), std::string::npos) << help.out;
}

TEST(PackTool, RefusesBadInputWithOneLine) {
    test::TestFolder dir;
    const auto [bytes, expected] = RandomPackage(3).make();
    // Dropping the last byte makes the package end early, which inspect and extract must both
    // refuse.
    write_installer(dir / "cut.exe", std::string_view(bytes).substr(0, bytes.size() - 1));
    test::write_file(dir / "bad/payload.bin", "x");
    // These characters have no Windows-1251 form.
    test::write_file(dir / "bad/no-cp1251.json", R"({"mod_name": "漢字"})");
    test::write_file(dir / "bad/escape.json",
                     R"({"mod_name": "m", "screenshots": [{"extension": "jpg", "file": "../cut.exe"}]})");
    test::write_file(dir / "bad/long-line.json",
                     R"({"mod_name": "m", "data_lines": [{"kind": 1, "text": ")" + std::string(255, 'x') + R"("}]})");
    test::write_file(dir / "bad/not-json.json", "{");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"inspect", dir / "cut.exe"}, "offset"},
        {{"inspect", dir / "missing.exe"}, "cannot open"},
        {{"extract", dir / "cut.exe", dir / "out"}, "offset"},
        {{"build", dir / "bad/no-cp1251.json", "-o", dir / "x.exe"}, "Windows-1251"},
        {{"build", dir / "bad/escape.json", "-o", dir / "x.exe"}, "manifest's folder"},
        {{"build", dir / "bad/long-line.json", "-o", dir / "x.exe"}, "at most 254"},
        {{"build", dir / "bad/not-json.json", "-o", dir / "x.exe"}, "not valid JSON"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const Case& c : cases) {
        const test::ToolResult r = pack(c.args);
        EXPECT_NE(r.status, 0) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Every error must fit on a single line of stderr.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // A refused build leaves neither its output nor a .part file behind.
    EXPECT_FALSE(fs::exists(dir / "x.exe"));
    EXPECT_FALSE(fs::exists(dir / "x.exe.part"));
}

// Every manifest field that the package cannot hold, or that the reader would refuse, is refused
// by build in one line that names the field, and nothing is written.
TEST(PackTool, BuildRefusesWhatThePackageCannotHoldNamingTheField) {
    test::TestFolder dir;
    test::write_file(dir / "m/payload.bin", "x");
    fs::create_directories(dir / "m/folder");
    // The stub is only kOffset zero bytes, passed with --stub.
    test::write_file(dir / "stub", std::string(kOffset, '\0'));
    const auto entry = [](const std::string& path) {
        return R"({"mod_name": "m", "entries": [{"archive_path": ")" + path +
               R"(", "entry_name": "a.dff", "file": "payload.bin"}]})";
    };
    // The first data line is valid, so the bad one is at index 1, and the message must give that
    // index.
    const auto line = [](const std::string& kind, const std::string& text) {
        return R"({"mod_name": "m", "data_lines": [{"kind": 1, "text": "a"}, {"kind": )" + kind + R"(, "text": ")" +
               text + R"("}]})";
    };
    const auto edit = [](const std::string& kind, const std::string& match) {
        return R"({"mod_name": "m", "edit_files": [{"path": "data\\gta.dat", "edits": [{"match_kind": )" + kind +
               R"(, "action": "Replace", "match_text": ")" + match + R"(", "new_text": null}]}]})";
    };
    const std::string x254(254, 'x');
    struct Case {
        std::string manifest;
        const char* field;
    };
    // The cases probe each limit by one step: 1e400 and -1e400 overflow a double,
    // 18446744073709551616 is 2^64, "Admiral Admiral Admiral!" is 24 characters against 23, the
    // 24-letter entry_name is one over, 255 and 256 x's exceed 254 and 255, and 1000 y's exceed
    // 999.
    const Case cases[] = {
        // Paths the reader refuses.
        {entry(R"(..\\models\\gta3.img)"), "entries[0].archive_path"},
        {entry(R"(models\\..\\..\\gta3.img)"), "entries[0].archive_path"},
        {entry(R"(C:\\gta3.img)"), "entries[0].archive_path"},
        {entry(R"(\\models\\gta3.img)"), "entries[0].archive_path"},
        {entry(R"(models\u0000\\gta3.img)"), "entries[0].archive_path"},
        {R"({"mod_name": "m", "entry_removals": [{"archive_path": "/etc/x", "entry_name": "a"}]})",
         "entry_removals[0].archive_path"},
        {R"({"mod_name": "m", "files": [{"path": "data/../../x", "file": "payload.bin"}]})", "files[0].path"},
        {R"({"mod_name": "m", "file_removals": [{"path": "d:x"}]})", "file_removals[0].path"},
        {R"({"mod_name": "m", "edit_files": [{"path": "..", "edits": []}]})", "edit_files[0].path"},
        // Numbers out of their field's range.
        {line("1e400", "a"), "data_lines[1].kind"},
        {line("-1", "a"), "data_lines[1].kind"},
        {line("1.5", "a"), "data_lines[1].kind"},
        {line("256", "a"), "data_lines[1].kind"},
        {line("18446744073709551616", "a"), "data_lines[1].kind"},
        {R"({"mod_name": "m", "package_mode": 3})", "package_mode"},
        {R"({"mod_name": "m", "package_mode": -1e400})", "package_mode"},
        {R"({"mod_name": "m", "files": [{"path": "a", "file": "payload.bin", "remove_on_uninstall": 300}]})",
         "files[0].remove_on_uninstall"},
        {edit("65536", "a"), "edit_files[0].edits[0].match_kind"},
        {edit("\"Suffix\"", "a"), "edit_files[0].edits[0].match_kind"},
        // Texts too long for their field.
        {R"({"mod_name": ")" + x254 + R"(x"})", "mod_name"},
        {R"({"mod_name": "m", "description": ")" + x254 + R"(xx"})", "description"},
        {R"({"mod_name": "m", "vehicle_name": "Admiral Admiral Admiral!"})", "vehicle_name"},
        {R"({"mod_name": "m", "site": ")" + x254 + R"(x"})", "site"},
        {R"({"mod_name": "m", "screenshots": [{"extension": "jpeg", "file": "payload.bin"}]})",
         "screenshots[0].extension"},
        {R"({"mod_name": "m", "entry_removals": [{"archive_path": "a", "entry_name": "abcdefghijklmnopqrstuvwx"}]})",
         "entry_removals[0].entry_name"},
        {edit("0", std::string(1000, 'y')), "edit_files[0].edits[0].match_text"},
        {line("1", std::string(255, 'z')), "data_lines[1].text"},
        // A field that holds a zero, and a payload that is no file.
        {R"({"mod_name": "m\u0000n"})", "mod_name"},
        {R"({"mod_name": "m", "toolbar_blobs": [{"file": "folder"}]})", "toolbar_blobs[0].file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest.substr(0, 160));
        test::write_file(dir / "m/manifest.json", c.manifest);
        const test::ToolResult r = pack({"build", dir / "m/manifest.json", "-o", dir / "x.exe", "--stub", dir / "stub"});
        EXPECT_NE(r.status, 0);
        // The message must name the manifest file and then the field path, both followed by ": ".
        EXPECT_NE(r.err.find(std::string("manifest.json: ") + c.field + ": "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "x.exe"));
    }
}

// The longest texts each field holds, and paths of the reader's own allowed forms, build a
// package that the reader takes.
TEST(PackTool, BuildTakesFieldsFilledToTheirLimit) {
    test::TestFolder dir;
    test::write_file(dir / "m/payload.bin", "x");
    const std::string manifest = R"({"mod_name": ")" + std::string(254, 'm') + R"(", "description": ")" +
                                 std::string(255, 'd') + R"(", "vehicle_name": ")" + std::string(23, 'v') +
                                 R"(", "package_mode": 2, "screenshots": [{"extension": "jpg", "file": "payload.bin"}],
        "entries": [{"archive_path": "models\\gta3.img\u0000", "entry_name": ")" + std::string(23, 'e') +
                                 R"(", "file": "payload.bin"}],
        "files": [{"path": "data\\..x\\a..", "file": "payload.bin", "remove_on_uninstall": 255}],
        "edit_files": [{"path": "data/gta.dat", "edits": [{"match_kind": 65535, "action": 3, "match_text": ")" +
                                 std::string(999, 't') + R"(", "new_text": null}]}],
        "data_lines": [{"kind": 255, "text": ")" + std::string(254, 'l') + R"("}]})";
    test::write_file(dir / "m/manifest.json", manifest);
    const test::ToolResult build = pack({"build", dir / "m/manifest.json", "-o", dir / "x.exe"});
    ASSERT_EQ(build.status, 0) << build.err;
    const test::ToolResult inspect = pack({"inspect", dir / "x.exe", "--json"});
    ASSERT_EQ(inspect.status, 0) << inspect.err;
    const json seen = json::parse(inspect.out);
    // The sizes are read back through inspect, which shows that nothing was cut to fit.
    EXPECT_EQ(seen["description"].get<std::string>().size(), 255u);
    EXPECT_EQ(seen["edit_files"][0]["edits"][0]["match_text"].get<std::string>().size(), 999u);
}

// A file path whose last part is longer than a file name may be: extract keeps the payload
// files' names short and apart, and the manifest builds the same package again.
TEST(PackTool, ExtractsLongFileNamesAndRebuildsByteForByte) {
    test::TestFolder dir;
    // With "data\\" and a digit added, each path's last part is 301 bytes, longer than a file name
    // may be.
    const std::string long_name(300, 'n');
    RawBytes b;
    b.header("Long names", "d", "Admiral", 1, 0, 0, 0, 2, 0, 0, 0);
    b.counted("data\\" + long_name + "1").u32(3).raw("one").u8(1);
    b.counted("data\\" + long_name + "2").u32(3).raw("two").u8(0);
    // These are two toolbar blobs of size 0, as in make's closing loop.
    b.u32(0).u32(0);
    const fs::path original = write_installer(dir / "original.exe", b.str());

    const test::ToolResult extract = pack({"extract", original, dir / "out"});
    ASSERT_EQ(extract.status, 0) << extract.err;
    std::set<std::string> names;
    for (const auto& f : fs::directory_iterator(dir / "out/files")) {
        // Extracted payload names must fit the 255-byte file name limit.
        EXPECT_LE(f.path().filename().string().size(), 255u);
        // The set gathers file contents, so both payloads must come out as separate files with
        // neither overwriting the other.
        names.insert(test::read_file(f.path()));
    }
    EXPECT_EQ(names, (std::set<std::string>{"one", "two"}));
    const test::ToolResult build = pack({"build", dir / "out/manifest.json", "-o", dir / "rebuilt.exe", "--stub", original});
    ASSERT_EQ(build.status, 0) << build.err;
    // The manifest that extract wrote must lead build back to the same bytes, its long paths
    // included.
    EXPECT_TRUE(test::read_file(dir / "rebuilt.exe") == test::read_file(original));
}

}  // namespace
}  // namespace vetrolet
