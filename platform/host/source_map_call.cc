/*
 * Answers span and file queries from a source map and queues what the macro reports in one ordered
 * list.
 */
#include "platform/host/source_map_call.h"

namespace orvek {

void SourceMapCall::emit_diagnostic(const CompilerDiagnostic& diagnostic) {
  events_.emplace_back(diagnostic);
}

std::optional<SourceFileId> SourceMapCall::span_source_file(SourceSpan span) const {
  if (!map_.knows(span)) return std::nullopt;
  return SourceFileId{map_.resolve(span).file};
}

std::optional<std::string> SourceMapCall::source_file_path(SourceFileId file) const {
  // The index is checked first, because the path lookup after it relies on a valid index.
  if (file.index >= map_.file_count() || map_.file_path(file.index).empty()) return std::nullopt;
  return map_.file_path(file.index);
}

void SourceMapCall::print_to_stderr(std::string_view text) {
  // Consecutive writes make one text, as they would on the stream.
  if (!events_.empty()) {
    // Only the last event is extended: "a", "b", a diagnostic, then "c" leaves three events.
    if (StderrText* last = std::get_if<StderrText>(&events_.back())) {
      last->text.append(text);
      return;
    }
  }
  events_.emplace_back(StderrText{std::string(text)});
}

}  // namespace orvek
