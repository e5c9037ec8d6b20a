/*
 * Gives macros their helpers for diagnostics and identifiers, and contains a call that ends early.
 * `abort_macro` throws a `MacroAbort`, as `new_ident` does through it for invalid text, and
 * `run_guarded` around the entry function turns that into a failed `GuardedResult`. No state is
 * kept here between calls.
 */
#include "platform/host/host.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/tokens/unicode.h"

namespace orvek {

std::string_view diagnostic_level_name(DiagnosticLevel level) {
  switch (level) {
    case DiagnosticLevel::Error:
      return "error";
    case DiagnosticLevel::Warning:
      return "warning";
    case DiagnosticLevel::Note:
      return "note";
    case DiagnosticLevel::Help:
      return "help";
  }
  // Reached only for a value outside the enumerators, which is then named as an error.
  return "error";
}

CompilerDiagnostic new_spanned_diagnostic(DiagnosticLevel level, std::string message,
                                          SourceSpan span) {
  return CompilerDiagnostic{level, std::move(message), {span}, {}};
}

void diagnostic_add_help(CompilerDiagnostic& diagnostic, std::string text) {
  diagnostic.children.push_back(CompilerDiagnostic{DiagnosticLevel::Help, std::move(text), {}, {}});
}

void diagnostic_add_span_help(CompilerDiagnostic& diagnostic, std::string text, SourceSpan span) {
  diagnostic.children.push_back(
      new_spanned_diagnostic(DiagnosticLevel::Help, std::move(text), span));
}

void diagnostic_add_note(CompilerDiagnostic& diagnostic, std::string text) {
  diagnostic.children.push_back(CompilerDiagnostic{DiagnosticLevel::Note, std::move(text), {}, {}});
}

void diagnostic_add_span_note(CompilerDiagnostic& diagnostic, std::string text, SourceSpan span) {
  diagnostic.children.push_back(
      new_spanned_diagnostic(DiagnosticLevel::Note, std::move(text), span));
}

void MacroCall::print_to_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

IdentToken MacroCall::new_ident(TokenText text) const {
  return new_ident(std::move(text), call_site());
}

IdentToken MacroCall::new_ident(TokenText text, SourceSpan span) const {
  if (!is_identifier_text(text)) abort_macro("`" + text + "` is not a valid identifier");
  return IdentToken{std::move(text), false, span};
}

TokenSeq from_compiler_stream(CompilerStream stream) {
  // A member of a parameter is not moved implicitly on return; without std::move the tokens would
  // be copied.
  return std::move(stream.tokens);
}

CompilerStream into_compiler_stream(TokenSeq tokens) {
  return CompilerStream{std::move(tokens)};
}

void abort_macro(std::string message) {
  throw MacroAbort(std::move(message));
}

GuardedResult run_guarded(MacroEntry entry, MacroCall& call, CompilerStream input) {
  GuardedResult result;
  // `MacroAbort` is a std::exception too, so its handler must come first, or its message would
  // gain the "internal error: " prefix. When the entry throws, `output` stays empty, but
  // diagnostics it already emitted have gone to `call`.
  try {
    result.output = entry(call, std::move(input));
  } catch (const MacroAbort& abort) {
    result.failed = true;
    result.failure_message = abort.what();
  } catch (const std::exception& error) {
    result.failed = true;
    result.failure_message = std::string("internal error: ") + error.what();
  } catch (...) {
    result.failed = true;
    result.failure_message = "internal error: unknown exception";
  }
  return result;
}

}  // namespace orvek
