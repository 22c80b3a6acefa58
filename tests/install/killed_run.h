#pragma once

// Runs an install or removal in a child process that dies, as a killed program does: no
// destructor, no rollback, no flush of anything not yet written.

#include "install/apply_package.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace vetrolet::test {

// The child's exit status when it died at the chosen change point.
inline constexpr int kDiedAtChange = 77;

struct SilentReporter : InstallReporter {
    void failed(const InstallProblem&) override {}
    void warning(const InstallProblem&) override {}
};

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

}  // namespace vetrolet::test
