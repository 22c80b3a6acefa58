/*
 * Cuts text into lines that each carry their own end, joins them back byte for byte, and inserts
 * or erases lines while keeping the last line the only one without an end.
 */
#include "game/text_lines.h"

#include <algorithm>

namespace vetrolet {

namespace {

// Empty for None, so joining adds nothing after the last line.
std::string_view bytes_of(LineEnd end) {
    switch (end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::None: break;
    }
    return {};
}

}  // namespace

std::vector<TextLine> split_text_lines(std::string_view content) {
    // One line per line feed plus the text after the last one: "a\nb\n" gives three lines, the
    // third empty.
    std::vector<TextLine> lines(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    std::size_t start = 0;
    for (TextLine& line : lines) {
        const std::size_t lf = std::min(content.find('\n', start), content.size());
        // lf > start keeps lf - 1 inside this line; at the end of the content lf equals the size,
        // so a trailing "\r" stays in the last line's text.
        const bool cr = lf < content.size() && lf > start && content[lf - 1] == '\r';
        line.text = content.substr(start, lf - start - (cr ? 1 : 0));
        line.end = lf == content.size() ? LineEnd::None : cr ? LineEnd::CrLf : LineEnd::Lf;
        start = lf + 1;
    }
    return lines;
}

std::string join_text_lines(const std::vector<TextLine>& lines) {
    std::string out;
    for (const TextLine& line : lines) {
        out += line.text;
        out += bytes_of(line.end);
    }
    return out;
}

LineEnd prevailing_line_end(const std::vector<TextLine>& lines) {
    std::size_t lf = 0;
    std::size_t crlf = 0;
    for (const TextLine& line : lines) {
        switch (line.end) {
        case LineEnd::Lf: ++lf; break;
        case LineEnd::CrLf: ++crlf; break;
        case LineEnd::None: break;
        }
    }
    return lf > crlf ? LineEnd::Lf : LineEnd::CrLf;
}

void insert_text_line(std::vector<TextLine>& lines, std::size_t at, std::string text, LineEnd end) {
    TextLine line{std::move(text), end};
    if (at == lines.size()) {
        if (lines.empty()) {
            line.end = LineEnd::None;
        } else {
            std::swap(line.end, lines.back().end);
        }
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void erase_text_line(std::vector<TextLine>& lines, std::size_t at) {
    // The check at > 0 is needed because erasing the only line leaves no line before it to take
    // the end.
    if (at + 1 == lines.size() && at > 0) lines[at - 1].end = lines[at].end;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace vetrolet
