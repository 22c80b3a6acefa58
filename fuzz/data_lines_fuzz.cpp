// A vehicle's lines in a data file. The input is which lines of the key to replace (byte % 2:
// every one, the first), the key (up to 12 bytes; an empty key is never passed, as the function
// requires), the new line (up to 60), the section header (up to 12), then the file's text.
//
// Properties: a file without a line of the key and without the header is given back byte for
// byte; every replaced line is a line of the key; replacing keeps the number of lines and the
// bytes of every other line, line ends included, when the new line is one line; and once the
// key's lines have been replaced by a line of the key, doing it again changes nothing.

#include "fuzz_support.h"
#include "game/data_lines.h"
#include "game/text_lines.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vetrolet;
    fuzz::FuzzInput input(data, size);
    const KeyLines which = input.byte() % 2 == 0 ? KeyLines::Every : KeyLines::First;
    const std::string key = input.text(12);
    const std::string new_line = input.text(60);
    const std::string header = input.text(12);
    const std::string_view text = input.rest();
    if (key.empty()) return 0;

    const DataLineEdit edit = edit_data_lines(text, key, new_line, header, which);
    if (edit.old_lines.empty()) {
        if (header.empty()) FUZZ_CHECK(edit.text == text);
        return 0;
    }
    if (which == KeyLines::First) FUZZ_CHECK(edit.old_lines.size() == 1);
    for (const std::string& old : edit.old_lines) FUZZ_CHECK(data_line_matches(old, key));
    if (new_line.find_first_of("\r\n") != std::string::npos) return 0;
    FUZZ_CHECK(std::count(edit.text.begin(), edit.text.end(), '\n') == std::count(text.begin(), text.end(), '\n'));
    // Put back in turn where the new line stands, the old lines give the file back, when the new
    // line stood nowhere before.
    const std::vector<TextLine> before = split_text_lines(text);
    const bool new_elsewhere = std::any_of(before.begin(), before.end(), [&](const TextLine& l) { return l.text == new_line; });
    if (which == KeyLines::Every && !new_elsewhere) {
        std::vector<TextLine> lines = split_text_lines(edit.text);
        std::size_t next = 0;
        for (TextLine& line : lines) {
            if (line.text == new_line && next < edit.old_lines.size()) line.text = edit.old_lines[next++];
        }
        FUZZ_CHECK(next == edit.old_lines.size() && join_text_lines(lines) == text);
    }
    if (data_line_matches(new_line, key)) {
        const DataLineEdit again = edit_data_lines(edit.text, key, new_line, header, which);
        FUZZ_CHECK(again.text == edit.text);
        for (const std::string& old : again.old_lines) FUZZ_CHECK(old == new_line);
    }
    return 0;
}
