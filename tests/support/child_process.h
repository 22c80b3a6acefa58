#pragma once

// Programs that tests start and watch: a started child with its exit status, and an X server of
// its own (Xvfb) on a display that it picks itself, so that tests running at the same time never
// share one. On Windows only the started program, without the X server.

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <spawn.h>
#include <sys/types.h>
#endif

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::test {

// The program's path in PATH, or nothing.
std::optional<std::filesystem::path> find_program(std::string_view name);

#ifdef _WIN32
// A started program; killed if it still runs when this goes. It gets this process's environment.
class Process {
public:
    Process(const std::filesystem::path& program, std::vector<std::string> args);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return process_ != nullptr; }
    unsigned long pid() const { return process_ != nullptr ? ::GetProcessId(process_) : 0; }
    // Windows has no polite signal for a program without a window: this ends it, as a kill does.
    void terminate() const;
    // The exit status once the program has ended (a terminated one gives the code it was ended with).
    std::optional<int> exit_status(std::chrono::steady_clock::duration timeout);

private:
    HANDLE process_ = nullptr;
    std::optional<int> status_;
};
#else
// This process's environment with DISPLAY set to `display`, and without what would change the
// platform or the event loop of a Qt program.
std::vector<std::string> environment_for(const std::string& display);

// A started program; killed if it still runs when this goes.
class Process {
public:
    Process(const std::filesystem::path& program, std::vector<std::string> args, const std::vector<std::string>& env,
            const posix_spawn_file_actions_t* actions = nullptr);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void terminate() const;
    // The exit status once the program has ended (a signal counts as 128 + its number).
    std::optional<int> exit_status(std::chrono::steady_clock::duration timeout);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server of its own on a free display, which it names once it accepts connections.
class Xvfb {
public:
    explicit Xvfb(const std::filesystem::path& xvfb, const std::string& screen = "1280x1024x24");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<Process> server_;
    std::string display_;
};
#endif

}  // namespace vetrolet::test
