// The builder behind `SessionDiagnostic` and `LintDiagnostic`: the state of one expansion, the
// statements of the struct's attributes, the two passes over its fields, and the statements of
// one field and of one suggestion attribute.
//
// Every step emits its problems through the call and goes on; a step that fails leaves
// `failure_to_tokens` of its failure where its statements would have gone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/host.h"
#include "platform/quote/quote.h"
#include "platform/structure/structure.h"
#include "platform/syntax/syntax.h"
#include "src/diagnostics/error.h"
#include "src/diagnostics/utils.h"

namespace orvek {

// Which derive is expanding; `Lint` selects the lint template and rejects `#[primary_span]`.
enum class DiagnosticTarget : std::uint8_t { Session, Lint };

// The builder state of one expansion. Through `lookup_field_binding` it resolves the field names
// of a suggestion's code string to `& self . field`.
class DiagnosticGenState final : public FieldBindingLookup {
 public:
  DiagnosticGenState(const MacroCall& call, IdentToken diag, const DeriveShape& shape,
                     DiagnosticTarget derive)
      : diag_ident(std::move(diag)),
        field_bindings(collect_field_bindings(call, shape)),
        target(derive) {}

  [[nodiscard]] const TokenSeq* lookup_field_binding(std::string_view name) const override {
    return field_bindings.find(name);
  }

  IdentToken diag_ident;  // `diag` at the call site: the variable that holds the diagnostic
  FieldBindings field_bindings;
  OnceSlot<PathNode> slug;     // with the span of the `#[diag(...)]` that gave it
  OnceSlot<std::string> code;  // with the span of its string literal
  DiagnosticTarget target;
};

// The statements of every attribute of the item in source order (failures as their
// placeholders), then one `;`.
[[nodiscard]] TokenSeq prologue_statements(MacroCall& call, DiagnosticGenState& state,
                                           const DeriveShape& shape);

// The statements of one struct attribute; `#[diag(...)]` fills the state's slug and code.
[[nodiscard]] DeriveResult<TokenSeq> struct_attribute_statements(MacroCall& call,
                                                                 DiagnosticGenState& state,
                                                                 const AttributeNode& attribute);

// `_subdiag::#name` at the call site, `#name` keeping its own span.
[[nodiscard]] TokenSeq subdiag_slug(const MacroCall& call, const IdentToken& name);

// A field is moved, rather than borrowed, when it has no attributes, its type ends in
// `orvek_errors::MultiSpan`, or one of its attributes is `subdiagnostic`.
[[nodiscard]] bool field_is_moved(const FieldNode& field);

struct FieldMatchArms {
  TokenSeq borrowed;  // the arm over the fields that are not moved, bound by reference
  TokenSeq moved;     // the arm over the moved fields, bound by move
};

// The two passes over the fields. Leaves `shape` as the second pass made it: every binding by
// move, only the moved ones kept.
[[nodiscard]] FieldMatchArms field_match_arms(MacroCall& call, const DiagnosticGenState& state,
                                              DeriveShape& shape);

// All statements of the binding's field: a message argument for a field without attributes,
// else the statements of each attribute in order.
[[nodiscard]] TokenSeq field_statements(MacroCall& call, const DiagnosticGenState& state,
                                        const FieldBinding& binding);

// `diag.span_suggestion...(span, message, code, applicability);` for a field attribute
// `#[suggestion(...)]`, `#[suggestion_short(...)]`, `#[suggestion_hidden(...)]` or
// `#[suggestion_verbose(...)]` in argument-list form; `meta` is the attribute read as a meta item.
[[nodiscard]] DeriveResult<TokenSeq> suggestion_statement(MacroCall& call,
                                                          const DiagnosticGenState& state,
                                                          const AttributeNode& attribute,
                                                          const AttrMeta& meta,
                                                          const FieldContext& context);

// `#diag.#kind(orvek_errors::fluent::#slug);`: a message of the diagnostic without a span, such
// as `diag.note(orvek_errors::fluent::_subdiag::note);`.
[[nodiscard]] TokenSeq plain_subdiagnostic_call(const MacroCall& call,
                                                const DiagnosticGenState& state,
                                                const IdentToken& kind, const QuoteValue& slug);

// `*#binding`: the value behind a binding made by reference.
[[nodiscard]] TokenSeq deref_binding(const MacroCall& call, const IdentToken& binding);

}  // namespace orvek
