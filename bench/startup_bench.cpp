// Start-up of the installer, against the limit measured in the same run: from the start of the
// process to the first painted frame of its main window, and the same for an empty Qt window of
// the same size (this program itself, started with --empty-window).
//
// The installer is a real one: the installer stub of this build followed by a package with six
// JPEG screenshots, whose settings already hold a language and a game folder, so that the main
// window is the first window shown. A frame counts as painted when the screen shows, at a few
// points inside the window (among them a screenshot of the strip and the vehicle's picture),
// what the window shows once it has settled; the screen is read through the X server, as a
// person would see it. Every program runs with the same environment on Qt's X11 platform.
//
// The empty window draws no text, so it never loads a font; any window with text does. For
// reference, the same window with one line of text is timed too (not part of the ratio).
//
// usage: startup_bench [ROUNDS [STUB]]   (needs an X server: DISPLAY, e.g. under xvfb-run)
//        startup_bench --empty-window WIDTH HEIGHT
//        startup_bench --text-window WIDTH HEIGHT
// With STUB, another build's installer stub is timed in the same rounds, to compare builds.
// With STARTUP_BENCH_KEEP set, the installers and their private home stay, for profiling.

#include "package/mod_package.h"
#include "package/package_writer.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vetrolet;
using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 964;  // the main window with its screenshot strip
constexpr int HEIGHT = 600;
constexpr int SCREENSHOTS = 6;
constexpr auto GIVE_UP = std::chrono::seconds(20);

int empty_window(int argc, char** argv, bool with_text) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    if (with_text) (new QLabel("Startup benchmark", &window))->move(10, 10);
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(desk.center().x() - window.width() / 2, desk.center().y() - window.height() / 2);
    window.show();
    return QApplication::exec();
}

std::string jpeg_screenshot(int n) {
    QImage shot(800, 600, QImage::Format_RGB32);
    QPainter p(&shot);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor::fromHsv(n * 50 % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv(n * 50 % 360, 200, 90));
    p.fillRect(shot.rect(), sky);
    for (int i = 0; i < 40; ++i) p.fillRect(QRect((i * 97 + n * 31) % 760, 300 + (i * 53) % 260, 40, 30), QColor::fromHsv(i * 9, 160, 200));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    shot.save(&buffer, "JPG", 85);
    return bytes.toStdString();
}

fs::path make_installer(const fs::path& folder, const fs::path& stub) {
    std::ifstream stub_file(stub, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stub_file)), std::istreambuf_iterator<char>());
    if (bytes.size() != PACKAGE_OFFSET) {
        std::fprintf(stderr, "%s is no installer stub (or it is not built)\n", stub.c_str());
        std::exit(1);
    }
    PackageHeader h;
    h.mod_name = "Startup benchmark";
    h.description = with_zero("A mod with six screenshots.");
    h.vehicle_name = "Admiral";
    h.author = "Bench";
    h.package_mode = 1;
    h.screenshot_count = SCREENSHOTS;
    bytes += encode_header(h);
    for (int n = 0; n < SCREENSHOTS; ++n) bytes += encode_screenshot("jpg", jpeg_screenshot(n));
    bytes += encode_toolbar_blob("") + encode_toolbar_blob("");
    const fs::path file = folder / "installer";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fs::permissions(file, fs::perms::owner_all);
    return file;
}

// What the screen shows at the probe points, read from the X server.
class ScreenProbe {
public:
    ScreenProbe() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            std::fprintf(stderr, "no X server: run under xvfb-run (or set DISPLAY)\n");
            std::exit(1);
        }
        const int screen = DefaultScreen(display_);
        root_ = RootWindow(display_, screen);
        const int left = (DisplayWidth(display_, screen) - WIDTH) / 2, top = (DisplayHeight(display_, screen) - HEIGHT) / 2;
        // Inside the window: the mod's panel, the picture at the left, the body, the strip, the
        // first screenshot of the strip and the vehicle's picture.
        const std::array<std::pair<int, int>, POINTS> inside{
            {{482, 330}, {150, 300}, {700, 120}, {880, 300}, {300, 560}, {874, 97}, {516, 91}}};
        for (std::size_t i = 0; i < inside.size(); ++i) points_[i] = {left + inside[i].first, top + inside[i].second};
    }
    ~ScreenProbe() { XCloseDisplay(display_); }

    static constexpr std::size_t POINTS = 7;
    using Sample = std::array<unsigned long, POINTS>;

    Sample sample() const {
        Sample s{};
        for (std::size_t i = 0; i < points_.size(); ++i) {
            XImage* image = XGetImage(display_, root_, points_[i].first, points_[i].second, 1, 1, AllPlanes, ZPixmap);
            s[i] = image != nullptr ? XGetPixel(image, 0, 0) : 0;
            if (image != nullptr) XDestroyImage(image);
        }
        return s;
    }

