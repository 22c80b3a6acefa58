#include "install/text_edits.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vetrolet {
namespace {

namespace fs = std::filesystem;

// Stored texts count their zero; these spell that out without the project's helpers.
std::string z(std::string_view text) { return std::string(text) + '\0'; }

LineEdit edit(MatchKind kind, EditAction action, std::string match, std::string new_text) {
    return {static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(action), std::move(match), std::move(new_text)};
}

EditFileRecord record(std::string path, std::vector<LineEdit> edits) { return {z(path), std::move(edits)}; }

void expect_edits(const std::vector<LineEdit>& actual, const std::vector<LineEdit>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("inverse edit " + std::to_string(i));
        EXPECT_EQ(actual[i].match_kind, expected[i].match_kind);
        EXPECT_EQ(actual[i].action, expected[i].action);
        EXPECT_EQ(actual[i].match_text, expected[i].match_text);
        EXPECT_EQ(actual[i].new_text, expected[i].new_text);
    }
}

TEST(TextLines, EachLineKeepsItsOwnEnd) {
    using L = LineEnd;
    EXPECT_EQ(split_text_lines("A\r\nB\nC\r\n"), (std::vector<TextLine>{{"A", L::CrLf}, {"B", L::Lf}, {"C", L::CrLf}, {"", L::None}}));
    EXPECT_EQ(split_text_lines("A\nB"), (std::vector<TextLine>{{"A", L::Lf}, {"B", L::None}}));
    EXPECT_EQ(split_text_lines(""), (std::vector<TextLine>{{"", L::None}}));
    // A carriage return counts as part of a line end only just before a line feed.
    EXPECT_EQ(split_text_lines("A\rB\r"), (std::vector<TextLine>{{"A\rB\r", L::None}}));
    EXPECT_EQ(split_text_lines("A\r\r\n"), (std::vector<TextLine>{{"A\r", L::CrLf}, {"", L::None}}));
    for (const std::string_view text : {"A\r\nB\nC\r\n", "A\nB", "", "A\rB\r", "\n\r\n\r", "A\r\r\n\n"}) {
        EXPECT_EQ(join_text_lines(split_text_lines(text)), text);
    }
    // Lines are never cut by length.
    const std::string long_line(1200, 'x');
    EXPECT_EQ(split_lines(long_line + "\nend"), (std::vector<std::string>{long_line, "end"}));
    // Texts that come without their ends are joined by CR LF.
    EXPECT_EQ(join_lines({"A", "B", ""}), "A\r\nB\r\n");
}

