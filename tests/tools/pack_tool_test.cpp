#include "platform/cp1251.h"
#include "support/raw_bytes.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::RawBytes;

constexpr std::uint64_t kOffset = 0x173600;

test::ToolResult pack(const std::vector<std::string>& args) { return test::run_tool(VETROLET_PACK, args); }

// A random package that the format allows, written by hand, with the JSON that inspect must
// give for it. Texts mix Russian letters, every other byte but zero, and the choices the format
// leaves open: paths with or without a counted zero, empty edit texts with a count of 0 or 1.
class RandomPackage {
public:
    explicit RandomPackage(unsigned seed) : rng_(seed) {}

    std::string text(std::size_t max) {
        std::string s;
        const std::size_t n = pick(0, max);
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(pick(0, 3) == 0 ? pick(0xC0, 0xFF) : pick(1, 0xFF));
        return s;
    }
    std::string stored_text(std::size_t max_with_zero) {
        if (pick(0, 4) == 0) return {};
        return text(max_with_zero - 1) + '\0';
    }
    std::string path() {
        std::string p = "dir" + std::to_string(pick(0, 9)) + "\\file" + std::to_string(pick(0, 99)) + ".dat";
        if (pick(0, 1) != 0) p += '\0';
        return p;
    }
    std::string data() { return text(pick(0, 1) == 0 ? 0 : 300); }
    std::size_t pick(std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_); }

    std::pair<std::string, json> make() {
        RawBytes b;
        json j;
        const auto texts = [&](const char* key, std::size_t width) {
            const std::string t = text(width - 1);
            j[key] = cp1251_to_utf8(t);
            b.fixed(t, width);
        };
        texts("mod_name", 255);
        const std::string description = text(255);
        b.u16(static_cast<unsigned>(description.size() + 1)).raw(description).u8(0);
        j["description"] = cp1251_to_utf8(description);
        texts("vehicle_name", 24);
        texts("author", 100);
        texts("email", 100);
        texts("site", 255);
        texts("converter", 100);
        texts("uploader", 100);
        const unsigned mode = static_cast<unsigned>(pick(1, 2));
        j["package_mode"] = mode;
        const std::size_t counts[7] = {pick(0, 2), pick(0, 3), pick(0, 2), pick(0, 3), pick(0, 2), pick(0, 2), pick(0, 4)};
        b.u8(mode);
        for (std::size_t c : counts) b.u16(static_cast<unsigned>(c));
        for (std::size_t i = 0; i < counts[0]; ++i) {
            const std::string ext = i % 2 ? "png" : "jpg", d = data();
            b.fixed(ext, 4).u32(static_cast<std::uint32_t>(d.size())).raw(d);
            j["screenshots"].push_back({{"extension", ext}, {"size", d.size()}});
        }
        for (std::size_t i = 0; i < counts[1]; ++i) {
            const std::string p = path(), name = text(23), d = data();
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
        for (int i = 0; i < 2; ++i) {
            const std::uint64_t at = kOffset + b.size();
            const std::string d = data();
            b.u32(static_cast<std::uint32_t>(d.size())).raw(d);
            j["toolbar_blobs"].push_back({{"offset", at}, {"size", d.size()}});
        }
        for (const char* key : {"screenshots", "entries", "entry_removals", "files", "file_removals", "edit_files",
                                "data_lines"}) {
            if (!j.contains(key)) j[key] = json::array();
        }
        return {b.str(), j};
    }

private:
    static std::string text_of(const std::string& s) { return s.substr(0, s.find('\0')); }
    std::mt19937 rng_;
};

fs::path write_installer(const fs::path& path, std::string_view package) {
    test::write_file(path, std::string(kOffset, '\0') + std::string(package));
    return path;
}

TEST(PackTool, InspectsHandWrittenPackagesAndRebuildsThemByteForByte) {
    test::TestFolder dir;
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto [bytes, expected] = RandomPackage(seed).make();
        const fs::path original = write_installer(dir / "original.exe", bytes);

        const test::ToolResult inspect = pack({"inspect", original, "--json"});
        ASSERT_EQ(inspect.status, 0) << inspect.err;
        const json seen = json::parse(inspect.out);
        for (const auto& [key, value] : expected.items()) EXPECT_EQ(seen.at(key), value) << key;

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
    const test::ToolResult build = pack({"build", VETROLET_EXAMPLES "/manifest.json", "-o", dir / "mod.exe"});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_NE(fs::status(dir / "mod.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
    const test::ToolResult inspect = pack({"inspect", dir / "mod.exe", "--json"});
    ASSERT_EQ(inspect.status, 0) << inspect.err;
    const json seen = json::parse(inspect.out);
    EXPECT_EQ(seen["vehicle_name"], "Admiral");
    EXPECT_EQ(seen["screenshots"].size(), 2u);
    EXPECT_EQ(seen["data_lines"].size(), 4u);
    EXPECT_TRUE(seen["description"].get<std::string>().starts_with("Полностью новая"));
}

TEST(PackTool, RefusesBadInputWithOneLine) {
    test::TestFolder dir;
    const auto [bytes, expected] = RandomPackage(3).make();
    write_installer(dir / "cut.exe", std::string_view(bytes).substr(0, bytes.size() - 1));
    test::write_file(dir / "bad/payload.bin", "x");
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
        {{"build", dir / "bad/long-line.json", "-o", dir / "x.exe"}, "at most 255"},
        {{"build", dir / "bad/not-json.json", "-o", dir / "x.exe"}, "not valid JSON"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const Case& c : cases) {
        const test::ToolResult r = pack(c.args);
        EXPECT_NE(r.status, 0) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "x.exe"));
    EXPECT_FALSE(fs::exists(dir / "x.exe.part"));
}

}  // namespace
}  // namespace vetrolet
