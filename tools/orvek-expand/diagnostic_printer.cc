/*
 * Turns a diagnostic tree into display text and writes it to a stream. Known spans are grouped
 * into one slice per file, children without a known span become footer lines, and the others are
 * rendered recursively below. The printer counts errors and sends both diagnostics and plain text
 * through one flushed write.
 */
#include "tools/orvek-expand/diagnostic_printer.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/excerpt/excerpt.h"

namespace orvek::expand {
namespace {

// One slice per file that the spans touch, in the order of their first span.
std::vector<ExcerptSlice> slices_for(const SourceMap& map, const CompilerDiagnostic& diagnostic) {
  std::vector<ExcerptSlice> slices;
  // Holds indexes, not pointers, because growing the vector may move its slices.
  std::map<std::uint32_t, std::size_t> slice_of_file;
  for (SourceSpan span : diagnostic.spans) {
    if (!map.knows(span)) continue;
    const SourceLocation location = map.resolve(span);
    // The size is read before the push, so it is the new slice's index; a file seen before keeps
    // its old one. Spans in files A, B, A give 0, 1, 0.
    auto [at, added] = slice_of_file.try_emplace(location.file, slices.size());
    if (added) {
      const std::string& path = map.file_path(location.file);
      slices.push_back({map.file_text(location.file),
                        1,
                        path.empty() ? "<input>" : path,
                        /*fold=*/true,
                        {},
                        &map.file_lines(location.file)});
    }
    // The location's end is exclusive but a mark's is inclusive: 5 to 9 gives 8. An empty range
    // marks its start, which also avoids going below zero.
    const std::uint32_t last = location.hi > location.lo ? location.hi - 1 : location.lo;
    slices[at->second].marks.push_back({diagnostic.level, "", location.lo, last});
  }
  return slices;
}

bool has_location(const SourceMap& map, const CompilerDiagnostic& diagnostic) {
  for (SourceSpan span : diagnostic.spans) {
    if (map.knows(span)) return true;
  }
  return false;
}

}  // namespace

std::string render_diagnostic(const SourceMap& map, const CompilerDiagnostic& diagnostic) {
  SourceExcerpt excerpt;
  excerpt.title = {diagnostic.level, std::nullopt, diagnostic.message};
  excerpt.slices = slices_for(map, diagnostic);
  // The pointers refer into the caller's diagnostic, which stays unchanged during the call.
  std::vector<const CompilerDiagnostic*> spanned_children;
  for (const CompilerDiagnostic& child : diagnostic.children) {
    if (!has_location(map, child)) {
      excerpt.footer.push_back({child.level, std::nullopt, child.message});
    } else {
      spanned_children.push_back(&child);
    }
  }
  std::string text = std::move(render_excerpt(excerpt).text);
  for (const CompilerDiagnostic* child : spanned_children) {
    text += "\n" + render_diagnostic(map, *child);
  }
  return text;
}

void DiagnosticPrinter::print(const CompilerDiagnostic& diagnostic) {
  // Just the top level is counted; an error among the children adds nothing.
  if (diagnostic.level == DiagnosticLevel::Error) ++errors_;
  pass_through(render_diagnostic(map_, diagnostic) + "\n\n");
}

void DiagnosticPrinter::pass_through(std::string_view text) {
  // The explicit length matters because a string_view need not end in a null character.
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

}  // namespace orvek::expand
