/*
 * Starts Windows programs from UTF-8 arguments and collects their result. widen converts UTF-8 to
 * UTF-16. quote_argument escapes one argument so that the child's command-line parser reads it
 * back unchanged. start_process joins the program and the quoted arguments into one command line,
 * optionally giving the child two output handles. wait_process turns the returned process handle
 * into an exit code. The caller owns that handle and closes it.
 */
#include "support/windows_process.h"

namespace vetrolet::test {

std::wstring widen(std::string_view utf8) {
    // Returning early matters because a zero length would make MultiByteToWideChar fail.
    if (utf8.empty()) return {};
    // The first call, with no buffer, returns the length needed in wide characters; the second
    // call fills the string.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::wstring quote_argument(const std::wstring& argument) {
    // An argument without whitespace or quotes goes through as is; an empty one must be quoted as
    // "" or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    for (auto it = argument.begin();; ++it) {
        // A run of backslashes is literal unless a quote or the closing quote follows it.
        std::size_t backslashes = 0;
        for (; it != argument.end() && *it == L'\\'; ++it) ++backslashes;
        if (it == argument.end()) {
            // Before the closing quote every backslash is doubled.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            // Before a quote, n backslashes become 2n+1: the run doubled plus one to escape the
            // quote, e.g. say "hi" becomes "say \"hi\"".
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(*it);
    }
    quoted.push_back(L'"');
    return quoted;
}

HANDLE start_process(const std::wstring& program, const std::vector<std::string>& args, HANDLE out, HANDLE err) {
    std::wstring command = quote_argument(program);
    for (const std::string& a : args) command += L" " + quote_argument(widen(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Output is redirected only when a handle is given, and a missing handle falls back to this
    // process's own; inheritance is turned on only in that case.
    const bool redirect = out != nullptr || err != nullptr;
    if (redirect) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out != nullptr ? out : ::GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = err != nullptr ? err : ::GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info{};
    // The program is named as the application, so no search happens; the command line must be a
    // writable buffer.
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, redirect ? TRUE : FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        return nullptr;
    }
    ::CloseHandle(info.hThread);
    return info.hProcess;
}

std::optional<int> wait_process(HANDLE process, unsigned long milliseconds) {
    // A timeout or a failed wait gives nothing, so only an ended process reports a code.
    if (::WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) return std::nullopt;
    return static_cast<int>(code);
}

std::wstring own_program() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // A truncated name returns the full buffer size, so the buffer doubles and retries, e.g.
        // 260, then 520.
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n < name.size()) {
            name.resize(n);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace vetrolet::test
