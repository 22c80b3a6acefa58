/*
 * Runs a program directly, with no shell, and sends its standard output and error into two
 * temporary files named after this process's id. It waits for the program to end, reads both files
 * back into a ToolResult and deletes them. On Windows the files are opened as inheritable handles
 * and passed to start_process, and the exit code comes from wait_process. Elsewhere, posix_spawn
 * file actions open the files as descriptors 1 and 2 in the child. in_path finds a program name
 * through the search path the way a shell would.
 */
#include "support/run_tool.h"

#include "support/test_folder.h"

#include <cstdlib>
#include <sstream>

#ifdef _WIN32
#include "support/windows_process.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vetrolet::test {

#ifdef _WIN32

namespace {

// A file the started program inherits as its output.
HANDLE inheritable_output(const std::filesystem::path& file) {
    // The TRUE member makes the handle inheritable; start_process passes inheritance on only when
    // it redirects, and CREATE_ALWAYS empties a file left by an earlier call.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ToolResult run_tool(const std::filesystem::path& program, const std::vector<std::string>& args) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("tool-" + std::to_string(::GetCurrentProcessId()));
    // Both files share one base name, e.g. process id 4242 gives tool-4242.out and tool-4242.err
    // in the temporary folder.
    const std::filesystem::path out_path = base.native() + L".out", err_path = base.native() + L".err";
    ToolResult result;
    const HANDLE out = inheritable_output(out_path), err = inheritable_output(err_path);
    // The program starts only when both files opened; otherwise status keeps ToolResult's default
    // of -1.
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        if (const HANDLE process = start_process(program.native(), args, out, err)) {
            // This waits without a time limit; a failed wait or exit-code query also leaves -1.
            result.status = wait_process(process, INFINITE).value_or(-1);
            ::CloseHandle(process);
        }
    }
    // The parent's copies of the handles are closed before the files are read and removed.
    if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) ::CloseHandle(err);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    // Failures to remove are ignored, so cleanup never changes the result.
    std::error_code ignored;
    std::filesystem::remove(out_path, ignored);
    std::filesystem::remove(err_path, ignored);
    return result;
}

std::filesystem::path in_path(const std::string& name) {
    const std::wstring wide = widen(name);
    wchar_t found[MAX_PATH];
    // SearchPathW returns the length without the terminating null, or the size it needs when the
    // buffer is too small; n >= MAX_PATH therefore means the path did not fit.
    const DWORD n = ::SearchPathW(nullptr, wide.c_str(), L".exe", MAX_PATH, found, nullptr);
    return n == 0 || n >= MAX_PATH ? std::filesystem::path() : std::filesystem::path(std::wstring(found, n));
}

#else

ToolResult run_tool(const std::filesystem::path& program, const std::vector<std::string>& args) {
    // On POSIX the path converts implicitly to std::string.
    const std::string base = std::filesystem::temp_directory_path() / ("tool-" + std::to_string(::getpid()));
    const std::string out_path = base + ".out", err_path = base + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These run in the child before the program starts: descriptors 1 and 2 are opened owner-only
    // and emptied.
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv[0] is the program path; the pointers into `all` stay valid because `all` is not resized
    // afterwards.
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ToolResult result;
    pid_t pid = 0;
    // The exact path is used, with no PATH search, and the child gets this environment, including
    // TestFolder's HOME and XDG settings.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A signal gives 128 plus its number, as shells report it, e.g. 9 gives 137.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    ::unlink(out_path.c_str());
    ::unlink(err_path.c_str());
    return result;
}

std::filesystem::path in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH is read as empty, so nothing is found.
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // The first folder in PATH order that holds an executable file of that name wins.
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

#endif

}  // namespace vetrolet::test
