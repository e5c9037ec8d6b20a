// `SessionSubdiagnostic`: what the fields of a variant contribute to its body.
#include <optional>
#include <string>
#include <utility>

#include "platform/quote/quote.h"
#include "src/diagnostics/subdiagnostic_state.h"

namespace orvek::detail {
namespace {

constexpr std::string_view kPartWithoutCode =
    "`#[suggestion_part(...)]` attribute without `code = \"...\"`";

// The help that lists the field attributes a variant with these kinds accepts.
HelpDecoration valid_field_attributes_help(bool any_multipart, bool all_multipart) {
  // The text follows the variant's kinds. When all of them are multipart it reads "only
  // `suggestion_part`, `applicability` and `skip_arg` are valid field attributes"; a lone label
  // gives `primary_span` in place of `suggestion_part`. With no kinds at all, `any_multipart` is
  // false and `all_multipart` true, so neither name is listed.
  std::string names;
  if (any_multipart) names += "`suggestion_part`, ";
  if (!all_multipart) names += "`primary_span`, ";
  return HelpDecoration{"only " + names +
                        "`applicability` and `skip_arg` are valid field attributes"};
}

}  // namespace

// A tuple field has no name to pass to `set_arg`, so it is reported and contributes no code; the
// caller still gets a usable, empty sequence.
TokenSeq SubdiagnosticVariantState::argument_statement(const FieldBinding& binding) const {
  const FieldNode& field = binding_field(binding);
  if (!field.name) {
    CompilerDiagnostic diagnostic = error_at(syntax_node_span(field, call_.call_site()),
                                             "a field without a name cannot be a subdiagnostic "
                                             "argument");
    diagnostic_add_help(diagnostic, "use `#[skip_arg]` to leave the field out");
    call_.emit_diagnostic(diagnostic);
    return {};
  }
  return set_arg_statement(call_, diag_ident_, *field.name, binding_name(call_, binding));
}

TokenSeq SubdiagnosticVariantState::field_attribute_code(const FieldBinding& binding,
                                                         KindSummary summary) {
  const FieldNode& field = binding_field(binding);
  const FieldWrapper wrapper = FieldWrapper::classify(field.type);
  const FieldContext context = new_field_context(call_, binding, wrapper);
  TokenSeq out;
  // Attributes are handled independently and in source order: a failing one goes through
  // `tokens_or_placeholder`, and the loop carries on, so one pass can report errors from several
  // attributes.
  for (const AttributeNode& attribute : field.attrs) {
    TokenSeq code =
        tokens_or_placeholder(call_, dispatch_field_attribute(attribute, summary, context));
    // The handlers write code for a single value, and the wrapper adapts it. On a `Vec<Span>`
    // field with binding `b`, the push of a suggestion part becomes `for b in b {
    // suggestions.push((b, ...)); }`.
    concat_token_streams(out, wrapper.wrap_code(call_, binding, std::move(code)));
  }
  return out;
}

DeriveResult<TokenSeq> SubdiagnosticVariantState::dispatch_field_attribute(
    const AttributeNode& attribute, KindSummary summary, const FieldContext& context) {
  return dispatch_by_meta_form(
      call_, attribute,
      [&](const AttrMeta& meta) { return bare_field_attribute(attribute, summary, context, meta); },
      [&](const AttrMeta& meta) {
        return list_field_attribute(attribute, summary, context, meta);
      });
}

DeriveResult<TokenSeq> SubdiagnosticVariantState::bare_field_attribute(
    const AttributeNode& attribute, KindSummary summary, const FieldContext& context,
    const AttrMeta& meta) {
  const SourceSpan span = attribute_span(attribute);
  const AttributeKind kind = attribute_kind(attribute);
  const auto unsupported = [&] { return unsupported_attribute(attribute, meta); };
  if (kind == AttributeKind::SkipArg) return TokenSeq{};
  if (kind == AttributeKind::PrimarySpan) {
    if (summary.any_multipart) {
      return emit_and_fail(
          call_, unsupported(),
          HelpDecoration{"multipart suggestions use one or more "
                         "`#[suggestion_part]`s rather than one `#[primary_span]`"});
    }
    ORVEK_RETURN_IF_ERROR(require_span_field(call_, attribute, meta, context));
    primary_span_field_.fill_once(call_, binding_name(call_, context.binding), span);
    return TokenSeq{};
  }
  if (kind == AttributeKind::SuggestionPart) {
    saw_suggestion_part_ = true;
    if (!summary.any_multipart) {
      return emit_and_fail(call_, unsupported(),
                           HelpDecoration{"`#[suggestion_part(...)]` is only valid in multipart "
                                          "suggestions, use `#[primary_span]` instead"});
    }
    call_.emit_diagnostic(error_at(span, std::string(kPartWithoutCode)));
    return TokenSeq{};
  }
  if (kind == AttributeKind::Applicability) {
    if (summary.any_multipart || summary.any_suggestion) {
      ORVEK_RETURN_IF_ERROR(require_applicability_field(call_, attribute, meta, context));
      applicability_slot_.fill_once(call_, {TokenNode{binding_name(call_, context.binding)}}, span);
    } else {
      call_.emit_diagnostic(error_at(span, "`#[applicability]` is only valid on suggestions"));
    }
    return TokenSeq{};
  }
  return emit_and_fail(call_, unsupported(),
                       valid_field_attributes_help(summary.any_multipart, summary.all_multipart));
}

DeriveResult<TokenSeq> SubdiagnosticVariantState::list_field_attribute(
    const AttributeNode& attribute, KindSummary summary, const FieldContext& context,
    const AttrMeta& meta) {
  static const Template kPush{"suggestions.push((#binding, #code));"};
  const SourceSpan span = attribute_span(attribute);
  if (attribute_kind(attribute) != AttributeKind::SuggestionPart) {
    return emit_and_fail(call_, unsupported_attribute(attribute, meta),
                         valid_field_attributes_help(summary.any_multipart, summary.all_multipart));
  }
  if (!summary.any_multipart) {
    return emit_and_fail(
        call_, unsupported_attribute(attribute, meta),
        HelpDecoration{"`#[suggestion_part(...)]` is only valid in multipart suggestions"});
  }
  saw_suggestion_part_ = true;
  ORVEK_RETURN_IF_ERROR(require_span_field(call_, attribute, meta, context));

  OnceSlot<TokenSeq> code;
  for (const NestedArg& item : meta.nested.items) {
    std::optional<KeyStringArg> arg = key_string_arg(item);
    if (!arg) return emit_and_fail(call_, unsupported_nested_attribute(attribute, item));
    if (attribute_kind(arg->key) != AttributeKind::Code) {
      return emit_and_fail(call_, unsupported_nested_attribute(attribute, item),
                           HelpDecoration{"`code` is the only valid nested attribute"});
    }
    code.fill_once(call_, expand_code_format(call_, *this, arg->text.value, arg->text.span),
                   syntax_node_span(item, span));
  }
  std::optional<TokenSeq> code_expr = std::move(code).take_value();
  if (!code_expr) {
    call_.emit_diagnostic(error_at(span, std::string(kPartWithoutCode)));
    return TokenSeq{};
  }
  return kPush.expand(call_.call_site(), {{"binding", binding_name(call_, context.binding)},
                                          {"code", std::move(*code_expr)}});
}

}  // namespace orvek::detail
