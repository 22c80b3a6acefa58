#pragma once

// Line edits of a game text file, and the inverse edits that the uninstaller applies.
//
// A file is a run of lines, each with its own line end (text_lines.h): a line that an edit
// replaces keeps the end it had, a line it inserts takes the file's prevailing one, and a file
// that the edits leave as it was is not written.
//
// Each edit of a record acts on the first non-empty line that its match text finds (Prefix,
// Exact or Contains, byte for byte; in handling files a Prefix match must end the vehicle key)
// and the next edit sees the result. The inverse edits undo the edits when applied in their
// order, which is the reverse of the record's:
//   Replace that matched     Exact Replace, new text -> old line
//   Replace that missed      Exact Replace, new text -> new text (changes nothing)
//   Delete that matched      Exact InsertAfter the line before it, or InsertBefore the line
//                            after it, when that neighbour is the first line of its text (an
//                            Exact match finds no other); without one, the inverse changes
//                            nothing and the line stays deleted rather than come back elsewhere
//   other edits              Exact Delete of the new text

#include "game/text_lines.h"
#include "package/mod_package.h"
#include "platform/path.h"

#include <string>
#include <string_view>
#include <vector>

namespace vetrolet {

// How the texts of the edits are read: an installer's up to their first zero (text_of), an
// uninstaller's whole (whole_text_of), since they hold lines as the install found them.
enum class EditTexts { ToFirstZero, Whole };

// The lines' texts alone, for what looks at lines without writing a file back: split_lines gives
// the texts of split_text_lines, and join_lines joins texts by CR LF, the game's own line end.
std::vector<std::string> split_lines(std::string_view content);
std::string join_lines(const std::vector<std::string>& lines);

// Applies the record's edits to `lines` and returns the inverse edits, in the order that undoes
// them. Throws std::runtime_error when an inverse edit would need a text longer than the package
// format holds, since the uninstaller could then not put the line back.
std::vector<LineEdit> apply_line_edits(std::vector<TextLine>& lines, const EditFileRecord& record,
                                       EditTexts texts = EditTexts::ToFirstZero);
// The same on texts alone, taken as lines ended by CR LF.
std::vector<LineEdit> apply_line_edits(std::vector<std::string>& lines, const EditFileRecord& record,
                                       EditTexts texts = EditTexts::ToFirstZero);

// Edits the file in place: reads it, applies the edits and, when they changed it, writes it back
// through a temporary file and a rename, keeping its permissions. Returns the inverse edits.
// Throws std::runtime_error naming the file when it cannot be read or written.
std::vector<LineEdit> apply_edit_file(const EditFileRecord& record, const Path& file,
                                      EditTexts texts = EditTexts::ToFirstZero);

}  // namespace vetrolet
