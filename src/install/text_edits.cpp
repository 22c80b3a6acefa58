#include "install/text_edits.h"

#include "package/package_writer.h"
#include "platform/file_system.h"
#include "platform/ascii.h"
#include "platform/atomic_write.h"
#include "platform/file_info.h"
#include "platform/game_path.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace vetrolet {

namespace {

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// In the handling files a vehicle key must be matched as a whole word.
bool is_handling_file(std::string_view path) {
    return equal_ignoring_ascii_case(path, "data\\handling.cfg") ||
           equal_ignoring_ascii_case(path, "common\\data\\handling.dat");
}

bool line_matches(std::string_view line, std::string_view match, std::uint16_t kind, bool whole_word) {
    switch (static_cast<MatchKind>(kind)) {
    case MatchKind::Prefix:
        if (line.size() < match.size() || line.substr(0, match.size()) != match) return false;
        return !whole_word || line.size() == match.size() || !is_ascii_alnum(line[match.size()]);
    case MatchKind::Exact: return line == match;
    case MatchKind::Contains: return line.find(match) != std::string_view::npos;
    }
    return false;
}

// Whether an inverse edit can find `line` again: it must be non-empty (empty lines are never
// matched) and fit a stored text.
bool matchable(std::string_view line) { return !line.empty() && line.size() < field::max_edit_text; }

bool first_of_its_kind(const std::vector<TextLine>& lines, std::size_t at) {
    for (std::size_t i = 0; i < at; ++i) {
        if (lines[i].text == lines[at].text) return false;
    }
    return true;
}

// The inverse of a Delete that removed `removed` from index `at` (`lines` as left after it): put
// it back after the line before it, or before the line after it. The inverse finds its neighbour
// by an Exact match, which takes the first equal line; a neighbour whose text stands earlier in
// the file would put the line back in another place, perhaps another section, which is worse
// than leaving it deleted. So only a neighbour that is the first of its kind is used, and without
// one there is no inverse.
std::optional<LineEdit> reinsert(const std::vector<TextLine>& lines, std::size_t at, const std::string& removed) {
    if (removed.size() >= field::max_edit_text) return std::nullopt;
    struct Neighbour {
        std::size_t index;
        EditAction action;
    };
    std::vector<Neighbour> neighbours;
    if (at > 0) neighbours.push_back({at - 1, EditAction::InsertAfter});
    if (at < lines.size()) neighbours.push_back({at, EditAction::InsertBefore});
    for (const Neighbour& n : neighbours) {
        if (!matchable(lines[n.index].text) || !first_of_its_kind(lines, n.index)) continue;
        LineEdit edit;
        edit.match_kind = static_cast<std::uint16_t>(MatchKind::Exact);
        edit.action = static_cast<std::uint16_t>(n.action);
        edit.match_text = with_zero(lines[n.index].text);
        edit.new_text = with_zero(removed);
        return edit;
    }
    return std::nullopt;
}

std::string read_whole(const Path& file) {
    std::string content;
    switch (read_whole_file(file, content)) {
    case WholeFileResult::Read: break;
    case WholeFileResult::CannotOpen: throw std::runtime_error("cannot open " + file.string() + " for reading");
    case WholeFileResult::CannotRead: throw std::runtime_error("cannot read " + file.string());
    }
    return content;
}

}  // namespace

std::vector<std::string> split_lines(std::string_view content) {
    std::vector<TextLine> lines = split_text_lines(content);
    std::vector<std::string> texts(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) texts[i] = std::move(lines[i].text);
    return texts;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    return out;
}

