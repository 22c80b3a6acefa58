// The line edits of a game text file. The input is the edits, then the file:
//
//   path choice (byte % 2: data\gta.dat, data\handling.cfg), edit count (byte % 4), then per
//   edit: match kind and action (a byte each, % 4 and % 5, so unknown values come too), match
//   text and new text (a form byte: % 3 == 0 a count of 0, else the text and its zero; then a
//   text of up to 40 bytes), then the file's bytes
//
// Properties: the file's lines join to its bytes again; the inverse edits fit the package format
// (the uninstaller stores them); the lines survive being written and read again (but for texts
// that hold a line feed, or end in a carriage return before an LF line end); in a file whose
// lines all end alike, every line but the last ends so after the edits, the last without an end;
// and on a plain file (distinct non-empty lines, no zero byte, new texts that are lines of their
// own and stand nowhere else) the inverse edits give the lines back as they were, and the bytes
// too when the lines all end alike.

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

std::vector<std::string> texts_of(const std::vector<TextLine>& lines) {
    std::vector<std::string> texts;
    for (const TextLine& line : lines) texts.push_back(line.text);
    return texts;
}

// Whether every line but the last has the same end.
bool ends_alike(const std::vector<TextLine>& lines) {
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i].end != lines[0].end) return false;
    }
    return true;
}

// Whether every line but the last ends with `end`, and the last has none.
bool ended_by(const std::vector<TextLine>& lines, LineEnd end) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].end != (i + 1 == lines.size() ? LineEnd::None : end)) return false;
    }
    return true;
}

// Whether the inverse edits are meant to give `lines` back exactly.
bool plain(const std::vector<TextLine>& lines, const EditFileRecord& record) {
    std::set<std::string> seen;
    for (const TextLine& line : lines) {
        if (line.text.empty() || line.text.size() >= field::max_edit_text || line.text.find('\0') != std::string::npos ||
            !seen.insert(line.text).second) {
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
    const std::string_view file = input.rest();
    const std::vector<TextLine> original = split_text_lines(file);
    FUZZ_CHECK(join_text_lines(original) == file);
    std::vector<TextLine> lines = original;
    std::vector<LineEdit> inverse;
    try {
        inverse = apply_line_edits(lines, record);
    } catch (const std::runtime_error&) {
        return 0;  // a line the uninstaller could not keep: refused before anything is written
    }
    FUZZ_CHECK(inverse.size() == record.edits.size());
    for (const LineEdit& e : inverse) (void)encode_line_edit(e);

    // No lines at all (the only line deleted) are written as an empty file, read as one empty line;
    // a text with a line feed is more lines, and one ending with a carriage return before an LF
    // line end reads back with a CR LF end.
    bool one_line_each = !lines.empty();
    for (const TextLine& line : lines) {
        one_line_each = one_line_each && line.text.find('\n') == std::string::npos &&
                        !(line.end == LineEnd::Lf && !line.text.empty() && line.text.back() == '\r');
    }
    if (one_line_each) FUZZ_CHECK(split_text_lines(join_text_lines(lines)) == lines);

    const bool alike = ends_alike(original);
    if (alike) FUZZ_CHECK(lines.empty() || ended_by(lines, prevailing_line_end(original)));

    if (plain(original, record)) {
        EditFileRecord undo{record.path, inverse};
        std::vector<TextLine> restored = lines;
        (void)apply_line_edits(restored, undo);
        FUZZ_CHECK(texts_of(restored) == texts_of(original));
        if (alike) FUZZ_CHECK(restored == original);
    }
    return 0;
}
