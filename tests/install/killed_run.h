#pragma once

// Runs an install or removal in a child process that dies, as a killed program does: no
// destructor, no rollback, no flush of anything not yet written.

#include "install/apply_package.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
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

// Runs the request in a child that dies just before change `die_before`; its exit status.
inline int run_dying_before(const ApplyRequest& request, int die_before) { return wait_for(start_run(request, die_before)); }

// The number of change points of a run, counted in a child that completes it.
inline int change_points(ApplyRequest request) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        int seen = 0;
        request.before_change = [&](std::string_view) { ++seen; };
        SilentReporter reporter;
        const bool ok = apply_package(request, reporter).ok;
        if (::write(pipe_fds[1], &seen, sizeof seen) != sizeof seen) ::_exit(2);
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    int seen = -1;
    if (::read(pipe_fds[0], &seen, sizeof seen) != sizeof seen) seen = -1;
    ::close(pipe_fds[0]);
    if (wait_for(pid) != 0) return -1;
    return seen;
}

}  // namespace vetrolet::test