std::vector<LineEdit> apply_line_edits(std::vector<TextLine>& lines, const EditFileRecord& record, EditTexts texts) {
    const bool whole_word = is_handling_file(text_of(record.path));
    const LineEnd added_end = prevailing_line_end(lines);
    const auto text = [texts](std::string_view stored) { return texts == EditTexts::Whole ? whole_text_of(stored) : text_of(stored); };
    std::vector<LineEdit> inverse;
    inverse.reserve(record.edits.size());
    for (const LineEdit& edit : record.edits) {
        const std::string_view match = text(edit.match_text);
        const std::string_view new_text = text(edit.new_text);
        // The inverse edits are read whole: they hold the new text as this edit writes it.
        const std::string written = whole_text_of(edit.new_text) == new_text ? edit.new_text : with_zero(new_text);
        std::size_t at = 0;
        while (at < lines.size() && (lines[at].text.empty() || !line_matches(lines[at].text, match, edit.match_kind, whole_word))) {
            ++at;
        }
        const bool found = at < lines.size();

        LineEdit undo;
        undo.match_kind = static_cast<std::uint16_t>(MatchKind::Exact);
        undo.action = static_cast<std::uint16_t>(edit.action == static_cast<std::uint16_t>(EditAction::Replace)
                                                     ? EditAction::Replace
                                                     : EditAction::Delete);
        undo.match_text = written;
        switch (static_cast<EditAction>(edit.action)) {
        case EditAction::Replace:
            if (found) {
                if (lines[at].text.size() >= field::max_edit_text) {
                    throw std::runtime_error("a line of " + std::string(text_of(record.path)) + " is " +
                                             std::to_string(lines[at].text.size()) +
                                             " characters long; the uninstaller can keep at most " +
                                             std::to_string(field::max_edit_text - 1));
                }
                undo.new_text = with_zero(lines[at].text);
                lines[at].text = new_text;
            } else {
                undo.new_text = written;
            }
            break;
        case EditAction::Delete:
            if (found) {
                const std::string removed = std::move(lines[at].text);
                erase_text_line(lines, at);
                if (std::optional<LineEdit> back = reinsert(lines, at, removed)) undo = std::move(*back);
            }
            break;
        case EditAction::InsertBefore:
            if (found) insert_text_line(lines, at, std::string(new_text), added_end);
            break;
        case EditAction::InsertAfter:
            if (found) insert_text_line(lines, at + 1, std::string(new_text), added_end);
            break;
        }
        // A Delete inverse is right only for a line this edit inserted. Anywhere else (an edit that
        // found nothing, an unknown action, a deleted line with no neighbour to put it back by) it
        // would take out the first line equal to the new text, which the install never added; the
        // inverse then changes nothing instead, as that of a Replace that found nothing does.
        const bool inserted = found && (edit.action == static_cast<std::uint16_t>(EditAction::InsertBefore) ||
                                        edit.action == static_cast<std::uint16_t>(EditAction::InsertAfter));
        if (undo.action == static_cast<std::uint16_t>(EditAction::Delete) && !inserted && !new_text.empty()) {
            undo.action = static_cast<std::uint16_t>(EditAction::Replace);
            undo.new_text = written;
        }
        inverse.push_back(std::move(undo));
    }
    std::reverse(inverse.begin(), inverse.end());
    return inverse;
}

std::vector<LineEdit> apply_line_edits(std::vector<std::string>& lines, const EditFileRecord& record, EditTexts texts) {
    std::vector<TextLine> ended(lines.size(), TextLine{{}, LineEnd::CrLf});
    for (std::size_t i = 0; i < lines.size(); ++i) ended[i].text = std::move(lines[i]);
    std::vector<LineEdit> inverse = apply_line_edits(ended, record, texts);
    lines.resize(ended.size());
    for (std::size_t i = 0; i < ended.size(); ++i) lines[i] = std::move(ended[i].text);
    return inverse;
}

std::vector<LineEdit> apply_edit_file(const EditFileRecord& record, const Path& file, EditTexts texts) {
    reset_file_attributes(file);
    const std::string content = read_whole(file);
    std::vector<TextLine> lines = split_text_lines(content);
    std::vector<LineEdit> inverse = apply_line_edits(lines, record, texts);
    const std::string edited = join_text_lines(lines);
    if (edited != content) {
        std::error_code ec;
        const files::FileStatus status = files::status(file, ec);
        write_file_atomically(file, edited, ec ? 0644u : status.mode & 07777);
    }
    return inverse;
}

}  // namespace vetrolet
