// The MIME type as the freedesktop tools read it: the package's XML compiled by
// update-mime-database into a data folder of the test's own, and files asked about through
// xdg-mime, whatever their names.

#include "package/mod_package.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for the test's lifetime and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(MimeDatabase, InstallersAreRecognisedByTheirBytesWithoutAnExeName) {
    const fs::path update = test::in_path("update-mime-database");
    const fs::path xdg_mime = test::in_path("xdg-mime");
    if (update.empty() || xdg_mime.empty()) GTEST_SKIP() << "update-mime-database or xdg-mime is missing (packages shared-mime-info, xdg-utils)";
    // Outside a desktop session xdg-mime asks File::MimeInfo's mimetype, which reads the database;
    // without it xdg-mime falls back to file(1), which knows nothing of our type.
    if (test::in_path("mimetype").empty()) GTEST_SKIP() << "mimetype is missing (package libfile-mimeinfo-perl)";

    test::TestFolder dir;
    const fs::path data = dir / "data";
    fs::create_directories(data / "mime/packages");
    fs::copy_file(VETROLET_SOURCE_DIR "/packaging/vetrolet-installer.xml", data / "mime/packages/vetrolet-installer.xml");
    const test::ToolResult compiled = test::run_tool(update, {data / "mime"});
    ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;

    // Installers from the real tool, one on our program and one on a Windows program part.
    std::string windows(PACKAGE_OFFSET, '\x90');
    windows.replace(0, 2, "MZ");
    test::write_file(dir / "windows-program", windows);
    const std::string manifest = VETROLET_SOURCE_DIR "/examples/manifest.json";
    const fs::path pack = VETROLET_BUILD_DIR "/tools/vetrolet-pack";
    ASSERT_EQ(test::run_tool(pack, {"build", manifest, "-o", dir / "Admiral"}).status, 0);
    ASSERT_EQ(test::run_tool(pack, {"build", manifest, "-o", dir / "Admiral for Windows", "--stub", dir / "windows-program"}).status, 0);
    // A package whose mod name runs over its field is none.
    std::string broken = test::read_file(dir / "Admiral");
    broken.replace(PACKAGE_OFFSET, field::mod_name, std::string(field::mod_name, 'x'));
    test::write_file(dir / "broken", broken);

    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", data.string());
    environment.set("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // No desktop session: xdg-mime would hand the question to its desktop's tool.
    environment.set("XDG_CURRENT_DESKTOP", "X-Generic");
    for (const char* name : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION"}) {
        environment.set(name, std::nullopt);
    }

    const struct {
        fs::path file;
        bool installer;
    } cases[] = {
        {dir / "Admiral", true},
        {dir / "Admiral for Windows", true},
        {VETROLET_STUB_FILE, false},   // our program without a package
        {dir / "windows-program", false},
        {dir / "broken", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const test::ToolResult type = test::run_tool(xdg_mime, {"query", "filetype", c.file});
        ASSERT_EQ(type.status, 0) << type.err;
        EXPECT_EQ(type.out == "application/x-vetrolet-installer\n", c.installer) << type.out;
    }
}

}  // namespace
}  // namespace vetrolet
