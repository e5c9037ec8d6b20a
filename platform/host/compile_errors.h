// The compile errors in a macro's output, as the compiler finds them when it expands the output.
#pragma once

#include <string>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek {

// One `compile_error ! { "text" }` (any delimiter; a plain or raw string literal).
struct CompileErrorInvocation {
  std::string message;  // the literal's value
  SourceSpan start;     // the span of `compile_error`
  SourceSpan end;       // the span of the group
};

// Every invocation in `tokens` and in the groups inside them, in source order.
[[nodiscard]] std::vector<CompileErrorInvocation> find_compile_errors(const TokenSeq& tokens);

}  // namespace orvek
