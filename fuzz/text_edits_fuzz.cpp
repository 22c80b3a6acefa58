// The line edits of a game text file. The input is the edits, then the file:
//
//   path choice (byte % 2: data\gta.dat, data\handling.cfg), edit count (byte % 4), then per
//   edit: match kind and action (a byte each, % 4 and % 5, so unknown values come too), match
//   text and new text (a form byte: % 3 == 0 a count of 0, else the text and its zero; then a
//   text of up to 40 bytes), then the file's bytes
//
// Properties: the inverse edits fit the package format (the uninstaller stores them); the lines
// survive being written and read again; and on a plain file (distinct non-empty lines, no zero
// byte, new texts that are lines of their own and stand nowhere else) the inverse edits give the
// file back as it was.

#include "fuzz_support.h"
#include "install/text_edits.h"
#include "package/package_writer.h"

#include <set>
#include <stdexcept>

namespace {

using namespace vetrolet;

std::string stored_text(fuzz::FuzzInput& input) {
    const bool empty = input.byte() % 3 == 0;
    std::string text = input.text(40);
    return empty ? std::string() : with_zero(text);
}

// Whether the inverse edits are meant to give `lines` back exactly.
bool plain(const std::vector<std::string>& lines, const EditFileRecord& record) {
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        if (line.empty() || line.size() >= field::max_edit_text || line.find('\0') != std::string::npos ||
            !seen.insert(line).second) {
            return false;
        }
    }
    if (lines.size() < 5) return false;  // a deleted line needs a neighbour to be put back by
    for (const LineEdit& e : record.edits) {
        const std::string_view new_text = text_of(e.new_text);
        if (new_text.empty() || new_text.size() + 1 != e.new_text.size() ||
            new_text.find_first_of("\r\n") != std::string_view::npos || !seen.insert(std::string(new_text)).second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    EditFileRecord record;
    record.path = input.byte() % 2 == 0 ? "data\\gta.dat" : "data\\handling.cfg";
    record.edits.resize(input.byte() % 4);
    for (LineEdit& e : record.edits) {
        e.match_kind = input.byte() % 4;
        e.action = input.byte() % 5;
        e.match_text = stored_text(input);
        e.new_text = stored_text(input);
    }
    const std::vector<std::string> original = split_lines(input.rest());
    std::vector<std::string> lines = original;
    std::vector<LineEdit> inverse;
    try {
        inverse = apply_line_edits(lines, record);
    } catch (const std::runtime_error&) {
        return 0;  // a line the uninstaller could not keep: refused before anything is written
    }
    FUZZ_CHECK(inverse.size() == record.edits.size());
    for (const LineEdit& e : inverse) (void)encode_line_edit(e);

    // No lines at all (the only line deleted) are written as an empty file, read as one empty line.
    bool one_line_each = !lines.empty();
    for (const std::string& line : lines) one_line_each = one_line_each && line.find('\n') == std::string::npos;
    if (one_line_each) FUZZ_CHECK(split_lines(join_lines(lines)) == lines);

    if (plain(original, record)) {
        EditFileRecord undo{record.path, inverse};
        std::vector<std::string> restored = lines;
        (void)apply_line_edits(restored, undo);
        FUZZ_CHECK(restored == original);
    }
    return 0;
}
