/*
 * Checks the text layout of rendered source excerpts against complete expected strings. Small
 * builders assemble an excerpt from a title, slices, marks and footers, and a table pairs each
 * excerpt with its text. One parameterised test renders them all, so a new layout needs just a new
 * table row. Marks are byte offsets into the slice's source with both ends included, which is why
 * editing a source constant shifts the marks that refer to it.
 */
#include "platform/excerpt/excerpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvek {
namespace {

// `last` is the last byte covered, not one past it: `mark(4, 8)` covers five bytes.
ExcerptMark mark(std::uint32_t first, std::uint32_t last, std::string label = "",
                 DiagnosticLevel level = DiagnosticLevel::Error) {
  return ExcerptMark{level, std::move(label), first, last};
}

// The slice stores `source` as a view, so the text behind it must outlive the excerpt. The title
// is an error without an id, and lines count from 1; callers change the title afterwards when they
// need something else.
SourceExcerpt one_slice(std::string title, std::string_view source, std::string origin,
                        std::vector<ExcerptMark> marks, bool fold = true) {
  SourceExcerpt excerpt;
  excerpt.title = {DiagnosticLevel::Error, std::nullopt, std::move(title)};
  excerpt.slices.push_back({source, 1, std::move(origin), fold, std::move(marks)});
  return excerpt;
}

struct Case {
  // Also becomes the test's name, so it must be unique in the table and made of letters, digits or
  // underscores.
  const char* name;
  SourceExcerpt excerpt;
  const char* expected;
};

class RenderExcerpt : public testing::TestWithParam<Case> {};

TEST_P(RenderExcerpt, LaysOutAsTheCompilerDoes) {
  EXPECT_EQ(render_excerpt(GetParam().excerpt).display_text(), GetParam().expected);
}

// Sources live here so that the slices' views stay valid.
constexpr std::string_view kResource = "# comment\n\nkey1 = a\nkey2 = b\n\n\nkey =\n";
constexpr std::string_view kTwelveLines =
    "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\n"
    "line 12\n";
constexpr std::string_view kBlock = "fn main() {\n    let x: i32 = {\n        1;\n    };\n}\n";
// The two first lines take 11 bytes each, so the closing brace is at 22 and a mark from 0 to 22
// covers the whole item.
constexpr std::string_view kItem = "struct A {\n    x: u8,\n}\n";
// `value` is at 4 to 8, `alpha` at 20 to 24 and `beta` at 27 to 30.
constexpr std::string_view kCall = "let value = compute(alpha, beta);";
// Five bytes long: the tab is at 1, the line feed at 3 and `c` at 4. Offset 5 is the end of the
// text, one column after `c`.
constexpr std::string_view kTabs = "a\tb\nc";

SourceExcerpt with_footers() {
  // The mark at the end of the text is listed first, so the location reads `2:2`, although the
  // tab's mark stands earlier in the source. The tab is drawn as four spaces and underlined with
  // four carets.
  SourceExcerpt excerpt = one_slice("bad", kTabs, "x.txt",
                                    {mark(5, 5, "end"), mark(1, 1, "", DiagnosticLevel::Warning)},
                                    /*fold=*/false);
  excerpt.title.id = "E0001";
  // The line feed in the note tests that its second line is indented to stand under `first`.
  excerpt.footer = {{DiagnosticLevel::Note, std::nullopt, "first\nsecond line"},
                    {DiagnosticLevel::Help, std::nullopt, "try this"}};
  excerpt.options.anonymise_line_numbers = true;
  return excerpt;
}

SourceExcerpt two_slices() {
  SourceExcerpt excerpt = one_slice("two files", "x = 1", "a.ftl", {mark(0, 0)});
  excerpt.title.level = DiagnosticLevel::Warning;
  // Without marks there is no position to name, so the slice's heading is the bare file name.
  // Folding is off, and its line is printed although nothing marks it.
  excerpt.slices.push_back({"y", 1, "b.ftl", false, {}});
  return excerpt;
}

SourceExcerpt title_only() {
  // With no slices, the footer follows the title directly, without an empty gutter line between
  // them.
  SourceExcerpt excerpt;
  excerpt.title = {DiagnosticLevel::Error, std::nullopt, "no source"};
  excerpt.footer = {{DiagnosticLevel::Help, std::nullopt, "something"}};
  return excerpt;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RenderExcerpt,
    testing::Values(
        Case{"FoldedToTheMarkedLine",
             one_slice("expected a value", kResource, "messages.ftl", {mark(35, 35)}),
             "error: expected a value\n"
             " --> messages.ftl:7:5\n"
             "  |\n"
             "7 | key =\n"
             "  |     ^\n"
             "  |"},
        Case{"MarkOnALineFeed", one_slice("expected a value", "key =\n", "m.ftl", {mark(5, 5)}),
             "error: expected a value\n"
             " --> m.ftl:1:6\n"
             "  |\n"
             "1 | key =\n"
             "  |      ^\n"
             "  |"},
        Case{"WideCharacterUnderlinedOnce",
             one_slice("unexpected character", "key = \u00e9 x\n", "m.ftl", {mark(6, 7)}),
             "error: unexpected character\n"
             " --> m.ftl:1:7\n"
             "  |\n"
             "1 | key = \u00e9 x\n"
             "  |       ^\n"
             "  |"},
        Case{"LongGapFoldedWithContext",
             one_slice("two marks", kTwelveLines, "notes.txt",
                       {mark(7, 10, "first"), mark(76, 77, "second", DiagnosticLevel::Note)}),
             "error: two marks\n"
             "  --> notes.txt:2:1\n"
             "   |\n"
             "2  | line 2\n"
             "   | ^^^^ first\n"
             "3  | line 3\n"
             "...\n"
             "10 | line 10\n"
             "11 | line 11\n"
             "   |      -- second\n"
             "   |"},
        Case{"MultiLineFromInsideALine",
             one_slice("mismatched types", kBlock, "src/main.rs", {mark(29, 46, "expected `i32`")}),
             "error: mismatched types\n"
             " --> src/main.rs:2:18\n"
             "  |\n"
             "2 |       let x: i32 = {\n"
             "  |  __________________^\n"
             "3 | |         1;\n"
             "4 | |     };\n"
             "  | |_____^ expected `i32`\n"
             "  |"},
        Case{"MultiLineFromALineStart", one_slice("whole item", kItem, "lib.rs", {mark(0, 22)}),
             "error: whole item\n"
             " --> lib.rs:1:1\n"
             "  |\n"
             "1 | / struct A {\n"
             "2 | |     x: u8,\n"
             "3 | | }\n"
             "  | |_^\n"
             "  |"},
        Case{"LabelsHangBelowTheirMarks",
             one_slice("labels", kCall, "a.rs",
                       {mark(27, 30, "second"), mark(4, 8, "a value", DiagnosticLevel::Note),
                        mark(20, 24, "first argument", DiagnosticLevel::Note)}),
             "error: labels\n"
             " --> a.rs:1:28\n"
             "  |\n"
             "1 | let value = compute(alpha, beta);\n"
             "  |     -----           -----  ^^^^ second\n"
             "  |     |               |\n"
             "  |     |               first argument\n"
             "  |     a value\n"
             "  |"},
        Case{"UnfoldedWithFootersTabsAndEndOfText", with_footers(),
             "error[E0001]: bad\n"
             "  --> x.txt:2:2\n"
             "   |\n"
             "LL | a    b\n"
             "   |  ^^^^\n"
             "LL | c\n"
             "   |  ^ end\n"
             "   |\n"
             "   = note: first\n"
             "           second line\n"
             "   = help: try this"},
        Case{"SecondSliceWithoutMarks", two_slices(),
             "warning: two files\n"
             " --> a.ftl:1:1\n"
             "  |\n"
             "1 | x = 1\n"
             "  | ^\n"
             " ::: b.ftl\n"
             "  |\n"
             "1 | y\n"
             "  |"},
        Case{"TitleAndFooterOnly", title_only(),
             "error: no source\n"
             "  = help: something"}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace orvek
