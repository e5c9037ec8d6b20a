// The `MacroCall` of the hosts that hold their sources in a `SourceMap`: the command-line host
// and the golden-case runner. It resolves spans through the map and records, in order, what the
// macro reports, for the host to show once the call has returned.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/host/host.h"
#include "platform/tokens/source_map.h"

namespace orvek {

// Text that the macro wrote to the standard error stream.
struct StderrText {
  std::string text;
};

// One report of a macro, in the order the macro made them.
using CallEvent = std::variant<CompilerDiagnostic, StderrText>;

class SourceMapCall final : public MacroCall {
 public:
  // `map` must outlive the call.
  SourceMapCall(const SourceMap& map, SourceSpan call_site) : map_(map), call_site_(call_site) {}

  [[nodiscard]] SourceSpan call_site() const override { return call_site_; }
  void emit_diagnostic(const CompilerDiagnostic& diagnostic) override;
  // The file of the span's start location (its end location when the start is unknown).
  [[nodiscard]] std::optional<SourceFileId> span_source_file(SourceSpan span) const override;
  // The path the file was added with; none when it was added without one.
  [[nodiscard]] std::optional<std::string> source_file_path(SourceFileId file) const override;
  void print_to_stderr(std::string_view text) override;

  [[nodiscard]] const std::vector<CallEvent>& events() const { return events_; }

 private:
  const SourceMap& map_;
  SourceSpan call_site_;
  std::vector<CallEvent> events_;
};

}  // namespace orvek
