// The suggestion attributes of a diagnostic struct's fields: `#[suggestion(slug, code = "...",
// applicability = "...")]` and its `_short`, `_hidden` and `_verbose` forms.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "src/diagnostics/diagnostic_builder.h"

namespace orvek {
namespace {

// Turns one suggestion attribute on a field into a statement that calls a method of the
// diagnostic. The field's type is read first and yields a `SuggestionTarget`; the attribute's
// arguments then supply the message path and the code, and may fill the applicability if the
// target has none yet. Whatever is still absent after the argument loop gets a default, and a
// template joins the parts. Misplaced or unknown arguments end the step with a failure, while a
// bad applicability is reported and generation goes on.
struct SuggestionTarget {
  TokenSeq span;
  std::optional<TokenSeq> applicability;  // a tuple field always supplies one
};

// Where the suggestion goes, from the field's type: a `Span` field is the span; a tuple field
// holds the span and perhaps an `Applicability`, found by their positions.
DeriveResult<SuggestionTarget> suggestion_span_and_applicability(MacroCall& call,
                                                                 const FieldContext& context) {
  const IdentToken binding = binding_name(call, context.binding);
  const TypeNode& type = type_inside_groups(context.value_type);
  if (type_path_ends_with(type, {"orvek_span", "Span"})) {
    return SuggestionTarget{deref_binding(call, binding), std::nullopt};
  }
  if (type.kind != TypeNode::Kind::Tuple) {
    return emit_and_fail(call, error_at(context.field_span, "wrong field type for suggestion"),
                         HelpDecoration{"`#[suggestion(...)]` should be applied to fields of type "
                                        "`Span` or `(Span, Applicability)`"});
  }
  std::optional<std::uint32_t> span_position;
  std::optional<std::uint32_t> applicability_position;
  for (std::uint32_t position = 0; position < type.elems.size(); ++position) {
    const TypeNode& element = type.elems[position];
    if (type_path_ends_with(element, {"orvek_span", "Span"})) {
      if (span_position) {
        return emit_and_fail(call, error_at(context.field_span,
                                            "type of field annotated with `#[suggestion(...)]` "
                                            "contains more than one `Span`"));
      }
      span_position = position;
    } else if (type_path_ends_with(element, {"orvek_errors", "Applicability"})) {
      if (applicability_position) {
        return emit_and_fail(call, error_at(context.field_span,
                                            "type of field annotated with `#[suggestion(...)]` "
                                            "contains more than one Applicability"));
      }
      applicability_position = position;
    }
  }
  if (!span_position) {
    return emit_and_fail(call, error_at(context.field_span, "wrong types for suggestion"),
                         HelpDecoration{"`#[suggestion(...)]` on a tuple field must be applied to "
                                        "fields of type `(Span, Applicability)`"});
  }
  static const Template kElement{"#b.#index"};
  const auto element = [&](std::uint32_t position) {
    return kElement.expand(
        call.call_site(),
        {{"b", binding}, {"index", make_integer_literal(position, "", call.call_site())}});
  };
  SuggestionTarget target{element(*span_position), TokenSeq{}};
  if (applicability_position) {
    target.applicability = element(*applicability_position);
  } else {
    applicability_tokens(call, SuggestionApplicability::Unspecified, *target.applicability);
  }
  return target;
}

}  // namespace

DeriveResult<TokenSeq> suggestion_statement(MacroCall& call, const DiagnosticGenState& state,
                                            const AttributeNode& attribute, const AttrMeta& meta,
                                            const FieldContext& context) {
  // The field's type is examined before any argument.
  ORVEK_TRY(SuggestionTarget target, suggestion_span_and_applicability(call, context));
  const SourceSpan call_site = call.call_site();
  const std::vector<NestedArg>& items = meta.nested.items;
  const PathNode* message = nullptr;
  std::optional<TokenSeq> code;
  std::size_t next = 0;
  if (!items.empty() && items[0].meta && items[0].meta->form == AttrMeta::Form::Path) {
    message = &items[0].meta->path;
    next = 1;
  }
  for (; next < items.size(); ++next) {
    const NestedArg& item = items[next];
    if (!item.meta) return emit_and_fail(call, unsupported_nested_attribute(attribute, item));
    if (const std::optional<KeyStringArg> arg = key_string_arg(item)) {
      const StringArgument& text = arg->text;
      const SourceSpan item_span = syntax_node_span(item, call_site);
      const AttributeKind key = attribute_kind(arg->key);
      if (key == AttributeKind::Code) {
        code = expand_code_format(call, state, text.value, text.span);
      } else if (key == AttributeKind::Applicability) {
        if (target.applicability) {
          call.emit_diagnostic(
              error_at(item_span, "applicability cannot be set in both the field and attribute"));
        } else if (const std::optional<SuggestionApplicability> value =
                       parse_applicability(text.value)) {
          applicability_tokens(call, *value, target.applicability.emplace());
        } else {
          call.emit_diagnostic(error_at(item_span, "invalid applicability"));
        }
      } else {
        return emit_and_fail(
            call, unsupported_nested_attribute(attribute, item),
            HelpDecoration{
                "only `message`, `code` and `applicability` are valid field attributes"});
      }
      continue;
    }
    if (item.meta->form == AttrMeta::Form::Path) {
      return emit_and_fail(
          call, unsupported_nested_attribute(attribute, item),
          HelpDecoration{"a diagnostic slug must be the first argument to the attribute"});
    }
    return emit_and_fail(call, unsupported_nested_attribute(attribute, item));
  }

  if (!target.applicability) {
    applicability_tokens(call, SuggestionApplicability::Unspecified,
                         target.applicability.emplace());
  }
  static const Template kDefaultCode{"String::new()"};
  static const Template kSuggestion{
      "#diag.#method(#span, orvek_errors::fluent::#message, #code, #applicability);"};
  return kSuggestion.expand(
      call_site,
      {{"diag", state.diag_ident},
       {"method", call.new_ident("span_" + attribute_name(attribute))},
       {"span", std::move(target.span)},
       {"message", message
                       ? QuoteValue(*message)
                       : subdiag_slug(call, call.new_ident(spelling(AttributeKind::Suggestion)))},
       {"code", code ? std::move(*code) : kDefaultCode.expand(call_site, {})},
       {"applicability", std::move(*target.applicability)}});
}

}  // namespace orvek
