// Annotated source excerpts: the entry header of platform/excerpt.
//
// One renderer lays out every excerpt the system shows: the Fluent parse errors that
// `fluent_messages` writes to the standard error stream and the diagnostics of orvek-expand.
// The layout is the compiler's, without colour:
//
//   error: expected a value
//    --> messages.ftl:7:5
//     |
//   7 | key =
//     |     ^
//     |
//     = note: a footer annotation
//
// - The title is `level[id]: label` (`[id]` only with an id).
// - Each slice starts with its origin, ` --> path:line:col` for the first slice and
//   ` ::: path:line:col` for the others, at the first byte of the slice's first mark (just the
//   path when the slice has no mark, nothing without a path), and an empty gutter line.
// - The gutter is as wide as the largest line number shown, numbers aligned to its left. Tabs
//   show as four spaces; columns in the origin count characters.
// - A mark on one line is underlined from its first to its last byte with `^` (error and
//   warning marks) or `-` (note and help marks); a mark on a line feed or at the end of the text
//   is one character past the line's end. The label of the rightmost mark on a line follows its
//   underline; other labels hang below on `|` connectors, rightmost first.
// - A mark over several lines gets a connector column left of the source text: `/` on its first
//   line when only white space precedes its first byte, else ` ` and a line `_..._^` reaching to
//   its first byte; `|` on the lines after, and under its last line `|_..._^` reaching to its
//   last byte, followed by its label.
// - Folding (a slice's fold flag): only the lines that hold a one-line mark or the first or
//   last line of a longer mark are shown, with the lines between two of them when there are at
//   most three, else one line of context on each side and a `...` line for the rest; lines
//   before the first and after the last are left out. Without folding every line is shown.
// - An empty gutter line ends the slices, then each footer annotation as `= level: label`.
// Lines carry no trailing white space; the text does not end with a line feed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"
#include "platform/tokens/line_index.h"

namespace orvek {

// A title or footer line.
struct ExcerptAnnotation {
  DiagnosticLevel level = DiagnosticLevel::Error;
  std::optional<std::string> id;  // shown as `error[id]`
  std::string label;
};

// Marked bytes of a slice: `first` to `last`, both included, as offsets into the slice's source.
// Offsets past the source stand at its end.
struct ExcerptMark {
  DiagnosticLevel level = DiagnosticLevel::Error;
  std::string label;  // may be empty
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

struct ExcerptSlice {
  std::string_view source;       // must outlive the rendering
  std::uint32_t first_line = 1;  // the number of the source's first line
  std::string origin;            // a path; empty for none
  bool fold = false;
  std::vector<ExcerptMark> marks;  // the first one gives the origin's position
  // The source's line index, when the caller keeps one (a text shown in many excerpts); the
  // renderer indexes the source itself otherwise.
  const LineIndex* lines = nullptr;
};

struct ExcerptOptions {
  bool anonymise_line_numbers = false;  // `LL` for every line number (stable test output)
};

struct SourceExcerpt {
  ExcerptAnnotation title;
  std::vector<ExcerptAnnotation> footer;
  std::vector<ExcerptSlice> slices;
  ExcerptOptions options;
};

struct RenderedExcerpt {
  std::string text;  // lines separated by line feeds, none at the end

  [[nodiscard]] const std::string& display_text() const { return text; }
};

// Lays out `excerpt` as described above; linear in the size of its slices' sources.
[[nodiscard]] RenderedExcerpt render_excerpt(const SourceExcerpt& excerpt);

}  // namespace orvek
