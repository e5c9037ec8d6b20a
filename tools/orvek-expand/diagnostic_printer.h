// Diagnostics on the standard error stream in the compiler's layout.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host/host.h"
#include "platform/tokens/source_map.h"

namespace orvek::expand {

// The display text of `diagnostic`: its excerpt at its spans with its span-less children as
// `= note: ...` / `= help: ...` lines, then each child that has spans as an excerpt of its own.
[[nodiscard]] std::string render_diagnostic(const SourceMap& map,
                                            const CompilerDiagnostic& diagnostic);

// Writes diagnostics, each followed by an empty line, and the macros' own standard-error text,
// and counts the errors among them.
class DiagnosticPrinter {
 public:
  DiagnosticPrinter(const SourceMap& map, std::FILE* out) : map_(map), out_(out) {}

  void print(const CompilerDiagnostic& diagnostic);
  void pass_through(std::string_view text);
  [[nodiscard]] std::size_t error_count() const { return errors_; }

 private:
  const SourceMap& map_;
  std::FILE* out_;
  std::size_t errors_ = 0;
};

}  // namespace orvek::expand
