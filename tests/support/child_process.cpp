/*
 * Starts child programs for tests and collects their exit status: on Windows through process
 * helpers, elsewhere through posix_spawn and waitpid, where an Xvfb server is also started and its
 * display number read from a pipe. A Process kills and waits for a child that still runs when it
 * is destroyed. exit_status keeps the first status it gets in status_, so later calls, terminate
 * and the destructor leave an ended child alone. Xvfb owns its server as a Process, and its
 * destructor asks the server to end before that Process goes.
 */
#include "support/child_process.h"

#ifdef _WIN32

#include "support/windows_process.h"

#include <cstdlib>

namespace vetrolet::test {

namespace fs = std::filesystem;

std::optional<fs::path> find_program(std::string_view name) {
    const std::wstring wide = widen(name);
    wchar_t found[MAX_PATH];
    const DWORD n = ::SearchPathW(nullptr, wide.c_str(), L".exe", MAX_PATH, found, nullptr);
    // SearchPathW gives 0 when nothing is found and the needed buffer size when MAX_PATH is too
    // small, so both count as not found.
    if (n == 0 || n >= MAX_PATH) return std::nullopt;
    return fs::path(std::wstring(found, n));
}

Process::Process(const fs::path& program, std::vector<std::string> args) : process_(start_process(program.native(), args)) {}

Process::~Process() {
    if (process_ == nullptr) return;
    if (!status_) {
        ::TerminateProcess(process_, 1);
        ::WaitForSingleObject(process_, INFINITE);
    }
    ::CloseHandle(process_);
}

void Process::terminate() const {
    if (process_ != nullptr && !status_) ::TerminateProcess(process_, 1);
}

std::optional<int> Process::exit_status(std::chrono::steady_clock::duration timeout) {
    if (process_ != nullptr && !status_) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
        // A negative timeout is clamped to zero so that the cast to unsigned long cannot become a
        // huge wait.
        status_ = wait_process(process_, static_cast<unsigned long>(ms < 0 ? 0 : ms));
    }
    return status_;
}

}  // namespace vetrolet::test

#else

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace vetrolet::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::optional<fs::path> find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to "/usr/bin:/bin"; an empty entry is skipped below rather than
    // read as the current folder.
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> environment_for(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // An entry without '=' gets npos from find, so the whole entry is taken as the name.
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name != "QT_NO_GLIB" && name != "WAYLAND_DISPLAY" &&
            name != "XAUTHORITY") {
            env.emplace_back(entry);
        }
    }
    env.push_back("DISPLAY=" + display);
    return env;
}

Process::Process(const fs::path& program, std::vector<std::string> args, const std::vector<std::string>& env,
                 const posix_spawn_file_actions_t* actions) {
    // The program path becomes argv[0], ahead of the given arguments.
    args.insert(args.begin(), program.string());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn needs writable char pointers, so the const environment is copied; args and
    // env_copy must outlive the call.
    std::vector<std::string> env_copy = env;
    for (std::string& e : env_copy) envp.push_back(e.data());
    envp.push_back(nullptr);
    // On failure pid_ stays -1, so started() is false and terminate, exit_status and the
    // destructor do nothing.
    if (posix_spawn(&pid_, program.c_str(), actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
}

// SIGKILL then a blocking waitpid, so no zombie is left behind.
Process::~Process() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void Process::terminate() const {
    if (pid_ > 0 && !status_) ::kill(pid_, SIGTERM);
}

std::optional<int> Process::exit_status(Clock::duration timeout) {
    // It polls every 5 ms until the deadline; a zero timeout still checks once before giving up.
    const auto deadline = Clock::now() + timeout;
    while (!status_ && pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child ended by SIGTERM (15) gives 128 + 15 = 143.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (Clock::now() > deadline) {
            break;
        } else {
            std::this_thread::sleep_for(5ms);
        }
    }
    return status_;
}

Xvfb::Xvfb(const fs::path& xvfb, const std::string& screen) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 to fd 3 clears that flag on the
    // copy, so Xvfb inherits only fd 3.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // "-displayfd 3" makes Xvfb choose a free display and write its number to fd 3, which is why
    // no display is passed in the environment.
    server_ = std::make_unique<Process>(xvfb, std::vector<std::string>{"-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
                                        environment_for(""), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    // Each byte waits at most 20 s; reading stops at a newline, end of file, an error or a
    // timeout, and an empty result leaves display_ empty.
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() {
    if (server_) {
        // SIGTERM, then up to 5 s of waiting; if the server still runs, the Process destructor
        // kills it with SIGKILL.
        server_->terminate();
        server_->exit_status(5s);
    }
}

}  // namespace vetrolet::test

#endif
