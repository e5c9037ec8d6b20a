// The compiler's macro interface as the macros see it: the entry header of platform/host.
//
// Each macro call gets a `MacroCall`: the call site, identifier making, diagnostics, and the
// files behind spans. The host (command-line tool or compiler bridge) implements it.
//
// Beside it: abi.h, the C interface through which a host loads the library and calls an entry
// (its wire format in wire.h, both of its ends in C++ in abi_call.h); source_map_call.h, the
// `MacroCall` of the hosts that keep their sources in a `SourceMap`; compile_errors.h, the
// `compile_error!` invocations that a host finds in an output.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek {

enum class DiagnosticLevel : std::uint8_t { Error, Warning, Note, Help };

// "error", "warning", "note" or "help".
[[nodiscard]] std::string_view diagnostic_level_name(DiagnosticLevel level);

struct CompilerDiagnostic {
  DiagnosticLevel level = DiagnosticLevel::Error;
  std::string message;
  std::vector<SourceSpan> spans;  // empty: no location
  std::vector<CompilerDiagnostic> children;
};

// A diagnostic of `level` with `message` at `span`, no children.
[[nodiscard]] CompilerDiagnostic new_spanned_diagnostic(DiagnosticLevel level, std::string message,
                                                        SourceSpan span);
// Children, added after the existing ones: a help or note without a span, or at `span`.
void diagnostic_add_help(CompilerDiagnostic& diagnostic, std::string text);
void diagnostic_add_span_help(CompilerDiagnostic& diagnostic, std::string text, SourceSpan span);
void diagnostic_add_note(CompilerDiagnostic& diagnostic, std::string text);
void diagnostic_add_span_note(CompilerDiagnostic& diagnostic, std::string text, SourceSpan span);

// A source file known to the host, as the file that holds some span.
struct SourceFileId {
  std::uint32_t index = 0;
  friend bool operator==(SourceFileId, SourceFileId) = default;
};

// The per-call context that a host gives a macro.
class MacroCall {
 public:
  virtual ~MacroCall() = default;

  // The span of the macro's invocation; generated tokens carry it by default.
  [[nodiscard]] virtual SourceSpan call_site() const = 0;
  // Reports a diagnostic to the compiler now; the macro goes on.
  virtual void emit_diagnostic(const CompilerDiagnostic& diagnostic) = 0;
  // The source file that holds `span`, if the host knows one.
  [[nodiscard]] virtual std::optional<SourceFileId> span_source_file(SourceSpan span) const = 0;
  // That file's path on disk, if it has one.
  [[nodiscard]] virtual std::optional<std::string> source_file_path(SourceFileId file) const = 0;
  // The directory of the package being compiled, if the host knows it: where paths relative to
  // a source file are looked for when the host knows no source file for a span.
  [[nodiscard]] virtual std::optional<std::string> package_directory() const {
    return std::nullopt;
  }
  // Writes `text` to the compiler's standard error stream (the process's own by default).
  virtual void print_to_stderr(std::string_view text);

  // An identifier token with the given text and span (the call site when none is given). Text
  // that is no identifier aborts the call with "`{text}` is not a valid identifier".
  [[nodiscard]] IdentToken new_ident(TokenText text) const;
  [[nodiscard]] IdentToken new_ident(TokenText text, SourceSpan span) const;
};

// The stream that crosses the host boundary. Entries convert it to and from a `TokenSeq`.
struct CompilerStream {
  TokenSeq tokens;
};

[[nodiscard]] TokenSeq from_compiler_stream(CompilerStream stream);
[[nodiscard]] CompilerStream into_compiler_stream(TokenSeq tokens);

// An entry function of the declaration table.
using MacroEntry = CompilerStream (*)(MacroCall& call, CompilerStream input);

// Thrown by `abort_macro`; only `run_guarded` catches it.
class MacroAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the current macro call: the host reports the macro's failure with `message`.
[[noreturn]] void abort_macro(std::string message);

// The result of one guarded call: the output, or the failure message.
struct GuardedResult {
  bool failed = false;
  CompilerStream output;
  std::string failure_message;
};

// Calls `entry` and turns an abort (or any other exception) into a failed result, so that no
// exception leaves the call.
[[nodiscard]] GuardedResult run_guarded(MacroEntry entry, MacroCall& call, CompilerStream input);

}  // namespace orvek
