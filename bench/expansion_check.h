// What a bench checks of an expansion before it times it: the macro reported no error, neither
// through the call nor as a `compile_error!` in its output.
#pragma once

#include <string>
#include <variant>

#include "platform/host/compile_errors.h"
#include "platform/host/source_map_call.h"

namespace orvek::bench {

// The first error of the expansion that gave `output` through `call`, or the empty string.
inline std::string expansion_error(const SourceMapCall& call, const TokenSeq& output) {
  for (const CallEvent& event : call.events()) {
    const auto* diagnostic = std::get_if<CompilerDiagnostic>(&event);
    if (diagnostic != nullptr && diagnostic->level == DiagnosticLevel::Error) {
      return diagnostic->message;
    }
  }
  const std::vector<CompileErrorInvocation> errors = find_compile_errors(output);
  return errors.empty() ? std::string() : errors.front().message;
}

}  // namespace orvek::bench
