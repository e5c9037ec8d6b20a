// Failures and attribute errors shared by the diagnostic derives.
//
// A generation step that cannot produce its tokens returns a `DeriveFailure` instead: either a
// syntax error that nothing has reported yet, or the note that a diagnostic has been emitted.
// The step's owner (one attribute, field, variant, or the whole derive) turns it into tokens
// with `failure_to_tokens` and goes on, so that one expansion reports every problem.
//
// Spans: `SourceSpan` is the form that diagnostics take, so no conversion is needed.
// `path_text` (the spelling of a path in messages) is the syntax library's (syntax.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/host/host.h"
#include "platform/syntax/syntax.h"
#include "platform/tokens/tokens.h"

namespace orvek {

// ----- failures --------------------------------------------------------------------------------

class DeriveFailure {
 public:
  // A step could not read part of its input; nothing has been emitted for it.
  struct ParseFailure {
    SyntaxError error;
  };
  // The problem has been emitted as a diagnostic already.
  struct AlreadyReported {};

  DeriveFailure(SyntaxError error)  // NOLINT: implicit, passes reading errors up unchanged
      : value_(ParseFailure{std::move(error)}) {}
  DeriveFailure(AlreadyReported reported) : value_(reported) {}  // NOLINT: implicit

  [[nodiscard]] static DeriveFailure already_reported() { return AlreadyReported{}; }
  // The carried error of a `ParseFailure`; null for `AlreadyReported`.
  [[nodiscard]] const SyntaxError* syntax_error() const {
    const auto* parse = std::get_if<ParseFailure>(&value_);
    return parse ? &parse->error : nullptr;
  }

 private:
  std::variant<ParseFailure, AlreadyReported> value_;
};

// The tokens or other value of a step, or its failure. Works with `ORVEK_TRY` like any
// `Result`, and a `Result` syntax error passes through `ORVEK_TRY` into it.
template <class T>
using DeriveResult = Result<T, DeriveFailure>;

// A step that yields nothing but may fail.
using DeriveStatus = DeriveResult<Unit>;

// What stands in the output in place of a failed step: the compile-error tokens of a
// `ParseFailure` (one `compile_error!` per message), or `{ unreachable!(); }` at the call site
// for `AlreadyReported`, which is valid wherever the step's statements or expression would be.
[[nodiscard]] TokenSeq failure_to_tokens(const MacroCall& call, DeriveFailure failure);

// A step's tokens, or `failure_to_tokens` of its failure.
[[nodiscard]] TokenSeq tokens_or_placeholder(const MacroCall& call, DeriveResult<TokenSeq> result);

// ----- diagnostics -------------------------------------------------------------------------------

// An error with `message` at `span`, no children, not yet emitted. The other builders of
// diagnostics are the host's (host.h).
[[nodiscard]] CompilerDiagnostic error_at(SourceSpan span, std::string message);

// A decoration takes the diagnostic that `emit_and_fail` is about to emit and gives it back,
// perhaps with a help line added. Any callable of that shape serves; these are the common ones.
using DiagnosticDecoration = std::function<CompilerDiagnostic(CompilerDiagnostic)>;

// Gives the diagnostic back unchanged.
struct IdentityDecoration {
  CompilerDiagnostic operator()(CompilerDiagnostic diagnostic) const { return diagnostic; }
};

// Adds the help `text` (no span).
struct HelpDecoration {
  std::string text;
  CompilerDiagnostic operator()(CompilerDiagnostic diagnostic) const {
    diagnostic_add_help(diagnostic, text);
    return diagnostic;
  }
};

// Emits `decorate(diagnostic)` and gives `AlreadyReported`; the caller returns it at once.
template <class Decoration = IdentityDecoration>
[[nodiscard]] DeriveFailure emit_and_fail(MacroCall& call, CompilerDiagnostic diagnostic,
                                          Decoration decorate = {}) {
  call.emit_diagnostic(decorate(std::move(diagnostic)));
  return DeriveFailure::already_reported();
}

// How messages show an attribute's arguments after its path: "", "(...)" or " = ...".
[[nodiscard]] std::string_view meta_form_suffix(AttrMeta::Form form);

// "`#[{name}]` is not a valid attribute" (or `#[{name}(...)]`, `#[{name} = ...]` by the form of
// `meta`) at the whole attribute, `{name}` its whole path. Not emitted.
[[nodiscard]] CompilerDiagnostic unsupported_attribute(const AttributeNode& attribute,
                                                       const AttrMeta& meta);

// "`#[{attr}({inner})]` is not a valid attribute" (with `(...)` or ` = ...` after `{inner}` by
// the item's form, or `#[{attr}(\"...\")]` for a literal) at the nested item; `{attr}` is the
// last segment of the attribute's path, `{inner}` the item's whole path. Not emitted.
[[nodiscard]] CompilerDiagnostic unsupported_nested_attribute(const AttributeNode& attribute,
                                                              const NestedArg& nested);

// The span of the whole attribute, from `#` to `]`.
[[nodiscard]] SourceSpan attribute_span(const AttributeNode& attribute);
// The identifier text of the last segment of the attribute's path.
[[nodiscard]] const TokenText& attribute_name(const AttributeNode& attribute);

// ----- set-once values ---------------------------------------------------------------------------

namespace detail {
// "specified multiple times" at `again`, with the note "previously specified here" at `first`.
void report_specified_twice(MacroCall& call, SourceSpan again, SourceSpan first);
}  // namespace detail

// A setting that may be given only once. The first `fill_once` stores the value and the span at
// which it was given; every later one reports "specified multiple times" there (with a note at
// the first span) and drops its value.
template <class T>
class OnceSlot {
 public:
  void fill_once(MacroCall& call, T value, SourceSpan span) {
    if (slot_) {
      detail::report_specified_twice(call, span, slot_->second);
      return;
    }
    slot_.emplace(std::move(value), span);
  }

  [[nodiscard]] bool is_filled() const { return slot_.has_value(); }
  // The stored value, or null for an empty slot.
  [[nodiscard]] const T* value() const { return slot_ ? &slot_->first : nullptr; }

  // The value without its span, or nothing for an empty slot; the slot ends here.
  [[nodiscard]] std::optional<T> take_value() && {
    if (!slot_) return std::nullopt;
    return std::move(slot_->first);
  }

 private:
  std::optional<std::pair<T, SourceSpan>> slot_;
};

}  // namespace orvek
