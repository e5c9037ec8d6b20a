/*
 * Turns an excerpt into lines of text in two passes. Building a renderer for each slice clamps its
 * marks into the source, finds their lines and display columns and picks the lines to show; once
 * all are built, the widest line number sets one gutter width, and only then are the slices drawn.
 * Drawing goes line by line: the source text, the underlines and labels of one-line marks, then
 * the openings and the ends of longer marks. Text and columns expand tabs by the same width, which
 * keeps marks under their characters.
 */
#include "platform/excerpt/excerpt.h"

#include <algorithm>
#include <optional>
#include <set>

namespace orvek {
namespace {

// Folding shows a gap of at most this many lines in full.
constexpr std::size_t kMaxShownGap = 3;
// A tab takes this width wherever it stands, without tab stops. The column, width and text helpers
// below must agree on it, or marks drift away from the text.
constexpr std::uint32_t kTabWidth = 4;

struct Line {
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // the line feed, or the end of the source
};

// In UTF-8 each byte of a character after its first has the top bits 10. In `é`, bytes C3 A9, A9 &
// C0 is 80 but C3 & C0 is C0, so counting the bytes that fail this test counts characters.
bool is_continuation(char ch) {
  return (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
}

// The first byte of the character that holds `byte` (not before the line's start).
std::uint32_t char_start(std::string_view source, const Line& line, std::uint32_t byte) {
  while (byte > line.start && byte < line.end && is_continuation(source[byte])) --byte;
  return byte;
}

// Display columns before `byte` on its line: a character takes one, a tab four.
std::uint32_t display_column(std::string_view source, const Line& line, std::uint32_t byte) {
  std::uint32_t column = 0;
  // Stopping at the line's end puts a mark on the line feed just past the last character. In a tab
  // followed by `é=`, the `=` is byte 3 and gets column 4 + 1 = 5.
  for (std::uint32_t i = line.start; i < byte && i < line.end; ++i) {
    if (source[i] == '\t') {
      column += kTabWidth;
    } else if (!is_continuation(source[i])) {
      ++column;
    }
  }
  return column;
}

// The bound is tested before the byte is read, because a mark at the end of the source has no byte
// there; it counts as one column.
std::uint32_t display_width(std::string_view source, const Line& line, std::uint32_t byte) {
  return byte < line.end && source[byte] == '\t' ? kTabWidth : 1;
}

// A carriage return is dropped only as the last byte of the range, so CRLF line endings do not
// reach the output.
std::string display_text(std::string_view source, const Line& line) {
  std::string text;
  for (std::uint32_t i = line.start; i < line.end; ++i) {
    if (source[i] == '\t') {
      text.append(kTabWidth, ' ');
    } else if (source[i] != '\r' || i + 1 != line.end) {
      text.push_back(source[i]);
    }
  }
  return text;
}

char underline_char(DiagnosticLevel level) {
  return level == DiagnosticLevel::Error || level == DiagnosticLevel::Warning ? '^' : '-';
}

std::string title_text(const ExcerptAnnotation& annotation) {
  std::string text(diagnostic_level_name(annotation.level));
  if (annotation.id) text += "[" + *annotation.id + "]";
  if (!annotation.label.empty()) text += ": " + annotation.label;
  return text;
}

// A mark placed on the slice's lines.
struct Placed {
  const ExcerptMark* mark = nullptr;
  std::uint32_t first = 0, last = 0;  // clamped into the source
  std::size_t first_line = 0, last_line = 0;
  std::uint32_t first_column = 0, last_column = 0;  // display columns
  // Four when the last character is a tab, so that its whole expansion is underlined.
  std::uint32_t last_width = 1;
  bool slash = false;         // several lines: only white space before `first`
  std::size_t connector = 0;  // several lines: its connector column

  [[nodiscard]] bool multi_line() const { return first_line != last_line; }
};

class SliceRenderer {
 public:
  // Keeps references to the slice and pointers to its marks, so the excerpt must outlive the
  // renderer. Marks are placed first because `shown_lines` reads their line indexes.
  SliceRenderer(const ExcerptSlice& slice, bool anonymise)
      : slice_(slice),
        own_lines_(slice.lines ? std::nullopt : std::optional<LineIndex>(slice.source)),
        lines_(slice.lines ? *slice.lines : *own_lines_),
        anonymise_(anonymise) {
    place_marks();
    shown_ = shown_lines();
  }

  // The line numbers shown, for the gutter width.
  [[nodiscard]] std::uint32_t last_line_number() const {
    // Nothing is shown when a folded slice has no marks; the slice's first number then stands in.
    return slice_.first_line + static_cast<std::uint32_t>(shown_.empty() ? 0 : shown_.back());
  }

  // Must be called before `render`: the gutter width depends on every slice, so it is not known at
  // construction.
  void set_width(std::size_t width) { width_ = width; }

  void render(bool first_slice, std::vector<std::string>& out) const {
    if (!slice_.origin.empty()) {
      std::string origin =
          std::string(width_, ' ') + (first_slice ? "--> " : "::: ") + slice_.origin;
      if (!placed_.empty()) {
        // `placed_` keeps the order of the slice's marks, so its front is the mark given first,
        // not the leftmost.
        const Placed& primary = placed_.front();
        const LineColumn position = lines_.line_column(slice_.source, primary.first);
        origin += ":" + std::to_string(slice_.first_line + position.line - 1) + ":" +
                  std::to_string(position.column);
      }
      out.push_back(std::move(origin));
    }
    out.push_back(gutter());
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      // A jump between neighbouring indexes is how a folded gap shows up here; `shown_lines`
      // itself leaves no marker.
      if (i > 0 && shown_[i] != shown_[i - 1] + 1) out.emplace_back("...");
      render_line(shown_[i], out);
    }
  }

 private:
  [[nodiscard]] Line line(std::size_t index) const {
    return {lines_.line_start(index), lines_.line_end(index)};
  }

  void place_marks() {
    for (const ExcerptMark& mark : slice_.marks) {
      Placed placed;
      placed.mark = &mark;
      const auto size = static_cast<std::uint32_t>(slice_.source.size());
      placed.first = std::min(mark.first, size);
      // `first` is clamped before this, which keeps the lower bound within the upper one as
      // `std::clamp` requires. A `last` before `first` becomes a mark on one byte.
      placed.last = std::clamp(mark.last, placed.first, size);
      placed.first_line = lines_.line_of(placed.first);
      placed.last_line = lines_.line_of(placed.last);
      const Line first_line = line(placed.first_line);
      const Line last_line = line(placed.last_line);
      placed.first_column = display_column(slice_.source, first_line, placed.first);
      // The last character is underlined whole, whichever of its bytes the mark ends on.
      const std::uint32_t last_char = char_start(slice_.source, last_line, placed.last);
      placed.last_column = display_column(slice_.source, last_line, last_char);
      placed.last_width = display_width(slice_.source, last_line, last_char);
      const std::string before = display_text(slice_.source, {first_line.start, placed.first});
      // Comparing with spaces alone is enough, since `display_text` has already expanded the tabs.
      placed.slash = before.find_first_not_of(' ') == std::string::npos;
      placed_.push_back(placed);
    }
    // Connector columns go to the longer marks in the order of their first bytes.
    std::vector<Placed*> multi;
    // Pointers are taken only after `placed_` is complete, because a growing vector may move its
    // elements.
    for (Placed& placed : placed_) {
      if (placed.multi_line()) multi.push_back(&placed);
    }
    std::stable_sort(multi.begin(), multi.end(),
                     [](const Placed* a, const Placed* b) { return a->first < b->first; });
    for (std::size_t i = 0; i < multi.size(); ++i) multi[i]->connector = i;
    connectors_ = multi.size();
  }

  [[nodiscard]] std::vector<std::size_t> shown_lines() const {
    std::vector<std::size_t> shown;
    // The empty line after a final line feed only when a mark stands on it.
    std::size_t count = lines_.line_count();
    // For the source `a` plus a line feed there are two lines, the second empty, and the count
    // drops to one. The unfolded branch restores it when a mark ends there.
    if (count > 1 && line(count - 1).start == line(count - 1).end) --count;
    if (!slice_.fold) {
      const bool mark_at_end = std::any_of(placed_.begin(), placed_.end(),
                                           [&](const Placed& p) { return p.last_line >= count; });
      if (mark_at_end) count = lines_.line_count();
      for (std::size_t i = 0; i < count; ++i) shown.push_back(i);
      return shown;
    }
    // The set sorts the lines and merges duplicates, so each line in the loop below exceeds the
    // previous one and the gap cannot wrap around.
    std::set<std::size_t> marked;
    for (const Placed& placed : placed_) {
      marked.insert(placed.first_line);
      marked.insert(placed.last_line);
    }
    for (std::size_t line : marked) {
      if (!shown.empty()) {
        const std::size_t previous = shown.back();
        // After line index 2, index 6 leaves a gap of 3, and 3, 4 and 5 are shown. Index 7 leaves
        // 4, so only 3 and 6 are added and `render` writes `...` between them.
        if (line - previous - 1 <= kMaxShownGap) {
          for (std::size_t i = previous + 1; i < line; ++i) shown.push_back(i);
        } else {
          shown.push_back(previous + 1);
          shown.push_back(line - 1);
        }
      }
      shown.push_back(line);
    }
    return shown;
  }

  [[nodiscard]] std::string gutter() const { return std::string(width_ + 1, ' ') + "|"; }

  [[nodiscard]] std::string number(std::size_t line) const {
    std::string text = anonymise_
                           ? std::string("LL")
                           : std::to_string(slice_.first_line + static_cast<std::uint32_t>(line));
    // Padding to `width_` makes this as long as `gutter()`, so the bars line up; taking the
    // maximum means a number is never cut.
    text.resize(std::max(width_, text.size()), ' ');
    return text + " |";
  }

  // The connector column of `placed` beside source line `line`; `below` for the lines under it,
  // where a `/` continues as `|`.
  [[nodiscard]] char connector_char(const Placed& placed, std::size_t line, bool below) const {
    if (line == placed.first_line && placed.slash) return below ? '|' : '/';
    if (line > placed.first_line && line <= placed.last_line) return '|';
    return ' ';
  }

  // The connector columns before `limit` (all of them by default) beside or below `line`.
  [[nodiscard]] std::string connectors(std::size_t line, bool below,
                                       std::size_t limit = SIZE_MAX) const {
    if (connectors_ == 0) return "";
    // One column for each longer mark plus a blank before the source text. Slices without longer
    // marks get no such area.
    std::string area(connectors_ + 1, ' ');
    for (const Placed& placed : placed_) {
      if (placed.multi_line() && placed.connector < limit) {
        area[placed.connector] = connector_char(placed, line, below);
      }
    }
    return area.substr(0, std::min(limit, connectors_ + 1));
  }

  static void push_trimmed(std::vector<std::string>& out, std::string line) {
    // For a line of spaces alone the search gives `npos`, and adding one wraps to 0, which erases
    // the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(std::move(line));
  }

  void render_line(std::size_t line, std::vector<std::string>& out) const {
    push_trimmed(out, number(line) + " " + connectors(line, false) +
                          display_text(slice_.source, this->line(line)));
    render_underlines(line, out);
    for (const Placed& placed : placed_) {
      if (!placed.multi_line() || placed.first_line != line || placed.slash) continue;
      // The fill reaches from this connector to the text column. With two connectors, connector 0
      // and column 5 it is 7, so the mark lands 1 + 1 + 7 = 9 places after the gutter, just as 1 +
      // 3 + 5. Connectors further right are left out because the underscores cross them.
      const std::size_t fill = connectors_ - placed.connector + placed.first_column;
      push_trimmed(out, gutter() + " " + connectors(line, true, placed.connector) + " " +
                            std::string(fill, '_') + underline_char(placed.mark->level));
    }
    // Ends come after openings, and the `|` takes the place of the blank used there, so the same
    // fill applies.
    for (const Placed& placed : placed_) {
      if (!placed.multi_line() || placed.last_line != line) continue;
      const std::size_t fill = connectors_ - placed.connector + placed.last_column;
      std::string text = gutter() + " " + connectors(line, true, placed.connector) + "|" +
                         std::string(fill, '_') + underline_char(placed.mark->level);
      if (!placed.mark->label.empty()) text += " " + placed.mark->label;
      push_trimmed(out, std::move(text));
    }
  }

  // The one-line marks of `line`: their underlines, the rightmost label beside them and the
  // other labels hanging below.
  void render_underlines(std::size_t line, std::vector<std::string>& out) const {
    std::vector<const Placed*> marks;
    for (const Placed& placed : placed_) {
      if (!placed.multi_line() && placed.first_line == line) marks.push_back(&placed);
    }
    if (marks.empty()) return;
    std::stable_sort(marks.begin(), marks.end(), [](const Placed* a, const Placed* b) {
      return a->first_column < b->first_column;
    });
    const std::string prefix = gutter() + " " + connectors(line, true);
    std::string underline;
    for (const Placed* placed : marks) {
      const std::size_t end = placed->last_column + placed->last_width;
      // The underline only grows, so a short mark inside a longer one does not cut it; where marks
      // overlap, the later in column order overwrites.
      if (underline.size() < end) underline.resize(end, ' ');
      for (std::size_t c = placed->first_column; c < end; ++c) {
        underline[c] = underline_char(placed->mark->level);
      }
    }
    // Among marks starting in the same column, the sort being stable, this is the one given last.
    const Placed* rightmost = marks.back();
    if (!rightmost->mark->label.empty()) underline += " " + rightmost->mark->label;
    push_trimmed(out, prefix + underline);

    std::vector<const Placed*> hanging;
    for (const Placed* placed : marks) {
      if (placed != rightmost && !placed->mark->label.empty()) hanging.push_back(placed);
    }
    if (hanging.empty()) return;
    const auto bars = [&](std::size_t count) {
      std::string text;
      for (std::size_t i = 0; i < count; ++i) {
        // Resizing may also shorten: two labels at the same column share one bar instead of
        // shifting it right.
        text.resize(hanging[i]->first_column, ' ');
        text += '|';
      }
      return text;
    };
    push_trimmed(out, prefix + bars(hanging.size()));
    // Going from right to left leaves each label only the bars to its left. Labels at columns 2
    // and 6 give a line with both bars, then the bar at 2 beside the second label, then the first
    // label.
    for (std::size_t i = hanging.size(); i-- > 0;) {
      std::string text = bars(i);
      text.resize(hanging[i]->first_column, ' ');
      push_trimmed(out, prefix + text + hanging[i]->mark->label);
    }
  }

  const ExcerptSlice& slice_;
  std::optional<LineIndex> own_lines_;  // when the slice brings none
  // Declared after `own_lines_` because it may refer to it, and members are initialised in
  // declaration order.
  const LineIndex& lines_;
  std::size_t width_ = 1;
  bool anonymise_;
  std::vector<Placed> placed_;
  std::vector<std::size_t> shown_;  // the line indexes shown, in order
  std::size_t connectors_ = 0;
};

}  // namespace

RenderedExcerpt render_excerpt(const SourceExcerpt& excerpt) {
  const bool anonymise = excerpt.options.anonymise_line_numbers;
  std::vector<SliceRenderer> slices;
  // Reserving all the room keeps `emplace_back` from moving renderers, whose `lines_` may refer to
  // their own `own_lines_`.
  slices.reserve(excerpt.slices.size());
  std::size_t width = 1;
  for (const ExcerptSlice& slice : excerpt.slices) {
    const SliceRenderer& renderer = slices.emplace_back(slice, anonymise);
    const std::size_t digits = anonymise ? 2 : std::to_string(renderer.last_line_number()).size();
    width = std::max(width, digits);
  }

  std::vector<std::string> lines{title_text(excerpt.title)};
  for (std::size_t i = 0; i < slices.size(); ++i) {
    slices[i].set_width(width);
    slices[i].render(i == 0, lines);
  }
  if (!slices.empty()) lines.push_back(std::string(width + 1, ' ') + "|");
  for (const ExcerptAnnotation& footer : excerpt.footer) {
    std::string text = std::string(width + 1, ' ') + "= " + title_text(footer);
    // Later lines of a label line up after `= level: `.
    const std::string indent(width + 1 + 2 + diagnostic_level_name(footer.level).size() + 2, ' ');
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      text.insert(at + 1, indent);
    }
    lines.push_back(std::move(text));
  }

  RenderedExcerpt rendered;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) rendered.text += '\n';
    rendered.text += lines[i];
  }
  return rendered;
}

}  // namespace orvek
