// `SessionSubdiagnostic`: the implementation around the variants, the variant attributes and the
// assembly of each variant's body.
#include "src/diagnostics/subdiagnostic.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "platform/quote/quote.h"
#include "src/diagnostics/subdiagnostic_state.h"

namespace orvek {
namespace detail {
namespace {

// The variants of `orvek_errors::SuggestionStyle`, indexed by `SuggestionSuffix`.
constexpr std::array<std::string_view, 4> kSuggestionStyles{"ShowCode", "HideCodeInline",
                                                            "HideCodeAlways", "ShowAlways"};

// The kinds without a suggestion and the attributes that declare them.
constexpr std::array<std::pair<SubdiagnosticKind::Tag, AttributeKind>, 4> kMessageKinds{{
    {SubdiagnosticKind::Tag::Label, AttributeKind::Label},
    {SubdiagnosticKind::Tag::Note, AttributeKind::Note},
    {SubdiagnosticKind::Tag::Help, AttributeKind::Help},
    {SubdiagnosticKind::Tag::Warning, AttributeKind::Warning},
}};

// Emits "invalid applicability" at `span`; the suggestion goes on as `Unspecified`.
SuggestionApplicability report_invalid_applicability(MacroCall& call, SourceSpan span) {
  call.emit_diagnostic(error_at(span, "invalid applicability"));
  return SuggestionApplicability::Unspecified;
}

TokenSeq default_applicability_tokens(const MacroCall& call) {
  TokenSeq tokens;
  applicability_tokens(call, SuggestionApplicability::Unspecified, tokens);
  return tokens;
}

TokenSeq suggestion_style_tokens(const MacroCall& call, SuggestionSuffix suffix) {
  static const Template kStyle{"orvek_errors::SuggestionStyle::#style"};
  const std::string_view style = kSuggestionStyles[static_cast<std::size_t>(suffix)];
  return kStyle.expand(call.call_site(), {{"style", call.new_ident(std::string(style))}});
}

// The subdiagnostic kind that an attribute declares, or nothing for an attribute that declares
// none.
std::optional<SubdiagnosticKind> kind_of_attribute(AttributeKind attribute) {
  using Tag = SubdiagnosticKind::Tag;
  if (const std::optional<SuggestionForm> form = suggestion_form(attribute)) {
    return SubdiagnosticKind{
        form->multipart ? Tag::MultipartSuggestion : Tag::Suggestion, form->suffix, {}};
  }
  for (const auto& [tag, message_attribute] : kMessageKinds) {
    if (message_attribute == attribute) return SubdiagnosticKind{tag, {}, {}};
  }
  return std::nullopt;
}

// The body of one variant's match arm.
TokenSeq expand_variant(MacroCall& call, const IdentToken& diag_ident, SourceSpan input_span,
                        const VariantShape& variant) {
  // A fresh state for each variant keeps the span field, applicability and suggestion parts of one
  // variant out of the next.
  SubdiagnosticVariantState state(call, diag_ident, variant, input_span);
  return tokens_or_placeholder(call, state.generate());
}

}  // namespace

std::string_view SubdiagnosticKind::method_name() const {
  if (tag == Tag::Suggestion) return "suggestion_with_style";
  if (tag == Tag::MultipartSuggestion) return "multipart_suggestion_with_style";
  for (const auto& [message_tag, attribute] : kMessageKinds) {
    if (message_tag == tag) return message_method_name(attribute);
  }
  return {};
}

// Condenses the kinds for the code that handles fields. A `label` next to a `multipart_suggestion`
// sets `any_multipart` and clears `all_multipart`, since one other kind is enough for that.
KindSummary summarize_kinds(const KindList& kinds) {
  KindSummary summary;
  for (const auto& [kind, slug] : kinds) {
    if (kind.tag == SubdiagnosticKind::Tag::MultipartSuggestion) {
      summary.any_multipart = true;
    } else {
      summary.all_multipart = false;
    }
    if (kind.tag == SubdiagnosticKind::Tag::Suggestion) summary.any_suggestion = true;
  }
  return summary;
}

SubdiagnosticVariantState::SubdiagnosticVariantState(MacroCall& call, const IdentToken& diag_ident,
                                                     const VariantShape& variant,
                                                     SourceSpan input_span)
    : call_(call), diag_ident_(diag_ident), variant_(variant), input_span_(input_span) {
  // The named bindings are collected here because reading a `code` argument passes this state to
  // `expand_code_format`, before any field has been processed. Fields without a name are left out.
  for (const FieldBinding& binding : variant_bindings(variant)) {
    const FieldNode& field = binding_field(binding);
    if (field.name) {
      field_bindings_.insert(field.name->text.str(), {TokenNode{binding_name(call, binding)}});
    }
  }
}

const TokenSeq* SubdiagnosticVariantState::lookup_field_binding(std::string_view name) const {
  return field_bindings_.find(name);
}

DeriveResult<KindList::value_type> SubdiagnosticVariantState::read_kind_attribute(
    const AttributeNode& attribute) {
  const SourceSpan span = attribute_span(attribute);
  const TokenText& name = attribute_name(attribute);
  ORVEK_TRY(const AttrMeta meta, attribute_meta(attribute));
  if (meta.form != AttrMeta::Form::List) {
    return emit_and_fail(call_, unsupported_attribute(attribute, meta));
  }
  std::optional<SubdiagnosticKind> found = kind_of_attribute(attribute_kind(name));
  if (!found) return emit_and_fail(call_, unsupported_attribute(attribute, meta));
  SubdiagnosticKind kind = std::move(*found);

  // Only the first item can be the slug (a later path fails the attribute), so it is never
  // given twice.
  const PathNode* slug = nullptr;
  OnceSlot<TokenSeq> code;
  const std::vector<NestedArg>& items = meta.nested.items;
  if (!items.empty()) {
    const NestedArg& first = items.front();
    if (first.meta && first.meta->form == AttrMeta::Form::Path) {
      slug = &first.meta->path;
    } else if (!is_key_value_named(first, AttributeKind::Code) &&
               !is_key_value_named(first, AttributeKind::Applicability)) {
      return emit_and_fail(
          call_, unsupported_nested_attribute(attribute, first),
          HelpDecoration{"first argument of the attribute should be the diagnostic slug"});
    }
  }
  for (std::size_t i = 1; i < items.size(); ++i) {
    ORVEK_RETURN_IF_ERROR(read_kind_item(attribute, kind, items[i], code));
  }

  if (!slug) {
    return emit_and_fail(call_, error_at(span, "diagnostic slug must be first argument of a `#[" +
                                                   name + "(...)]` attribute"));
  }
  if (kind.tag == SubdiagnosticKind::Tag::Suggestion) {
    std::optional<TokenSeq> code_tokens = std::move(code).take_value();
    if (!code_tokens)
      return emit_and_fail(call_, error_at(span, "suggestion without `code = \"...\"`"));
    kind.code = std::move(*code_tokens);
  }
  return KindList::value_type{std::move(kind), *slug};
}

DeriveStatus SubdiagnosticVariantState::read_kind_item(const AttributeNode& attribute,
                                                       const SubdiagnosticKind& kind,
                                                       const NestedArg& item,
                                                       OnceSlot<TokenSeq>& code) {
  using Tag = SubdiagnosticKind::Tag;
  const TokenText& name = attribute_name(attribute);
  const SourceSpan item_span = syntax_node_span(item, attribute_span(attribute));
  if (item.meta && item.meta->form == AttrMeta::Form::Path) {
    return emit_and_fail(
        call_, unsupported_nested_attribute(attribute, item),
        HelpDecoration{"a diagnostic slug must be the first argument to the attribute"});
  }
  std::optional<KeyStringArg> arg = key_string_arg(item);
  if (!arg) return emit_and_fail(call_, unsupported_nested_attribute(attribute, item));
  const AttributeKind key = attribute_kind(arg->key);
  if (key == AttributeKind::Code) {
    if (kind.tag == Tag::Suggestion) {
      code.fill_once(call_, expand_code_format(call_, *this, arg->text.value, arg->text.span),
                     item_span);
    } else {
      call_.emit_diagnostic(error_at(
          item_span, "`code` is not a valid nested attribute of a `" + name + "` attribute"));
    }
    return Unit{};
  }
  if (key == AttributeKind::Applicability) {
    if (kind.tag == Tag::Suggestion || kind.tag == Tag::MultipartSuggestion) {
      const std::optional<SuggestionApplicability> parsed = parse_applicability(arg->text.value);
      const SuggestionApplicability value =
          parsed ? *parsed : report_invalid_applicability(call_, item_span);
      TokenSeq tokens;
      applicability_tokens(call_, value, tokens);
      applicability_slot_.fill_once(call_, std::move(tokens), item_span);
    } else {
      call_.emit_diagnostic(error_at(
          item_span,
          "`applicability` is not a valid nested attribute of a `" + name + "` attribute"));
    }
    return Unit{};
  }
  return emit_and_fail(
      call_, unsupported_nested_attribute(attribute, item),
      HelpDecoration{"only `code` and `applicability` are valid nested attributes"});
}

// Stops at the first attribute that fails; the ones after it are not read. The order of the
// attributes is kept and becomes the order of the generated calls.
DeriveResult<KindList> SubdiagnosticVariantState::collect_kinds() {
  KindList kinds;
  for (const AttributeNode& attribute : variant_view(variant_).attrs) {
    ORVEK_TRY(KindList::value_type entry, read_kind_attribute(attribute));
    kinds.push_back(std::move(entry));
  }
  return kinds;
}

// Builds the statement for one kind. With a primary span field, a `warning` becomes
// `diag.span_warn(span, orvek_errors::fluent::slug);`, and without one
// `diag.warn(orvek_errors::fluent::slug);`. It reads `primary_span_field_` and
// `saw_suggestion_part_`, so the field attributes must have been processed first.
TokenSeq SubdiagnosticVariantState::kind_call(const SubdiagnosticKind& kind, const PathNode& slug,
                                              const TokenSeq& applicability) {
  static const Template kMessage{"orvek_errors::fluent::#slug"};
  static const Template kSpanned{"#diag.#method(#span, #message);"};
  static const Template kPlain{"#diag.#method(#message);"};
  static const Template kUnreachable{"unreachable!();"};
  static const Template kSuggestion{
      "#diag.#method(#span, #message, #code, #applicability, #style);"};
  // `suggestions` is the literal name of the vector that `generate` declares at the top of the
  // body.
  static const Template kMultipart{"#diag.#method(#message, suggestions, #applicability, #style);"};
  using Tag = SubdiagnosticKind::Tag;
  const SourceSpan call_site = call_.call_site();
  const IdentToken* span_binding = primary_span_field_.value();
  const std::string method_name(kind.method_name());
  const IdentToken method = call_.new_ident(span_binding ? "span_" + method_name : method_name);
  TokenSeq message = kMessage.expand(call_site, {{"slug", slug}});
  switch (kind.tag) {
    case Tag::Label:
    case Tag::Note:
    case Tag::Help:
    case Tag::Warning:
      if (span_binding) {
        return kSpanned.expand(call_site, {{"diag", diag_ident_},
                                           {"method", method},
                                           {"span", *span_binding},
                                           {"message", std::move(message)}});
      }
      // Notes, helps and warnings can stand without a span, but a label cannot. The error is
      // already emitted, so the placeholder statement only completes the arm.
      if (kind.tag == Tag::Label) {
        call_.emit_diagnostic(error_at(input_span_, "label without `#[primary_span]` field"));
        return kUnreachable.expand(call_site, {});
      }
      return kPlain.expand(
          call_site, {{"diag", diag_ident_}, {"method", method}, {"message", std::move(message)}});
    case Tag::Suggestion:
      if (!span_binding) {
        call_.emit_diagnostic(error_at(input_span_, "suggestion without `#[primary_span]` field"));
        return kUnreachable.expand(call_site, {});
      }
      return kSuggestion.expand(call_site,
                                {{"diag", diag_ident_},
                                 {"method", method},
                                 {"span", *span_binding},
                                 {"message", std::move(message)},
                                 {"code", kind.code},
                                 {"applicability", applicability},
                                 {"style", suggestion_style_tokens(call_, kind.suffix)}});
    case Tag::MultipartSuggestion:
      // Reported without giving up the call, which is still generated with the `suggestions`
      // vector.
      if (!saw_suggestion_part_) {
        call_.emit_diagnostic(error_at(
            input_span_, "multipart suggestion without any `#[suggestion_part(...)]` fields"));
      }
      return kMultipart.expand(call_site, {{"diag", diag_ident_},
                                           {"method", method},
                                           {"message", std::move(message)},
                                           {"applicability", applicability},
                                           {"style", suggestion_style_tokens(call_, kind.suffix)}});
  }
  return {};
}

// Assembles the arm's body in a fixed order: the vector, code for marked fields, the kind calls,
// then the arguments. The kinds are read first because field handling depends on their summary,
// and the marked fields come before the calls because they supply the span, applicability and
// parts.
DeriveResult<TokenSeq> SubdiagnosticVariantState::generate() {
  static const Template kInit{"let mut suggestions = Vec::new();"};
  ORVEK_TRY(KindList kinds, collect_kinds());
  if (kinds.empty()) {
    return emit_and_fail(
        call_, error_at(variant_view(variant_).name.span, "subdiagnostic kind not specified"));
  }
  const KindSummary summary = summarize_kinds(kinds);

  TokenSeq body;
  // Comes first in the body because later statements refer to the vector by name.
  if (summary.any_multipart) kInit.expand_into(body, call_.call_site(), {});
  for (const FieldBinding& binding : variant_bindings(variant_)) {
    if (!binding_field(binding).attrs.empty()) {
      concat_token_streams(body, field_attribute_code(binding, summary));
    }
  }

  // Read only now, after both the variant's attributes and the marked fields have had the chance
  // to fill the slot. An empty slot means `Unspecified`.
  const TokenSeq applicability = applicability_slot_.is_filled()
                                     ? *applicability_slot_.value()
                                     : default_applicability_tokens(call_);
  for (const auto& [kind, slug] : kinds) {
    concat_token_streams(body, kind_call(kind, slug, applicability));
  }
  // Takes exactly the fields that the first loop skipped. The bindings are by move, so handing
  // fields over as arguments comes after the calls, whose `code` may still use them.
  for (const FieldBinding& binding : variant_bindings(variant_)) {
    if (binding_field(binding).attrs.empty()) {
      concat_token_streams(body, argument_statement(binding));
    }
  }
  return body;
}

}  // namespace detail

TokenSeq generate_session_subdiagnostic_impl(MacroCall& call, DeriveShape shape) {
  static const Template kImpl{
      "gen impl orvek_errors::AddSubdiagnostic for @Self { "
      "fn add_to_diagnostic(self, #diag: &mut orvek_errors::Diagnostic) { "
      "use orvek_errors::{Applicability, IntoDiagnosticArg}; match self { #arms } } }"};
  const IdentToken diag_ident = call.new_ident("diag");
  const DeriveTargetItem& item = derive_shape_input(shape);
  // Errors about a missing `#[primary_span]` or `#[suggestion_part(...)]` field point at this
  // span, which covers the whole item rather than one variant.
  const SourceSpan input_span = syntax_node_span(item, call.call_site());
  // An enum declares its kinds on the variants, so attributes on the enum itself are reported.
  // Generation continues and the variants are still expanded.
  if (item.kind == ItemKind::Enum) {
    for (const AttributeNode& attribute : item.attrs) {
      call.emit_diagnostic(
          error_at(attribute_span(attribute), "unsupported type attribute for subdiagnostic enum"));
    }
  }
  // Matches the generated method, which takes `self` by value, and has to be set before the arms
  // are built from the shape.
  set_binding_mode(shape, BindingMode::ByMove);
  // All arms share the one `diag` identifier that also names the method's parameter in the
  // template, so the statements in each body refer to it.
  TokenSeq arms = for_each_variant(call, shape, [&](const VariantShape& variant) {
    return detail::expand_variant(call, diag_ident, input_span, variant);
  });
  return wrap_impl_template(
      call, shape,
      kImpl.expand(call.call_site(), {{"diag", diag_ident}, {"arms", std::move(arms)}}));
}

}  // namespace orvek
