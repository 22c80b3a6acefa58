// What reaches the screen: the real program runs on an X server of its own (Xvfb) on Qt's default
// event loop, and the test reads the main window's opacity from the server, as a compositing
// desktop does. Nobody moves the pointer: every step of a fade has to reach the server at its
// tick, not when some later input happens to flush the program's connection.

#include "app_fixture.h"

#include "package/mod_package.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <thread>

namespace vetrolet::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The main window's fade: from 15 to 255 (or back) in 15 steps of 16, one per 25 ms tick. The
// X property holds the opacity scaled to 32 bits: 255 is 0xffffffff, 15 is 0x0f0f0f0f.
constexpr int FADE_STEPS = 15;
constexpr auto FADE_TIME = FADE_STEPS * 25ms;
constexpr std::uint32_t OPAQUE = 0xffffffff;
// Generous: the machine may be busy, and a window whose fade stalls never gets there at all.
constexpr auto MARGIN = 5s;
constexpr auto PROGRAM_START = 30s;

std::optional<fs::path> find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// The environment of this test with the display set, and without what would change the
// platform or the event loop of the program.
std::vector<std::string> environment_for(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name != "QT_NO_GLIB" && name != "WAYLAND_DISPLAY" &&
            name != "XAUTHORITY") {
            env.emplace_back(entry);
        }
    }
    env.push_back("DISPLAY=" + display);
    return env;
}

// A started program; killed if it still runs when this goes.
class Process {
public:
    Process(const fs::path& program, std::vector<std::string> args, const std::vector<std::string>& env,
            const posix_spawn_file_actions_t* actions = nullptr) {
        args.insert(args.begin(), program.string());
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_copy = env;
        for (std::string& e : env_copy) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    }
    ~Process() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void terminate() const {
        if (pid_ > 0 && !status_) ::kill(pid_, SIGTERM);
    }
    // The exit status once the program has ended (a signal counts as 128 + its number).
    std::optional<int> exit_status(Clock::duration timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!status_ && pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (Clock::now() > deadline) {
                break;
            } else {
                std::this_thread::sleep_for(5ms);
            }
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server of its own on a free display, and this test's connection to it.
class XServer {
public:
    explicit XServer(const fs::path& xvfb) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        server_ = std::make_unique<Process>(
            xvfb, std::vector<std::string>{"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            environment_for(""), &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
    }
    ~XServer() {
        if (connection_ != nullptr) xcb_disconnect(connection_);
        if (server_) {
            server_->terminate();
            server_->exit_status(5s);
        }
    }

    bool running() const { return connection_ != nullptr; }
    const std::string& display() const { return display_; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

    xcb_atom_t atom(const char* name) const {
        const auto length = static_cast<std::uint16_t>(std::strlen(name));
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, length, name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // The bytes of a window's property; nothing when the window or the property is missing.
    std::optional<std::string> property(xcb_window_t window, xcb_atom_t name) const {
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        std::optional<std::string> bytes;
        if (reply != nullptr && reply->type != XCB_ATOM_NONE) {
            bytes.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)) * (reply->format / 8));
        }
        std::free(reply);
        return bytes;
    }
    std::optional<std::uint32_t> cardinal(xcb_window_t window, xcb_atom_t name) const {
        const std::optional<std::string> bytes = property(window, name);
        if (!bytes || bytes->size() < 4) return std::nullopt;
        std::uint32_t value = 0;
        std::memcpy(&value, bytes->data(), 4);
        return value;
    }

    // The shown top-level window of a process with the given title.
    std::optional<xcb_window_t> shown_window(pid_t pid, const std::string& title) const {
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr);
        if (tree == nullptr) return std::nullopt;
        std::optional<xcb_window_t> found;
        const xcb_atom_t pid_atom = atom("_NET_WM_PID");
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable && cardinal(children[i], pid_atom) == static_cast<std::uint32_t>(pid) &&
                property(children[i], XCB_ATOM_WM_NAME) == title) {
                found = children[i];
            }
        }
        std::free(tree);
        return found;
    }

private:
    std::unique_ptr<Process> server_;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
};

std::string hex(std::optional<std::uint32_t> value) {
    if (!value) return "none";
    std::ostringstream out;
    out << "0x" << std::hex << std::setw(8) << std::setfill('0') << *value;
    return out.str();
}

// One change of the opacity property as the server reports it: its server time in milliseconds
// and the value read right after (none when the window was already gone).
struct OpacityChange {
    xcb_timestamp_t server_time = 0;
    std::optional<std::uint32_t> value;
};

// Follows a window's opacity through the server's property events, so that no change is missed
// however briefly it stands.
class OpacityWatch {
public:
    OpacityWatch(const XServer& server, xcb_window_t window)
        : server_(server), window_(window), opacity_(server.atom("_NET_WM_WINDOW_OPACITY")) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(server_.connection(), window_, XCB_CW_EVENT_MASK, &mask);
        value_ = server_.cardinal(window_, opacity_);
    }

    std::optional<std::uint32_t> value() const { return value_; }
    bool gone() const { return gone_; }
    std::vector<OpacityChange>& changes() { return changes_; }

    // Follows the events until `done` holds; false when the deadline passes first.
    bool until(const std::function<bool()>& done, Clock::time_point deadline) {
        while (!done()) {
            if (!next_event(deadline)) return false;
        }
        return true;
    }
    // Follows the events until the opacity has not changed for `quiet`.
    bool until_quiet(Clock::duration quiet, Clock::time_point deadline) {
        std::size_t seen = changes_.size();
        auto last_change = Clock::now();
        while (!gone_ && Clock::now() < deadline) {
            if (changes_.size() != seen) {
                seen = changes_.size();
                last_change = Clock::now();
            }
            if (Clock::now() - last_change >= quiet) return true;
            next_event(std::min(deadline, last_change + quiet));
        }
        return false;
    }