struct EditCase {
    const char* name;
    const char* path;
    std::vector<std::string> lines;
    LineEdit edit;
    std::vector<std::string> expected;
    LineEdit inverse;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class SingleEdit : public testing::TestWithParam<EditCase> {};

TEST_P(SingleEdit, ChangesTheFirstMatchingLineAndGivesItsInverse) {
    const EditCase& c = GetParam();
    std::vector<std::string> lines = c.lines;
    const std::vector<LineEdit> inverse = apply_line_edits(lines, record(c.path, {c.edit}));
    EXPECT_EQ(lines, c.expected);
    expect_edits(inverse, {c.inverse});
}

using MK = MatchKind;
using EA = EditAction;

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleEdit,
    testing::Values(
        EditCase{"ExactReplace", "data\\gta.dat", {"A", "B", "C", ""}, edit(MK::Exact, EA::Replace, z("B"), z("X")),
                 {"A", "X", "C", ""}, edit(MK::Exact, EA::Replace, z("X"), z("B"))},
        // An installer's text ends at its first zero; the inverse, read whole, holds that text.
        EditCase{"NewTextEndsAtItsFirstZero", "data\\gta.dat", {"A", "B"},
                 edit(MK::Exact, EA::Replace, z("B"), std::string("X\0Y\0", 4)), {"A", "X"},
                 edit(MK::Exact, EA::Replace, z("X"), z("B"))},
        EditCase{"ReplaceThatMissesChangesNothingBack", "data\\gta.dat", {"A", "B"},
                 edit(MK::Exact, EA::Replace, z("Q"), z("X")), {"A", "B"}, edit(MK::Exact, EA::Replace, z("X"), z("X"))},
        EditCase{"OnlyTheFirstOfTwoEqualLines", "data\\gta.dat", {"B", "B"}, edit(MK::Exact, EA::Replace, z("B"), z("X")),
                 {"X", "B"}, edit(MK::Exact, EA::Replace, z("X"), z("B"))},
        EditCase{"InsertAfterTheLastLine", "data\\gta.dat", {"A", "B"}, edit(MK::Exact, EA::InsertAfter, z("B"), z("N")),
                 {"A", "B", "N"}, edit(MK::Exact, EA::Delete, z("N"), "")},
        EditCase{"InsertBefore", "data\\gta.dat", {"A", "B"}, edit(MK::Exact, EA::InsertBefore, z("B"), z("N")),
                 {"A", "N", "B"}, edit(MK::Exact, EA::Delete, z("N"), "")},
        // An edit that changed nothing must not take out a line equal to its text at removal.
        EditCase{"InsertThatMissesGetsAnInverseThatChangesNothing", "data\\gta.dat", {"A", "N"},
                 edit(MK::Exact, EA::InsertAfter, z("Q"), z("N")), {"A", "N"}, edit(MK::Exact, EA::Replace, z("N"), z("N"))},
        EditCase{"DeleteWithATextThatMissesGetsAnInverseThatChangesNothing", "data\\gta.dat", {"N"},
                 edit(MK::Exact, EA::Delete, z("Q"), z("N")), {"N"}, edit(MK::Exact, EA::Replace, z("N"), z("N"))},
        EditCase{"DeleteOfTheOnlyLineWithATextChangesNothingAtRemoval", "data\\gta.dat", {"A"},
                 edit(MK::Exact, EA::Delete, z("A"), z("N")), {}, edit(MK::Exact, EA::Replace, z("N"), z("N"))},
        EditCase{"DeletePutsTheLineBackAfterTheOneBefore", "data\\gta.dat", {"A", "B", "C"},
                 edit(MK::Exact, EA::Delete, z("B"), ""), {"A", "C"}, edit(MK::Exact, EA::InsertAfter, z("A"), z("B"))},
        EditCase{"DeleteOfTheFirstLinePutsItBackBeforeTheNext", "data\\gta.dat", {"A", "B"},
                 edit(MK::Exact, EA::Delete, z("A"), ""), {"B"}, edit(MK::Exact, EA::InsertBefore, z("B"), z("A"))},
        EditCase{"DeleteAfterAnEmptyLineUsesTheLineAfter", "data\\gta.dat", {"", "B", "C"},
                 edit(MK::Exact, EA::Delete, z("B"), ""), {"", "C"}, edit(MK::Exact, EA::InsertBefore, z("C"), z("B"))},
        // An Exact match finds the first equal line, so a neighbour that occurs earlier would put
        // the line back in the wrong place.
        EditCase{"DeletePrefersANeighbourThatIsFoundFirst", "data\\gta.dat", {"A", "X", "A", "B", "C"},
                 edit(MK::Exact, EA::Delete, z("B"), ""), {"A", "X", "A", "C"},
                 edit(MK::Exact, EA::InsertBefore, z("C"), z("B"))},
        EditCase{"DeleteThatMissesKeepsTheFormatsInverse", "data\\gta.dat", {"A"}, edit(MK::Exact, EA::Delete, z("Q"), ""),
                 {"A"}, edit(MK::Exact, EA::Delete, "", "")},
        EditCase{"PrefixInHandlingMatchesTheWholeKey", "DATA\\Handling.cfg", {"LANDSTAL2 1", "LANDSTAL  2"},
                 edit(MK::Prefix, EA::Replace, z("LANDSTAL"), z("LANDSTAL  9")), {"LANDSTAL2 1", "LANDSTAL  9"},
                 edit(MK::Exact, EA::Replace, z("LANDSTAL  9"), z("LANDSTAL  2"))},
        EditCase{"PrefixElsewhereMatchesAnyStart", "data\\other.cfg", {"LANDSTAL2 1", "LANDSTAL  2"},
                 edit(MK::Prefix, EA::Replace, z("LANDSTAL"), z("X")), {"X", "LANDSTAL  2"},
                 edit(MK::Exact, EA::Replace, z("X"), z("LANDSTAL2 1"))},
        EditCase{"PrefixLongerThanTheLineNeverMatches", "data\\carcols.dat", {"car", "cargobob, 1"},
                 edit(MK::Prefix, EA::Replace, z("cargobob"), z("X")), {"car", "X"},
                 edit(MK::Exact, EA::Replace, z("X"), z("cargobob, 1"))},
        EditCase{"ContainsWithEmptyTextTakesTheFirstNonEmptyLine", "data\\gta.dat", {"", "A", "B"},
                 edit(MK::Contains, EA::Replace, "", z("X")), {"", "X", "B"}, edit(MK::Exact, EA::Replace, z("X"), z("A"))},
        EditCase{"EmptyLinesAreNeverMatched", "data\\gta.dat", {"", "A"}, edit(MK::Exact, EA::Replace, z(""), z("X")),
                 {"", "A"}, edit(MK::Exact, EA::Replace, z("X"), z("X"))},
        EditCase{"UnknownMatchKindMatchesNothing", "data\\gta.dat", {"A"},
                 LineEdit{7, 0, z("A"), z("X")}, {"A"}, edit(MK::Exact, EA::Replace, z("X"), z("X"))},
        EditCase{"UnknownActionLeavesTheLine", "data\\gta.dat", {"A", "B"}, LineEdit{1, 9, z("A"), z("X")},
                 {"A", "B"}, edit(MK::Exact, EA::Replace, z("X"), z("X"))}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(LineEdits, EachEditSeesTheLastAndTheInverseUndoesThemInReverse) {
    const std::vector<std::string> original = {"[cars]", "admiral 1", "alpha 2", "banshee 3", ""};
    std::vector<std::string> lines = original;
    const EditFileRecord install = record(
        "data\\gta.dat", {edit(MK::Exact, EA::InsertAfter, z("[cars]"), z("new 0")),
                          edit(MK::Prefix, EA::Replace, z("new"), z("newer 0")),
                          edit(MK::Exact, EA::Delete, z("alpha 2"), ""),
                          edit(MK::Contains, EA::InsertBefore, z("shee"), z("before banshee"))});
    const std::vector<LineEdit> inverse = apply_line_edits(lines, install);
    EXPECT_EQ(lines, (std::vector<std::string>{"[cars]", "newer 0", "admiral 1", "before banshee", "banshee 3", ""}));
    expect_edits(inverse, {edit(MK::Exact, EA::Delete, z("before banshee"), ""),
                           edit(MK::Exact, EA::InsertAfter, z("admiral 1"), z("alpha 2")),
                           edit(MK::Exact, EA::Replace, z("newer 0"), z("new 0")),
                           edit(MK::Exact, EA::Delete, z("new 0"), "")});

    // Applied as the uninstaller applies them, they give back the original lines.
    apply_line_edits(lines, record("data\\gta.dat", inverse));
    EXPECT_EQ(lines, original);
}

// The uninstaller puts a deleted line back only where it can find the very place: a line never
// comes back in another place, say the next section of a file whose sections all end alike.
TEST(LineEdits, ADeletedLineComesBackInItsPlaceOrNotAtAll) {
    struct Case {
        std::vector<std::string> original;
        const char* deleted;
        bool restored;
    };
    const Case cases[] = {
        {{"A", "B", "C"}, "B", true},
        {{"A", "B", "C", "B"}, "C", true},                    // the line before is the first B
        {{"A", "X", "A", "B", "C"}, "B", true},               // the line after is the first C
        {{"B", "C"}, "B", true},                              // the first line goes back before the next
        {{"col", "end", "car", "end", "Z"}, "Z", false},      // the end before Z is not the first end
        {{"A", "B", "A", "C", "B"}, "C", false},              // neither neighbour is the first of its text
        {{"car", "", "x", "", "end"}, "x", false},            // empty lines are never found
        {{"Z"}, "Z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.original) + " less " + c.deleted);
        std::vector<std::string> lines = c.original;
        const std::vector<LineEdit> inverse =
            apply_line_edits(lines, record("data\\carcols.dat", {edit(MK::Exact, EA::Delete, z(c.deleted), "")}));
        std::vector<std::string> left_deleted = c.original;
        std::erase(left_deleted, std::string(c.deleted));
        ASSERT_EQ(lines, left_deleted);
        apply_line_edits(lines, record("data\\carcols.dat", inverse));
        EXPECT_EQ(lines, c.restored ? c.original : left_deleted);
    }
}

TEST(LineEdits, ReplacingALineTooLongToKeepIsRefused) {
    std::vector<std::string> lines = {std::string(1000, 'a')};
    EXPECT_THROW(apply_line_edits(lines, record("data\\gta.dat", {edit(MK::Prefix, EA::Replace, z("a"), z("b"))})),
                 std::runtime_error);
    std::vector<std::string> fits = {std::string(999, 'a')};
    EXPECT_NO_THROW(apply_line_edits(fits, record("data\\gta.dat", {edit(MK::Prefix, EA::Replace, z("a"), z("b"))})));
}

// A line that an edit replaces keeps its end; a line it adds takes the more common of LF and
// CR LF in the file (CR LF on a tie or with neither); the last line stays the one without an end.
// Applied to the file as the uninstaller applies them, the inverse edits give its bytes back.
TEST(EditFile, LinesKeepTheirEndsAndAddedLinesTakeTheFilesPrevailingOne) {
    struct Case {
        const char* what;
        std::string file;
        LineEdit edit;
        std::string edited;
    };
    const Case cases[] = {
        {"replace in a mixed file", "A\nB\r\nC\n", edit(MK::Exact, EA::Replace, z("B"), z("X")), "A\nX\r\nC\n"},
        {"replace the last line", "A\r\nB\nC", edit(MK::Exact, EA::Replace, z("C"), z("X")), "A\r\nB\nX"},
        {"insert with the more common LF", "A\r\nB\nC\n", edit(MK::Exact, EA::InsertBefore, z("A"), z("N")), "N\nA\r\nB\nC\n"},
        {"insert with the more common CR LF", "A\nB\r\nC\r\n", edit(MK::Exact, EA::InsertAfter, z("A"), z("N")),
         "A\nN\r\nB\r\nC\r\n"},
        {"insert with CR LF on a tie", "A\nB\r\n", edit(MK::Exact, EA::InsertAfter, z("A"), z("N")), "A\nN\r\nB\r\n"},
        {"insert with CR LF without any line end", "A", edit(MK::Exact, EA::InsertAfter, z("A"), z("N")), "A\r\nN"},
        {"insert after the last line", "A\nB", edit(MK::Exact, EA::InsertAfter, z("B"), z("N")), "A\nB\nN"},
        {"delete", "A\nB\nC\n", edit(MK::Exact, EA::Delete, z("B"), ""), "A\nC\n"},
        {"delete the last line", "A\nB\nC", edit(MK::Exact, EA::Delete, z("C"), ""), "A\nB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestFolder dir;
        const fs::path file = dir / "gta.dat";
        test::write_file(file, c.file);
        const std::vector<LineEdit> inverse = apply_edit_file(record("data\\gta.dat", {c.edit}), file);
        EXPECT_EQ(test::read_file(file), c.edited);
        apply_edit_file(record("data\\gta.dat", inverse), file, EditTexts::Whole);
        EXPECT_EQ(test::read_file(file), c.file);
    }
}

#ifndef _WIN32
// (Linux: Unix file modes.)
TEST(EditFile, KeepsPermissionsAndLeavesNoTemporaryFile) {
    test::TestFolder dir;
    const fs::path file = dir / "game" / "gta.dat";
    test::write_file(file, "A\nB\nC\n");
    fs::permissions(file, fs::perms(0640), fs::perm_options::replace);
    const std::vector<LineEdit> inverse =
        apply_edit_file(record("data\\gta.dat", {edit(MK::Exact, EA::Replace, z("B"), z("X"))}), file);
    EXPECT_EQ(test::read_file(file), "A\nX\nC\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    expect_edits(inverse, {edit(MK::Exact, EA::Replace, z("X"), z("B"))});
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}
#endif

// Edits that find nothing, or put in what stands there, leave the file unwritten: the same bytes
// and the same modification time.
TEST(EditFile, AFileThatTheEditsLeaveAsItWasIsNotWritten) {
    test::TestFolder dir;
    const fs::path file = dir / "gta.dat";
    test::write_file(file, "A\nB\r\n");
    // Whole seconds: Windows' C library sets file times to the second.
    const fs::file_time_type long_ago =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    fs::last_write_time(file, long_ago);
    apply_edit_file(record("data\\gta.dat", {edit(MK::Exact, EA::Replace, z("Q"), z("X")), edit(MK::Exact, EA::Delete, z("Q"), ""),
                                              edit(MK::Exact, EA::Replace, z("B"), z("B"))}),
                    file);
    EXPECT_EQ(test::read_file(file), "A\nB\r\n");
    EXPECT_EQ(fs::last_write_time(file), long_ago);
}

TEST(EditFile, ARecordWithoutEditsLeavesTheFileAlone) {
    test::TestFolder dir;
    const fs::path file = dir / "gta.dat";
    test::write_file(file, "A\nB");
    EXPECT_TRUE(apply_edit_file(record("data\\gta.dat", {}), file).empty());
    EXPECT_EQ(test::read_file(file), "A\nB");
}

TEST(EditFile, AMissingFileIsAnError) {
    test::TestFolder dir;
    EXPECT_THROW(apply_edit_file(record("x.txt", {edit(MK::Exact, EA::Delete, z("A"), "")}), dir / "x.txt"), std::runtime_error);
}

}  // namespace
}  // namespace vetrolet
