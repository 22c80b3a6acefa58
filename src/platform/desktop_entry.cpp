#include "platform/desktop_entry.h"

#include "platform/atomic_write.h"
#include "platform/file_info.h"
#include "platform/file_system.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vetrolet {

namespace {

// The escapes of a string value.
std::string escape_value(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += c;
        }
    }
    return out;
}

// One argument of Exec: inside double quotes, `"`, `` ` ``, `$` and `\` take a backslash; a
// percent sign is doubled since Exec gives it a meaning of its own.
std::string quote_argument(std::string_view argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

// The text of a string value: escape_value undone. Another character after a backslash keeps
// the backslash, as launchers read it; a backslash at the end is no value.
std::optional<std::string> unescape_value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += value[i];
        }
    }
    return out;
}

// The characters that an argument of Exec may hold only inside quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The program of a command line, the first argument, with its quoting and doubled percent signs
// undone; nothing when it cannot be read or holds a field code.
std::optional<std::string> exec_program(std::string_view command) {
    std::string argument;
    if (command.starts_with('"')) {
        std::size_t i = 1;
        for (; i < command.size() && command[i] != '"'; ++i) {
            if (command[i] == '\\' && i + 1 < command.size() && std::string_view("\"`$\\").find(command[i + 1]) != std::string_view::npos) {
                ++i;
            }
            argument += command[i];
        }
        if (i == command.size()) return std::nullopt;                               // no closing quote
        if (i + 1 < command.size() && command[i + 1] != ' ') return std::nullopt;  // quoted only in part
    } else {
        argument = command.substr(0, command.find(' '));
        if (argument.find_first_of(kReserved) != std::string::npos) return std::nullopt;
    }
    std::string program;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] == '%') {
            if (i + 1 == argument.size() || argument[i + 1] != '%') return std::nullopt;
            ++i;
        }
        program += argument[i];
    }
    if (program.empty()) return std::nullopt;
    return program;
}

// The value of the Exec key of the [Desktop Entry] group, still escaped. A file larger than any
// entry that starts a program is no entry of ours, and is not read whole.
std::optional<std::string> exec_value(const Path& entry_file) {
    constexpr std::size_t kMaxSize = 64 * 1024;
    std::string text;
    if (read_whole_file(entry_file, text, kMaxSize + 1) != WholeFileResult::Read) return std::nullopt;
    if (text.size() > kMaxSize) return std::nullopt;

    std::optional<std::string> exec;
    bool in_group = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, stop - start);
        start = stop + 1;
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with('[')) {
            if (in_group) break;
            // The group comes first; only comments and blank lines stand before it.
            if (line != "[Desktop Entry]") return std::nullopt;
            in_group = true;
            continue;
        }
        if (!in_group) return std::nullopt;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, equals);
        while (key.ends_with(' ')) key.remove_suffix(1);
        if (key != "Exec") continue;
        if (exec) return std::nullopt;  // a key stands once in its group
        std::string_view value = line.substr(equals + 1);
        while (value.starts_with(' ')) value.remove_prefix(1);
        exec = std::string(value);
    }
    return exec;
}

}  // namespace

std::string desktop_entry_text(const DesktopEntry& entry) {
    return "[Desktop Entry]\nType=Application\nName=" + escape_value(entry.name) +
           "\nExec=" + escape_value(quote_argument(entry.program.string())) +
           (entry.icon.empty() ? std::string() : "\nIcon=" + escape_value(entry.icon)) +
           "\nPath=" + escape_value(entry.working_folder.string()) + "\n";
}

void write_desktop_entry(const Path& file, const DesktopEntry& entry) {
    write_file_atomically(file, desktop_entry_text(entry));
}

std::string desktop_link_text(const DesktopLink& link) {
    return "[Desktop Entry]\nType=Link\nName=" + escape_value(link.name) + "\nURL=" + escape_value(link.url) +
           (link.icon.empty() ? std::string() : "\nIcon=" + escape_value(link.icon)) + "\n";
}

void write_desktop_link(const Path& file, const DesktopLink& link) {
    write_file_atomically(file, desktop_link_text(link), 0744);
}

bool desktop_entry_starts(const Path& entry_file, const Path& program) {
    const std::optional<std::string> exec = exec_value(entry_file);
    if (!exec) return false;
    const std::optional<std::string> command = unescape_value(*exec);
    if (!command) return false;
    const std::optional<std::string> found = exec_program(*command);
    if (!found) return false;
    const Path started(*found);
    if (started == program) return true;
    // The same file under another name: a game folder reached through a link, or a Wine drive
    // letter's link to its folder.
    std::error_code ec;
    return started.is_absolute() && files::same_file(started, program, ec) && !ec;
}

}  // namespace vetrolet
