// The excerpt that shows one Fluent parse error.
#include <cctype>
#include <utility>

#include "platform/excerpt/excerpt.h"
#include "src/diagnostics/fluent/internal.h"

namespace orvek::detail {

// Builds a one-slice excerpt over the whole source, renders it and prints it. The slice keeps a
// pointer to `lines`, which must stay alive until rendering is done.
void print_parse_error_excerpt(MacroCall& call, const ResourceParseError& error,
                               std::string_view source, const LineIndex& lines,
                               const std::string& origin) {
  std::string label = resource_error_text(error.kind, error.argument);
  // The cast keeps `tolower` defined for bytes above 127, which may be negative as `char`.
  if (!label.empty())
    label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));

  SourceExcerpt excerpt;
  excerpt.title = ExcerptAnnotation{DiagnosticLevel::Error, std::nullopt, std::move(label)};
  ExcerptSlice slice;
  slice.source = source;
  slice.lines = &lines;
  slice.first_line = 1;
  slice.origin = origin;
  slice.fold = true;
  // The mark ends one before `error.end`: an error from 10 to 15 is marked 10 to 14.
  slice.marks.push_back(ExcerptMark{DiagnosticLevel::Error, "",
                                    static_cast<std::uint32_t>(error.start),
                                    static_cast<std::uint32_t>(error.end - 1)});
  excerpt.slices.push_back(std::move(slice));

  std::string text = std::move(render_excerpt(excerpt).text);
  text += "\n\n";
  call.print_to_stderr(text);
}

}  // namespace orvek::detail
