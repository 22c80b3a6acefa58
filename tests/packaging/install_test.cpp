// What a player gets from `cmake --install` and from the Debian package.

#include "package/mod_package.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// Every file below `root`, relative.
std::set<std::string> files_below(const fs::path& root) {
    // Lists only regular files, relative to root, so folders drop out and the set compares
    // directly with kInstalledFiles.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

// Paths are relative to the install prefix; the Debian test expects the same list under ./usr/.
const std::vector<std::string> kInstalledFiles = {
    "bin/vetrolet-installer",
    "bin/vetrolet-pack",
    "share/applications/vetrolet-installer.desktop",
    "share/doc/vetrolet/changelog.Debian.gz",
    "share/doc/vetrolet/copyright",
    "share/icons/hicolor/16x16/apps/vetrolet-installer.png",
    "share/icons/hicolor/22x22/apps/vetrolet-installer.png",
    "share/icons/hicolor/24x24/apps/vetrolet-installer.png",
    "share/icons/hicolor/32x32/apps/vetrolet-installer.png",
    "share/icons/hicolor/48x48/apps/vetrolet-installer.png",
    "share/icons/hicolor/64x64/apps/vetrolet-installer.png",
    "share/icons/hicolor/128x128/apps/vetrolet-installer.png",
    "share/icons/hicolor/256x256/apps/vetrolet-installer.png",
    "share/man/man1/vetrolet-installer.1.gz",
    "share/man/man1/vetrolet-pack.1.gz",
    "share/mime/packages/vetrolet-installer.xml",
};

TEST(Install, AnyPrefixBelowDestdirGetsTheProgramsAndTheirDesktopParts) {
    // DESTDIR is set in this process so the cmake child inherits it; files land under
    // stage/opt/vetrolet, and the variable is unset before later tools run.
    test::TestFolder dir;
    ::setenv("DESTDIR", (dir / "stage").c_str(), 1);
    const test::ToolResult installed = test::run_tool(VETROLET_CMAKE, {"--install", VETROLET_BUILD_DIR, "--prefix", "/opt/vetrolet"});
    ::unsetenv("DESTDIR");
    ASSERT_EQ(installed.status, 0) << installed.err;
    const fs::path prefix = dir / "stage/opt/vetrolet";
    // Equal sets: no expected file is missing and none is extra.
    EXPECT_EQ(files_below(prefix), std::set<std::string>(kInstalledFiles.begin(), kInstalledFiles.end()));

    // The installed program is the padded one: every uninstaller begins with its bytes.
    EXPECT_TRUE(test::read_file(prefix / "bin/vetrolet-installer") == test::read_file(VETROLET_STUB_FILE));
    const test::ToolResult help = test::run_tool(prefix / "bin/vetrolet-installer", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: vetrolet-installer [FILE]"), std::string::npos);

    // The installed tool finds the installed program beside it.
    const test::ToolResult built = test::run_tool(prefix / "bin/vetrolet-pack",
                                                  {"build", VETROLET_SOURCE_DIR "/examples/manifest.json", "-o", dir / "mod.exe"});
    ASSERT_EQ(built.status, 0) << built.err;
    // No --stub was given, so the first PACKAGE_OFFSET bytes of the built installer must equal the
    // installed program.
    EXPECT_TRUE(test::read_file(dir / "mod.exe").substr(0, PACKAGE_OFFSET) == test::read_file(prefix / "bin/vetrolet-installer"));

    const fs::path validate = test::in_path("desktop-file-validate");
    // The checks above have already run and still count when this skips.
    if (validate.empty()) GTEST_SKIP() << "desktop-file-validate is missing (package desktop-file-utils)";
    const test::ToolResult valid = test::run_tool(validate, {prefix / "share/applications/vetrolet-installer.desktop"});
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
    // Any output at all, even a warning, fails the test.
    EXPECT_EQ(valid.out + valid.err, "");
}

// The MIME type's magic, read from its file, tells installers from other programs.
TEST(Install, TheMimeMagicMatchesInstallersOnly) {
    const std::string xml = test::read_file(VETROLET_SOURCE_DIR "/packaging/vetrolet-installer.xml");
    // Captures each little32 rule's 8-digit hex mask and offset; the value is 0, so a rule matches
    // when the masked word is all zero.
    const std::regex rule(R"re(<match type="little32" value="0x00000000" mask="0x([0-9A-F]{8})" offset="(\d+)"/>)re");
    std::vector<std::pair<std::uint32_t, std::uint64_t>> rules;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), rule); it != std::sregex_iterator(); ++it) {
        rules.emplace_back(std::stoul((*it)[1].str(), nullptr, 16), std::stoull((*it)[2].str()));
    }
    // The two rules are taken by position: the first for files starting "MZ", the second for ELF
    // files.
    ASSERT_EQ(rules.size(), 2u);
    const auto matches = [&](const std::string& file) {
        const bool start = file.starts_with("MZ") || file.starts_with("\x7f" "ELF");
        const auto [mask, offset] = rules[file.starts_with("MZ") ? 0 : 1];
        // A file with neither signature, or too short to hold 4 bytes at the offset, never
        // matches.
        if (!start || file.size() < offset + 4) return false;
        std::uint32_t v = 0;
        // Builds the word little-endian from offset+3 down; bytes 01 02 03 04 give 0x04030201.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[offset + static_cast<std::size_t>(i)]);
        return (v & mask) == 0;
    };

    test::TestFolder dir;
    // A program part of PACKAGE_OFFSET 0xFF bytes starting "MZ", given as --stub so the package
    // follows a Windows program.
    std::string windows(PACKAGE_OFFSET, '\xff');
    windows.replace(0, 2, "MZ");
    test::write_file(dir / "windows-stub", windows);
    const std::string manifest = VETROLET_SOURCE_DIR "/examples/manifest.json";
    ASSERT_EQ(test::run_tool(VETROLET_BUILD_DIR "/tools/vetrolet-pack", {"build", manifest, "-o", dir / "ours"}).status, 0);
    ASSERT_EQ(test::run_tool(VETROLET_BUILD_DIR "/tools/vetrolet-pack",
                             {"build", manifest, "-o", dir / "windows.exe", "--stub", dir / "windows-stub"}).status, 0);
    EXPECT_TRUE(matches(test::read_file(dir / "ours")));
    EXPECT_TRUE(matches(test::read_file(dir / "windows.exe")));
    // The same part followed by 0xFF bytes instead of a package must not match, and neither may
    // our program alone.
    EXPECT_FALSE(matches(windows + std::string(4000, '\xff')));
    EXPECT_FALSE(matches(test::read_file(VETROLET_STUB_FILE)));
}

