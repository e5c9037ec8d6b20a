// Failure placeholders, the standard attribute errors and the duplicate report of `OnceSlot`.
#include "src/diagnostics/error.h"

#include <string>
#include <utility>

#include "platform/quote/quote.h"

namespace orvek {

// Builds the error diagnostics that the derives share and turns a failed step into tokens that can
// stand in its place. A syntax error becomes compile-error tokens here, since nothing has emitted
// it yet, whereas a problem already reported yields only a placeholder. The `unsupported_*`
// builders leave emission to their caller; `report_specified_twice` emits its own diagnostic.
TokenSeq failure_to_tokens(const MacroCall& call, DeriveFailure failure) {
  if (const SyntaxError* error = failure.syntax_error()) return syntax_error_to_tokens(*error);
  static const Template kUnreachable{"{ unreachable!(); }"};
  return kUnreachable.expand(call.call_site(), {});
}

TokenSeq tokens_or_placeholder(const MacroCall& call, DeriveResult<TokenSeq> result) {
  if (result.ok()) return std::move(result).value();
  return failure_to_tokens(call, std::move(result).error());
}

CompilerDiagnostic error_at(SourceSpan span, std::string message) {
  return new_spanned_diagnostic(DiagnosticLevel::Error, std::move(message), span);
}

SourceSpan attribute_span(const AttributeNode& attribute) {
  return syntax_node_span(attribute, attribute.pound);
}

const TokenText& attribute_name(const AttributeNode& attribute) {
  // `back()` needs a path with at least one segment. `#[a::label]` gives `label`.
  return attribute.path.segments.back().ident.text;
}

std::string_view meta_form_suffix(AttrMeta::Form form) {
  switch (form) {
    case AttrMeta::Form::Path:
      return "";
    case AttrMeta::Form::List:
      return "(...)";
    case AttrMeta::Form::NameValue:
      return " = ...";
  }
  // Reached only for a value outside the enumerators handled above.
  return "";
}

CompilerDiagnostic unsupported_attribute(const AttributeNode& attribute, const AttrMeta& meta) {
  return error_at(attribute_span(attribute), "`#[" + path_text(attribute.path) +
                                                 std::string(meta_form_suffix(meta.form)) +
                                                 "]` is not a valid attribute");
}

CompilerDiagnostic unsupported_nested_attribute(const AttributeNode& attribute,
                                                const NestedArg& nested) {
  const TokenText& attr = attribute_name(attribute);
  std::string inner;
  // An item without `meta` is a literal, shown as a fixed placeholder rather than by its text.
  if (!nested.meta) {
    inner = "\"...\"";
  } else {
    // For `#[a::label(b::c = "x")]` the message shows `#[label(b::c = ...)]`: the attribute is cut
    // to its last segment, while the item keeps its whole path.
    inner = path_text(nested.meta->path) + std::string(meta_form_suffix(nested.meta->form));
  }
  return error_at(syntax_node_span(nested, attribute_span(attribute)),
                  "`#[" + attr + "(" + inner + ")]` is not a valid attribute");
}

namespace detail {

void report_specified_twice(MacroCall& call, SourceSpan again, SourceSpan first) {
  CompilerDiagnostic diagnostic = error_at(again, "specified multiple times");
  // The note has to be attached before the diagnostic is emitted, so that both appear as one
  // report.
  diagnostic_add_span_note(diagnostic, "previously specified here", first);
  call.emit_diagnostic(diagnostic);
}

}  // namespace detail

}  // namespace orvek
