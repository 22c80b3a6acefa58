#include "platform/desktop_entry.h"

#include "platform/atomic_write.h"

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

}  // namespace

std::string desktop_entry_text(const DesktopEntry& entry) {
    return "[Desktop Entry]\nType=Application\nName=" + escape_value(entry.name) +
           "\nExec=" + escape_value(quote_argument(entry.program.string())) +
           "\nPath=" + escape_value(entry.working_folder.string()) + "\n";
}

void write_desktop_entry(const std::filesystem::path& file, const DesktopEntry& entry) {
    write_file_atomically(file, desktop_entry_text(entry));
}

}  // namespace vetrolet
