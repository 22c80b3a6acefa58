#pragma once

// A text file of the game as lines, each with the line end that follows it, so that a file
// written back keeps the bytes of every line that was not changed: LF, CR LF, or none.
//
// The file is cut after every line feed. A carriage return just before that line feed belongs to
// the line end; one anywhere else belongs to the line. The text after the last line feed is the
// last line, which has no line end, and is empty when the file ends with a line feed. Lines are
// never cut by length. Joining the lines gives the file back byte for byte.
//
// A line that an edit adds takes the file's prevailing line end (prevailing_line_end). The last
// line stays the one without an end: a line added after it takes its place as the last and gives
// it the added line's end, and when the last line goes, the one before it becomes the last and
// loses its end. So a file with a final line end keeps it, and one without never gains one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

enum class LineEnd : std::uint8_t { None, Lf, CrLf };

struct TextLine {
    std::string text;
    LineEnd end = LineEnd::None;
    bool operator==(const TextLine&) const = default;
};

std::vector<TextLine> split_text_lines(std::string_view content);
std::string join_text_lines(const std::vector<TextLine>& lines);

// The more common of LF and CR LF among the lines' ends; CR LF, as the game's own files have,
// when the file has as many of each, or neither.
LineEnd prevailing_line_end(const std::vector<TextLine>& lines);

// Puts `text` in as line `at`, ended by `end`; `at` equal to the number of lines adds it after
// the last line, which then gets `end` while the new line becomes the last (so has no end).
void insert_text_line(std::vector<TextLine>& lines, std::size_t at, std::string text, LineEnd end);
// Takes line `at` out with its end; when it was the last, the line before it becomes the last
// and takes over its end.
void erase_text_line(std::vector<TextLine>& lines, std::size_t at);

}  // namespace vetrolet
