// The working records of `SessionSubdiagnostic`: what a variant's attributes declare, and the
// per-variant state that its attributes and fields fill. subdiagnostic.cc reads the variant
// attributes and assembles the body; subdiagnostic_fields.cc handles the fields.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/host.h"
#include "platform/structure/structure.h"
#include "src/diagnostics/error.h"
#include "src/diagnostics/utils.h"

namespace orvek::detail {

// What one variant attribute declares.
struct SubdiagnosticKind {
  enum class Tag : std::uint8_t { Label, Note, Help, Warning, Suggestion, MultipartSuggestion };
  Tag tag = Tag::Label;
  SuggestionSuffix suffix = SuggestionSuffix::Plain;  // Suggestion, MultipartSuggestion
  TokenSeq code;                                      // Suggestion: the replacement text

  // "label", "note", "help", "warn", "suggestion_with_style" or
  // "multipart_suggestion_with_style".
  [[nodiscard]] std::string_view method_name() const;
};

using KindList = std::vector<std::pair<SubdiagnosticKind, PathNode>>;

// What a variant's kinds tell its field attributes.
struct KindSummary {
  bool any_multipart = false;
  bool all_multipart = true;  // also for no kinds at all
  bool any_suggestion = false;
};

[[nodiscard]] KindSummary summarize_kinds(const KindList& kinds);

// The state of one variant (a struct is one variant), built afresh for each.
class SubdiagnosticVariantState final : public FieldBindingLookup {
 public:
  SubdiagnosticVariantState(MacroCall& call, const IdentToken& diag_ident,
                            const VariantShape& variant, SourceSpan input_span);

  // The binding identifier of the variant's field `name`.
  [[nodiscard]] const TokenSeq* lookup_field_binding(std::string_view name) const override;

  // The kinds of the variant's attributes, in order; the first failing attribute ends the walk.
  [[nodiscard]] DeriveResult<KindList> collect_kinds();
  // The variant's body: `#init #attr_code #calls #args`.
  [[nodiscard]] DeriveResult<TokenSeq> generate();

  // `#diag.set_arg(stringify!(#name), #binding);` for a field without attributes.
  [[nodiscard]] TokenSeq argument_statement(const FieldBinding& binding) const;
  // The code of every attribute of a field that has some, each wrapped for `Option` and `Vec`.
  [[nodiscard]] TokenSeq field_attribute_code(const FieldBinding& binding, KindSummary summary);

 private:
  // One variant attribute: its kind and its slug.
  [[nodiscard]] DeriveResult<KindList::value_type> read_kind_attribute(
      const AttributeNode& attribute);
  // One item after the first: `code` and `applicability` are read or reported; anything else
  // fails the attribute.
  [[nodiscard]] DeriveStatus read_kind_item(const AttributeNode& attribute,
                                            const SubdiagnosticKind& kind, const NestedArg& item,
                                            OnceSlot<TokenSeq>& code);
  [[nodiscard]] TokenSeq kind_call(const SubdiagnosticKind& kind, const PathNode& slug,
                                   const TokenSeq& applicability);

  [[nodiscard]] DeriveResult<TokenSeq> dispatch_field_attribute(const AttributeNode& attribute,
                                                                KindSummary summary,
                                                                const FieldContext& context);
  // `meta` is the attribute read as a bare path.
  [[nodiscard]] DeriveResult<TokenSeq> bare_field_attribute(const AttributeNode& attribute,
                                                            KindSummary summary,
                                                            const FieldContext& context,
                                                            const AttrMeta& meta);
  [[nodiscard]] DeriveResult<TokenSeq> list_field_attribute(const AttributeNode& attribute,
                                                            KindSummary summary,
                                                            const FieldContext& context,
                                                            const AttrMeta& meta);

  MacroCall& call_;
  const IdentToken& diag_ident_;
  const VariantShape& variant_;
  FieldBindings field_bindings_;
  OnceSlot<IdentToken> primary_span_field_;
  OnceSlot<TokenSeq> applicability_slot_;
  SourceSpan input_span_;
  bool saw_suggestion_part_ = false;
};

}  // namespace orvek::detail
