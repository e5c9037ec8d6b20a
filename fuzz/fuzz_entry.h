// Shared by the targets that call macros through the declaration table, as a loading compiler
// does: the aborts that a macro's input may lead to, and the checks of one call's results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "fuzz/fuzz_call.h"
#include "platform/host/abi_call.h"
#include "src/lib/declaration_table.h"

namespace orvek::fuzz {

// The failures that bad input may end a call of `macro` in; any other one (an internal error
// above all) is a fault.
inline bool expected_abort(std::string_view macro, std::string_view message) {
  if (macro == "HashStable" || macro == "HashStable_Generic") {
    return message == "error parsing stable_hasher";
  }
  if (macro == "newtype_index") {
    return message.starts_with("Specified multiple debug format options: ") ||
           message.starts_with("Specified multiple MAX: ");
  }
  return false;
}

[[nodiscard]] inline const OrvekMacroDeclaration& table_declaration(std::string_view macro) {
  const OrvekMacroDeclaration* declaration = find_declaration(macro_declaration_table(), macro);
  require(declaration != nullptr, "macro missing from the declaration table");
  return *declaration;
}

// A diagnostic and its children carry text, and each of their spans satisfies `known`.
template <class Known>
void check_diagnostic(const CompilerDiagnostic& diagnostic, const Known& known) {
  require(!diagnostic.message.empty(), "diagnostic without a message");
  for (SourceSpan span : diagnostic.spans) require(known(span), "diagnostic span from nowhere");
  for (const CompilerDiagnostic& child : diagnostic.children) check_diagnostic(child, known);
}

// A call of `macro` either failed as its input allows or gave an output that keeps the
// invariants of `check_output_tokens`.
template <class Known>
void check_result(std::string_view macro, const GuardedResult& result, const Known& known,
                  InvisibleGroups invisible) {
  if (result.failed) {
    if (!expected_abort(macro, result.failure_message)) {
      fail("unexpected failure", result.failure_message);
    }
    return;
  }
  check_output_tokens(result.output.tokens, known, invisible);
}

// Lexes the fuzz input and calls each of `macros` on it through its entry in the table.
inline int fuzz_lexed_entries(const std::uint8_t* data, std::size_t size,
                              std::initializer_list<std::string_view> macros) {
  FuzzInput input;
  if (!lex_fuzz_input(data, size, input)) return 0;
  const auto known = [&](SourceSpan span) { return from_input(input, span); };
  for (std::string_view macro : macros) {
    SourceMapCall call(input.map, input.call_site);
    const GuardedResult result = call_abi_entry(table_declaration(macro), call, input.tokens);
    for (const CallEvent& event : call.events()) {
      if (const CompilerDiagnostic* diagnostic = std::get_if<CompilerDiagnostic>(&event)) {
        check_diagnostic(*diagnostic, known);
      }
    }
    check_result(macro, result, known, InvisibleGroups::Refused);
  }
  return 0;
}

}  // namespace orvek::fuzz
