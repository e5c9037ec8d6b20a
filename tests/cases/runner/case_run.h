// Running one golden case: its macro called on its input through the declaration table and the
// C interface, as a loading compiler calls it, with a test host over a source map whose call
// site is a handle of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tests/cases/runner/case_file.h"

namespace orvek::cases {

// What the code produced, as the text of each section.
struct CaseOutcome {
  std::string output;       // the output tokens, wrapped at about 100 columns
  std::string spans;        // `TEXT @ LINE:COL` for every token not at the call site
  std::string diagnostics;  // emitted diagnostics, compile errors of the output, the abort
  std::string stderr_text;  // what the macro wrote to the standard error stream
};

// Runs the case read from `path` (the input's source file is `path` itself, so that files named
// relative to it sit beside the case); nothing with `error` set when the macro is unknown or
// the input does not lex.
[[nodiscard]] std::optional<CaseOutcome> run_case(const CaseFile& file, const std::string& path,
                                                  std::string& error);

// Token texts in one canonical spacing: `text` lexed and printed again, so that outputs compare
// by their tokens and jointness and not by their line breaks.
[[nodiscard]] std::optional<std::string> canonical_tokens(std::string_view text,
                                                          std::string& error);

}  // namespace orvek::cases