private:
    Display* display_;
    Window root_;
    std::array<std::pair<int, int>, POINTS> points_{};
};

pid_t launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    return pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// How the program's window looks once it has settled.
ScreenProbe::Sample settled_look(const ScreenProbe& screen, const std::vector<std::string>& args, const ScreenProbe::Sample& empty) {
    const pid_t pid = launch(args);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const ScreenProbe::Sample look = screen.sample();
    stop(pid);
    if (look == empty) {
        std::fprintf(stderr, "%s showed nothing at the probe points\n", args[0].c_str());
        std::exit(1);
    }
    return look;
}

// Milliseconds from the start of the process to the screen showing `look`.
double time_to_frame(const ScreenProbe& screen, const std::vector<std::string>& args, const ScreenProbe::Sample& look,
                     const ScreenProbe::Sample& empty) {
    while (screen.sample() != empty) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = Clock::now();
    const pid_t pid = launch(args);
    while (screen.sample() != look) {
        if (Clock::now() - start > GIVE_UP) {
            std::fprintf(stderr, "%s never showed its window\n", args[0].c_str());
            stop(pid);
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    stop(pid);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--empty-window") return empty_window(argc, argv, false);
    if (argc == 4 && std::string(argv[1]) == "--text-window") return empty_window(argc, argv, true);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<fs::path> stubs{VETROLET_STUB_FILE};
    if (argc > 2) stubs.push_back(fs::absolute(argv[2]));

    const ScreenProbe screen;  // first, so that a missing X server leaves nothing behind

    // A private home for the installer: settings, temporary folder.
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    fs::create_directories(folder / "config" / "Vetrolet");
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    {
        const SettingsStore settings(folder / "config" / "Vetrolet" / "registry.ini");
        auto key = settings.open(SETTINGS_KEY, true);
        key->write_string(LANGUAGE_VALUE, "1");
        key->write_string(GAME_FOLDER_VALUE, (folder / "game").string());
        key->close();
    }
    int qt_argc = 1;
    std::vector<std::vector<std::string>> installers;
    {
        QApplication encoder(qt_argc, argv);  // for the JPEG writer only
        for (std::size_t i = 0; i < stubs.size(); ++i) {
            fs::create_directories(folder / std::to_string(i));
            installers.push_back({make_installer(folder / std::to_string(i), stubs[i]).string()});
        }
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::vector<std::string> empty_qt{self, "--empty-window", std::to_string(WIDTH), std::to_string(HEIGHT)};
    const std::vector<std::string> text_qt{self, "--text-window", std::to_string(WIDTH), std::to_string(HEIGHT)};

    const ScreenProbe::Sample nothing = screen.sample();
    std::vector<ScreenProbe::Sample> looks;
    for (const auto& installer : installers) looks.push_back(settled_look(screen, installer, nothing));
    const ScreenProbe::Sample empty_look = settled_look(screen, empty_qt, nothing);
    const ScreenProbe::Sample text_look = settled_look(screen, text_qt, nothing);
    std::vector<std::vector<double>> times(installers.size());
    std::vector<double> limit;
    std::vector<double> with_text;
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d:", round + 1);
        for (std::size_t i = 0; i < installers.size(); ++i) {
            times[i].push_back(time_to_frame(screen, installers[i], looks[i], nothing));
            std::printf(" installer %s %.0f ms,", i == 0 ? "of this build" : "of STUB", times[i].back());
        }
        limit.push_back(time_to_frame(screen, empty_qt, empty_look, nothing));
        with_text.push_back(time_to_frame(screen, text_qt, text_look, nothing));
        std::printf(" empty Qt window %.0f ms, with a line of text %.0f ms\n", limit.back(), with_text.back());
    }
    const double b = median(limit);
    std::printf("start to first painted frame, median of %d rounds; empty Qt window %.0f ms (with a line of text %.0f ms)\n",
                rounds, b, median(with_text));
    for (std::size_t i = 0; i < installers.size(); ++i) {
        const double a = median(times[i]);
        std::printf("installer %s: %.0f ms, ratio %.2fx (target 1.3x)\n", i == 0 ? "of this build" : stubs[i].c_str(), a, a / b);
    }
    if (std::getenv("STARTUP_BENCH_KEEP") != nullptr) {
        std::printf("kept: %s (HOME, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=run; installer in 0/)\n", folder.c_str());
    } else {
        fs::remove_all(folder);
    }
    return 0;
}
