// A vehicle's lines in a data file. The input is which lines of the key to replace (byte % 2:
// every one, the first), the key (up to 12 bytes; an empty key is never passed, as the function
// requires), the new line (up to 60), the section header (up to 12), then the file's text.
//
// Properties: every replaced line is a line of the key; replacing keeps the number of lines
// when the new line is one line; and once the key's lines have been replaced by a line of the
// key, doing it again changes nothing.

#include "fuzz_support.h"
#include "game/data_lines.h"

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
    if (edit.old_lines.empty()) return 0;
    if (which == KeyLines::First) FUZZ_CHECK(edit.old_lines.size() == 1);
    for (const std::string& old : edit.old_lines) FUZZ_CHECK(data_line_matches(old, key));
    if (new_line.find_first_of("\r\n") != std::string::npos) return 0;
    FUZZ_CHECK(std::count(edit.text.begin(), edit.text.end(), '\n') == std::count(text.begin(), text.end(), '\n'));
    if (data_line_matches(new_line, key)) {
        const DataLineEdit again = edit_data_lines(edit.text, key, new_line, header, which);
        FUZZ_CHECK(again.text == edit.text);
        for (const std::string& old : again.old_lines) FUZZ_CHECK(old == new_line);
    }
    return 0;
}
