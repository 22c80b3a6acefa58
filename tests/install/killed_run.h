#pragma once

// Runs an install or removal in a child process that dies, as a killed program does: no
// destructor, no rollback, no flush of anything not yet written. On Linux the child is a fork of
// the test; on Windows, which has no fork, it is the test program started again with
// kChildRunFlag and the work written out on its command line (see run_child below), which the
// Windows test program's main hands over to.

#include "install/apply_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include "support/windows_process.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vetrolet::test {

// The child's exit status when it died at the chosen change point.
inline constexpr int kDiedAtChange = 77;

struct SilentReporter : InstallReporter {
    void failed(const InstallProblem&) override {}
    void warning(const InstallProblem&) override {}
};

// The change points, 1 to `count`, at which a loop kills a run in turn. Linux: every one. Windows:
// a process start under Wine costs 0.1-0.3 s, and each point is followed by recovery and the
// work done again, so that every point of every loop would take minutes: the first and the last
// two and an even spread between, about 12 in all.
inline std::vector<int> kill_points(int count) {
    std::vector<int> points;
#ifdef _WIN32
    constexpr int kEnds = 2, kBetween = 8;
    const int step = std::max(1, (count - 2 * kEnds) / (kBetween + 1));
    for (int point = 1; point <= count; ++point) {
        if (point <= kEnds || point > count - kEnds || (point - kEnds) % step == 0) points.push_back(point);
    }
#else
    for (int point = 1; point <= count; ++point) points.push_back(point);
#endif
    return points;
}

// Recovery of a game folder as the work of a child: it succeeds when recovery reports an
// outcome, and when `expected` is given, that one.
struct Recovery {
    std::string game_folder;
    std::optional<InstallProblemKind> expected;

    bool run(const std::function<void(std::string_view)>& before_change) const {
        const std::optional<InstallProblem> outcome = recover_game_folder(game_folder, before_change);
        return outcome && (!expected || outcome->kind == *expected);
    }
};

#ifndef _WIN32

// A child that start_run started.
using ChildRun = pid_t;

// The status of a child that kill_run killed.
inline constexpr int kKilledStatus = 128 + SIGKILL;

// Starts apply_package in a child, which calls _exit just before change number `die_before`
// (counted from 1; 0 never). Returns the child's pid.
inline pid_t start_run(ApplyRequest request, int die_before) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int seen = 0;
    request.before_change = [&](std::string_view) {
        if (++seen == die_before) ::_exit(kDiedAtChange);
    };
    SilentReporter reporter;
    ::_exit(apply_package(request, reporter).ok ? 0 : 1);
}

// The child's exit status, or 128 + the signal that killed it.
inline int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the request in a child that dies just before its first change named `name`; its exit
// status.
inline int run_dying_at(ApplyRequest request, std::string_view name) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return wait_for(pid);
    request.before_change = [name](std::string_view what) {
        if (what == name) ::_exit(kDiedAtChange);
    };
    SilentReporter reporter;
    ::_exit(apply_package(request, reporter).ok ? 0 : 1);
}

// Runs the request in a child that dies just before change `die_before`; its exit status.
inline int run_dying_before(const ApplyRequest& request, int die_before) { return wait_for(start_run(request, die_before)); }

// What a piece of work names at each change point, in order, found in a child that runs it to
// the end: `run` calls the hook before each change and returns whether the work succeeded.
// Empty when it failed.
inline std::vector<std::string> change_names_of(const std::function<bool(const std::function<void(std::string_view)>&)>& run) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        std::string names;
        const bool ok = run([&](std::string_view what) { (names += what) += '\n'; });
        for (std::size_t done = 0; done < names.size();) {
            const ssize_t put = ::write(pipe_fds[1], names.data() + done, names.size() - done);
            if (put <= 0) ::_exit(2);
            done += static_cast<std::size_t>(put);
        }
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_fds[0]);
    if (wait_for(pid) != 0) return {};
    std::vector<std::string> names;
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) names.push_back(all.substr(at, end - at));
    return names;
}

// The change points of a run, named, found in a child that completes it.
inline std::vector<std::string> change_names(ApplyRequest request) {
    return change_names_of([&](const std::function<void(std::string_view)>& hook) {
        request.before_change = hook;
        SilentReporter reporter;
        return apply_package(request, reporter).ok;
    });
}

// The number of change points of a run, counted in a child that completes it.
inline int change_points(const ApplyRequest& request) {
    const std::vector<std::string> names = change_names(request);
    return names.empty() ? -1 : static_cast<int>(names.size());
}

