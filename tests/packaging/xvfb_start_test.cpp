// The installer program started on a downloaded Windows installer, on a real X server: its
// window comes up and shows that file's mod. Skipped where Xvfb is missing.

#include "package/mod_package.h"
#include "support/run_tool.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((fs::path(folder) / name).c_str(), X_OK) == 0) return fs::path(folder) / name;
    }
    return {};
}

// A program left running until the end of the test, its output thrown away.
class Running {
public:
    Running(const fs::path& program, std::vector<std::string> args) {
        args.insert(args.begin(), program.string());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Running() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool alive() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

TEST(XvfbStart, ADownloadedWindowsInstallerOpensInTheWindow) {
    const fs::path xvfb = in_path("Xvfb");
    const fs::path xwininfo = in_path("xwininfo");
    if (xvfb.empty() || xwininfo.empty()) GTEST_SKIP() << "Xvfb or xwininfo is missing (packages xvfb, x11-utils)";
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

    const std::string display = ":" + std::to_string(200 + ::getpid() % 700);
    Running server(xvfb, {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not start on " << display;

    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    Running program(VETROLET_STUB_FILE, {installer.string()});
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string windows_seen;
    for (int i = 0; i < 100; ++i) {
        windows_seen = test::run_tool(xwininfo, {"-display", display, "-root", "-tree"}).out;
        if (windows_seen.find("\"Vetrolet mode installer\"") != std::string::npos) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(windows_seen.find("\"Vetrolet mode installer\""), std::string::npos) << windows_seen;
    // The main window exists only when the file's package was read; the program keeps running.
    EXPECT_TRUE(program.alive());
}

}  // namespace
}  // namespace vetrolet