private:
    bool next_event(Clock::time_point deadline) {
        xcb_connection_t* c = server_.connection();
        xcb_generic_event_t* event = nullptr;
        while ((event = xcb_poll_for_event(c)) == nullptr) {
            if (xcb_connection_has_error(c) != 0) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(left));
        }
        switch (event->response_type & 0x7f) {
            case XCB_PROPERTY_NOTIFY: {
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (change->window == window_ && change->atom == opacity_) {
                    value_ = server_.cardinal(window_, opacity_);
                    changes_.push_back({change->time, value_});
                }
                break;
            }
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY: gone_ = true; break;
            default: break;
        }
        std::free(event);
        return true;
    }

    const XServer& server_;
    xcb_window_t window_;
    xcb_atom_t opacity_;
    std::optional<std::uint32_t> value_;
    std::vector<OpacityChange> changes_;
    bool gone_ = false;
};

// The 32-bit property value of an opacity of 0-255.
std::uint32_t property_value(int opacity) { return static_cast<std::uint32_t>(opacity) * 0x01010101u; }

TEST(OnTheDisplay, TheFadesReachTheXServerAtTheirTicksWithoutInput) {
    const std::optional<fs::path> xvfb = find_program("Xvfb");
    const std::optional<fs::path> xdotool = find_program("xdotool");
    if (!xvfb || !xdotool) {
        GTEST_SKIP() << "Xvfb or xdotool is missing (packages xvfb, xdotool): the fades are not checked on an X server";
    }
    TestFolder folder;
    SettingsStore().open(SETTINGS_KEY, true)->write_string(LANGUAGE_VALUE, "1");
    const fs::path installer = folder / "installer";
    write_installer(installer, TestPackage{}, read_file(VETROLET_STUB_FILE));
    fs::permissions(installer, fs::perms::owner_exec, fs::perm_options::add);

    XServer server(*xvfb);
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const std::vector<std::string> env = environment_for(server.display());
    Process program(installer, {}, env);
    ASSERT_TRUE(program.started());

    std::optional<xcb_window_t> window;
    const auto start_deadline = Clock::now() + PROGRAM_START;
    while (!(window = server.shown_window(program.pid(), "Vetrolet mode installer")) && Clock::now() < start_deadline) {
        ASSERT_FALSE(program.exit_status(0s)) << "the program ended before its window showed";
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(window) << "the main window did not show";
    OpacityWatch watch(server, *window);

    // The fade-in: fully opaque within the fade's time, the pointer untouched.
    const bool opaque = watch.until([&] { return watch.value() == OPAQUE; }, Clock::now() + FADE_TIME + MARGIN);
    ASSERT_TRUE(opaque) << "the window's opacity on the server stays at " << hex(watch.value());
    // The fade's last tick applies full opacity once more and stops the fade.
    ASSERT_TRUE(watch.until_quiet(300ms, Clock::now() + MARGIN)) << "the opacity keeps changing after the fade-in";
    watch.changes().clear();

    // The exit button, pressed as a person does: the pointer moves over it, then clicks.
    Process click(*xdotool, {"mousemove", "--sync", "--window", std::to_string(*window), "748", "32", "click", "1"}, env);
    ASSERT_TRUE(click.started());
    EXPECT_EQ(click.exit_status(MARGIN), 0);
    watch.until([&] { return watch.gone(); }, Clock::now() + FADE_TIME + MARGIN);
    EXPECT_TRUE(watch.gone()) << "the window did not go after the exit fade";

    // Every step of the fade-out reached the server before the window went, the last one at 15.
    const std::vector<OpacityChange>& steps = watch.changes();
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(FADE_STEPS));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (!steps[k].value) continue;  // read after the window had gone
        // Read just after the change, or after a later one.
        EXPECT_LE(*steps[k].value, property_value(255 - 16 * static_cast<int>(k + 1))) << "step " << k;
        EXPECT_GE(*steps[k].value, property_value(15)) << "step " << k;
        EXPECT_EQ(*steps[k].value % 0x01010101u, 0u) << "step " << k << ": " << hex(steps[k].value);
    }
    // ... spread over the fade's ticks, not sent in one burst when the program ended. Qt keeps a
    // timer on its schedule, so a tick held up by a busy machine shortens only the next interval
    // or two: the 14 intervals between the first step and the last stay well above this.
    EXPECT_GE(steps.back().server_time - steps.front().server_time, 125u)
        << "the fade-out's steps reached the server together";
    EXPECT_EQ(program.exit_status(MARGIN), 1);
}

}  // namespace
}  // namespace vetrolet::test