// Runs `work` in a child whose hook dies just before change `die_before` (counted from 1); the
// child's exit status (0 or 1 when it ran to the end).
inline int run_dying_before(const std::function<bool(const std::function<void(std::string_view)>&)>& work, int die_before) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int seen = 0;
        const bool ok = work([&](std::string_view) {
            if (++seen == die_before) ::_exit(kDiedAtChange);
        });
        ::_exit(ok ? 0 : 1);
    }
    return wait_for(pid);
}

// Ends a child at once, as a power switch or the task manager would.
inline void kill_run(pid_t pid) { ::kill(pid, SIGKILL); }

// Recovery's change points, named, found in a child that completes it; empty when it failed.
inline std::vector<std::string> change_names(const Recovery& recovery) {
    return change_names_of([&](const std::function<void(std::string_view)>& hook) { return recovery.run(hook); });
}

// Recovery in a child that dies just before change `die_before`; its exit status.
inline int run_dying_before(const Recovery& recovery, int die_before) {
    return run_dying_before([&](const std::function<void(std::string_view)>& hook) { return recovery.run(hook); }, die_before);
}

#else  // _WIN32

// The first argument that makes the test program a child run.
inline constexpr std::string_view kChildRunFlag = "--vetrolet-child-run";

// The status of a child that kill_run killed: the code it is ended with, the same as on Linux.
inline constexpr int kKilledStatus = 137;

// A child that start_run started: its process, ended when this goes if it still runs.
class ChildRun {
public:
    explicit ChildRun(HANDLE process) : process_(process) {}
    ChildRun(ChildRun&& other) noexcept : process_(std::exchange(other.process_, nullptr)) {}
    ChildRun& operator=(ChildRun&&) = delete;
    ~ChildRun() {
        if (process_ == nullptr) return;
        ::TerminateProcess(process_, kKilledStatus);
        ::WaitForSingleObject(process_, INFINITE);
        ::CloseHandle(process_);
    }
    HANDLE handle() const { return process_; }

private:
    HANDLE process_;
};

namespace child_run_detail {

// Each field goes as "x" and its bytes in hexadecimal: nothing for the command line to quote or
// to read in another code page, and never an empty argument.
inline std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "x";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string unhex(std::string_view text) {
    const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); i += 2) out += static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
    return out;
}

// The work of a child: what it runs, the change it dies before (counted from 1; 0 never) or the
// name of the change it dies at (empty: none), and the file that gets the names of the changes
// it passed (empty: none).
inline std::vector<std::string> work_head(std::string_view kind, int die_before, std::string_view die_at,
                                          const std::filesystem::path& names_file) {
    return {std::string(kChildRunFlag), std::string(kind), std::to_string(die_before), hex(die_at),
            hex(reinterpret_cast<const char*>(names_file.u8string().c_str()))};
}

inline std::vector<std::string> apply_work(const ApplyRequest& request, int die_before, std::string_view die_at,
                                           const std::filesystem::path& names_file = {}) {
    std::vector<std::string> args = work_head("apply", die_before, die_at, names_file);
    for (const std::string_view field : {std::string_view(request.package_file.utf8()), std::string_view(request.executable_part.utf8()),
                                         std::string_view(request.program_name), std::string_view(request.game_folder),
                                         std::string_view(request.chosen_vehicle)}) {
        args.push_back(hex(field));
    }
    return args;
}

inline std::vector<std::string> recovery_work(const Recovery& recovery, int die_before, const std::filesystem::path& names_file = {}) {
    std::vector<std::string> args = work_head("recover", die_before, "", names_file);
    args.push_back(hex(recovery.game_folder));
    args.push_back(recovery.expected ? std::to_string(static_cast<int>(*recovery.expected)) : "-1");
    return args;
}

// Ends this process at once with `status`.
[[noreturn]] inline void end_child(int status) {
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status);
}

inline ChildRun start(const std::vector<std::string>& work) {
    std::fflush(nullptr);
    HANDLE process = start_process(own_program(), work);
    if (process == nullptr) {
        ADD_FAILURE() << "the child did not start: Windows error " << ::GetLastError();
    }
    return ChildRun(process);
}

// A file of its own for a child's change names, in the temporary folder.
inline std::filesystem::path names_file() {
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path() /
           ("change-names-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++));
}

}  // namespace child_run_detail

// The child's exit status (kKilledStatus when kill_run ended it); -1 for a child that did not
// start, -2 for one still running after five minutes, which is ended.
inline int wait_for(const ChildRun& child) {
    if (child.handle() == nullptr) return -1;
    if (const std::optional<int> status = wait_process(child.handle(), 300000)) return *status;
    ::TerminateProcess(child.handle(), kKilledStatus);
    return -2;
}

