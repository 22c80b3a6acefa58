// A vehicle's line in a data file. The input is the key (up to 12 bytes; an empty key is never
// passed, as the function requires), the new line (up to 60), the section header (up to 12),
// then the file's text.
//
// Properties: a replaced line is a line of the key; and once a line of the key has been
// replaced by a line of the key, doing it again changes nothing.

#include "fuzz_support.h"
#include "game/data_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vetrolet;
    fuzz::FuzzInput input(data, size);
    const std::string key = input.text(12);
    const std::string new_line = input.text(60);
    const std::string header = input.text(12);
    const std::string_view text = input.rest();
    if (key.empty()) return 0;

    const DataLineEdit edit = edit_data_lines(text, key, new_line, header);
    if (edit.old_line.empty()) return 0;
    FUZZ_CHECK(data_line_matches(edit.old_line, key));
    if (data_line_matches(new_line, key) && new_line.find_first_of("\r\n") == std::string::npos) {
        const DataLineEdit again = edit_data_lines(edit.text, key, new_line, header);
        FUZZ_CHECK(again.old_line == new_line);
        FUZZ_CHECK(again.text == edit.text);
    }
    return 0;
}
