// The installer program started on a downloaded Windows installer, on a real X server: its
// window comes up and shows that file's mod. Skipped where Xvfb is missing.

#include "package/mod_package.h"
#include "support/child_process.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(XvfbStart, ADownloadedWindowsInstallerOpensInTheWindow) {
    const std::optional<fs::path> xvfb = test::find_program("Xvfb");
    const std::optional<fs::path> xwininfo = test::find_program("xwininfo");
    if (!xvfb || !xwininfo) GTEST_SKIP() << "Xvfb or xwininfo is missing (packages xvfb, x11-utils)";
    test::TestFolder dir;
    // The language is chosen, so that the main window comes up at once.
    test::write_file(dir / "home/.config/Vetrolet/registry.ini", "[Vetrolet]\nlanguage=1\n");
    std::string windows(PACKAGE_OFFSET, '\x90');
    windows.replace(0, 2, "MZ");
    test::write_file(dir / "windows-stub", windows);
    const fs::path installer = dir / "home/Downloads/admiral_classic.exe";
    fs::create_directories(installer.parent_path());
    ASSERT_EQ(test::run_tool(VETROLET_BUILD_DIR "/tools/vetrolet-pack", {"build", VETROLET_SOURCE_DIR "/examples/manifest.json",
                                                                          "-o", installer, "--stub", dir / "windows-stub"})
                  .status,
              0);

    test::Xvfb server(*xvfb, "1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const std::string& display = server.display();
    std::vector<std::string> env = test::environment_for(display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    test::Process program(VETROLET_STUB_FILE, {installer.string()}, env);
    std::string windows_seen;
    // Generous: the machine may be busy.
    for (int i = 0; i < 300; ++i) {
        windows_seen = test::run_tool(*xwininfo, {"-display", display, "-root", "-tree"}).out;
        if (windows_seen.find("\"Vetrolet mode installer\"") != std::string::npos) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(windows_seen.find("\"Vetrolet mode installer\""), std::string::npos) << windows_seen;
    // The main window exists only when the file's package was read; the program keeps running.
    EXPECT_FALSE(program.exit_status(std::chrono::seconds(0)).has_value());
}

}  // namespace
}  // namespace vetrolet