// Ends a child at once, as a power switch or the task manager would.
inline void kill_run(const ChildRun& child) {
    if (child.handle() != nullptr) ::TerminateProcess(child.handle(), kKilledStatus);
}

// Starts apply_package in a child, which dies just before change number `die_before` (counted
// from 1; 0 never).
inline ChildRun start_run(const ApplyRequest& request, int die_before) {
    return child_run_detail::start(child_run_detail::apply_work(request, die_before, ""));
}

// Runs the request in a child that dies just before its first change named `name`; its exit
// status.
inline int run_dying_at(const ApplyRequest& request, std::string_view name) {
    return wait_for(child_run_detail::start(child_run_detail::apply_work(request, 0, name)));
}

// Runs the request in a child that dies just before change `die_before`; its exit status.
inline int run_dying_before(const ApplyRequest& request, int die_before) { return wait_for(start_run(request, die_before)); }

// Recovery in a child that dies just before change `die_before`; its exit status.
inline int run_dying_before(const Recovery& recovery, int die_before) {
    return wait_for(child_run_detail::start(child_run_detail::recovery_work(recovery, die_before)));
}

namespace child_run_detail {

// The names a child that completes `work` passed; empty when it failed.
inline std::vector<std::string> names_of(const std::vector<std::string>& work, const std::filesystem::path& file) {
    const int status = wait_for(start(work));
    std::string all;
    {
        std::ifstream in(file, std::ios::binary);
        all.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (status != 0) return {};
    std::vector<std::string> names;
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) names.push_back(all.substr(at, end - at));
    return names;
}

}  // namespace child_run_detail

// The change points of a run, named, found in a child that completes it.
inline std::vector<std::string> change_names(const ApplyRequest& request) {
    const std::filesystem::path file = child_run_detail::names_file();
    return child_run_detail::names_of(child_run_detail::apply_work(request, 0, "", file), file);
}

// Recovery's change points, named, found in a child that completes it; empty when it failed.
inline std::vector<std::string> change_names(const Recovery& recovery) {
    const std::filesystem::path file = child_run_detail::names_file();
    return child_run_detail::names_of(child_run_detail::recovery_work(recovery, 0, file), file);
}

// The number of change points of a run, counted in a child that completes it.
inline int change_points(const ApplyRequest& request) {
    const std::vector<std::string> names = change_names(request);
    return names.empty() ? -1 : static_cast<int>(names.size());
}

// The child's side: runs the work that `argv` (kChildRunFlag first) describes and ends this
// process with kDiedAtChange at the chosen change, else with 0 when the work succeeded and 1 when
// it failed; 2 for a command line it cannot read. Ends the process at once, as _exit does on
// Linux: no destructor and no handler runs.
[[noreturn]] inline void run_child(int argc, char** argv) {
    using child_run_detail::end_child;
    using child_run_detail::unhex;
    if (argc < 6) end_child(2);
    const std::string kind = argv[2];
    const int die_before = std::atoi(argv[3]);
    const std::string die_at = unhex(argv[4]);
    const std::string names_path = unhex(argv[5]);
    int seen = 0;
    std::string names;
    const auto hook = [&](std::string_view what) {
        if (++seen == die_before || (!die_at.empty() && what == die_at)) end_child(kDiedAtChange);
        (names += what) += '\n';
    };
    bool ok = false;
    if (kind == "apply" && argc == 11) {
        ApplyRequest request;
        request.package_file = Path::from_utf8(unhex(argv[6]));
        request.executable_part = Path::from_utf8(unhex(argv[7]));
        request.program_name = unhex(argv[8]);
        request.game_folder = unhex(argv[9]);
        request.chosen_vehicle = unhex(argv[10]);
        request.before_change = hook;
        SilentReporter reporter;
        ok = apply_package(request, reporter).ok;
    } else if (kind == "recover" && argc == 8) {
        Recovery recovery{unhex(argv[6]), std::nullopt};
        if (const int expected = std::atoi(argv[7]); expected >= 0) recovery.expected = static_cast<InstallProblemKind>(expected);
        ok = recovery.run(hook);
    } else {
        end_child(2);
    }
    if (!names_path.empty()) {
        std::ofstream out(std::filesystem::path(reinterpret_cast<const char8_t*>(names_path.c_str())), std::ios::binary);
        out << names;
        if (!out.flush()) end_child(2);
    }
    end_child(ok ? 0 : 1);
}

#endif  // _WIN32

}  // namespace vetrolet::test