TEST(DebianPackage, HasItsDependenciesAndFiles) {
    const fs::path dpkg_deb = test::in_path("dpkg-deb");
    if (dpkg_deb.empty() || test::in_path("dpkg-shlibdeps").empty()) GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is missing (package dpkg-dev)";
    test::TestFolder dir;
    const test::ToolResult packed =
        test::run_tool(VETROLET_CPACK, {"-G", "DEB", "--config", VETROLET_BUILD_DIR "/CPackConfig.cmake", "-B", dir / "out"});
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
        if (entry.path().extension() == ".deb") deb = entry.path();
    }
    ASSERT_FALSE(deb.empty()) << packed.out;
    EXPECT_TRUE(deb.filename().string().starts_with("vetrolet_")) << deb;

    const test::ToolResult fields = test::run_tool(dpkg_deb, {"-f", deb, "Package", "Depends", "Section", "Maintainer"});
    ASSERT_EQ(fields.status, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: vetrolet\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Section: utils\n"), std::string::npos) << fields.out;
    // The maintainer must be a name followed by an address in angle brackets, with one "@" and a
    // dotted domain.
    EXPECT_TRUE(std::regex_search(fields.out, std::regex(R"(Maintainer: [^<\n]+ <[^@>\s]+@[^@>\s]+\.[^@>\s]+>\n)"))) << fields.out;
    // Widgets for the windows, Gui for the X11 platform and the picture readers, and the C++ runtime.
    for (const char* dependency : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libstdc++6", "libc6"}) {
        EXPECT_NE(fields.out.find(dependency), std::string::npos) << dependency << " in " << fields.out;
    }

    const test::ToolResult contents = test::run_tool(dpkg_deb, {"-c", deb});
    ASSERT_EQ(contents.status, 0) << contents.err;
    for (const std::string& file : kInstalledFiles) {
        // dpkg-deb -c lists entries as ./usr/..., so each installed path must appear under the
        // /usr prefix.
        EXPECT_NE(contents.out.find("./usr/" + file + "\n"), std::string::npos) << file;
    }
    // Its size survives the packing: the padding must not be stripped.
    EXPECT_TRUE(std::regex_search(contents.out, std::regex(R"(-rwxr-xr-x \S+ +1521152 .* \./usr/bin/vetrolet-installer\n)"))) << contents.out;

    // Debian's own checks find no error in it; their warnings are left to the reader.
    const fs::path lintian = test::in_path("lintian");
    if (lintian.empty()) GTEST_SKIP() << "lintian is missing: the package was not checked by it";
    const test::ToolResult checked = test::run_tool(lintian, {"--allow-root", deb});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // Only lines starting "E: " fail the test; warnings pass, but lintian must still exit with 0.
    EXPECT_FALSE(std::regex_search(checked.out, std::regex(R"((^|\n)E: )"))) << checked.out << checked.err;
}

}  // namespace
}  // namespace vetrolet
