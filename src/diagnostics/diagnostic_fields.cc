// The statements of one field of a diagnostic struct: a message argument, or what each of its
// attributes (`primary_span`, `label`, `note`, `help`, `warning`, `subdiagnostic`, `skip_arg`,
// the suggestions) adds to the diagnostic.
#include <string>
#include <utility>

#include "src/diagnostics/diagnostic_builder.h"

namespace orvek {

std::string_view message_method_name(std::string_view attribute_name) {
  return attribute_name == "warning" ? "warn" : attribute_name;
}

namespace {

// `#diag.span_#kind(#binding_expr, orvek_errors::fluent::#slug);`, the method at the kind's span.
TokenSeq spanned_subdiagnostic_call(const MacroCall& call, const DiagnosticGenState& state,
                                    TokenSeq binding_expr, const IdentToken& kind,
                                    const QuoteValue& slug) {
  static const Template kCall{"#diag.#method(#value, orvek_errors::fluent::#slug);"};
  return kCall.expand(call.call_site(), {{"diag", state.diag_ident},
                                         {"method", make_formatted_ident("span_{}", kind)},
                                         {"value", std::move(binding_expr)},
                                         {"slug", slug}});
}

// A label, note, help or warning with `slug`. `name_token` is the attribute's last path segment:
// the kind of a label, note or help; a warning's kind is `warn` at the call site.
DeriveResult<TokenSeq> message_statement(MacroCall& call, const DiagnosticGenState& state,
                                         const AttributeNode& attribute,
                                         const FieldContext& context, TokenSeq binding_expr,
                                         const IdentToken& name_token, const QuoteValue& slug) {
  if (name_token.text == "label") {
    if (DeriveStatus span = require_span_field(call, attribute, context); !span) {
      return std::move(span).error();
    }
    return spanned_subdiagnostic_call(call, state, std::move(binding_expr), name_token, slug);
  }
  const IdentToken kind = name_token.text == "warning" ? call.new_ident("warn") : name_token;
  if (type_path_ends_with(context.value_type, {"orvek_span", "Span"})) {
    return spanned_subdiagnostic_call(call, state, std::move(binding_expr), kind, slug);
  }
  if (is_unit_tuple_type(context.value_type)) {
    return plain_subdiagnostic_call(call, state, kind, slug);
  }
  return field_type_error(call, attribute, "`Span` or `()`");
}

bool is_message_attribute(std::string_view name) {
  return name == "label" || name == "note" || name == "help" || name == "warning";
}

DeriveResult<TokenSeq> bare_field_attribute(MacroCall& call, const DiagnosticGenState& state,
                                            const AttributeNode& attribute, const AttrMeta& meta,
                                            const FieldContext& context, TokenSeq binding_expr) {
  const IdentToken& name_token = attribute.path.segments.back().ident;
  const std::string_view name = name_token.text;
  if (name == "skip_arg") return TokenSeq{};
  if (name == "primary_span") {
    if (state.target == DiagnosticTarget::Lint) {
      return emit_and_fail(
          call, unsupported_attribute(attribute, meta),
          HelpDecoration{"the `primary_span` field attribute is not valid for lint diagnostics"});
    }
    if (DeriveStatus span = require_span_field(call, attribute, context); !span) {
      return std::move(span).error();
    }
    static const Template kSetSpan{"#diag.set_span(#value);"};
    return kSetSpan.expand(call.call_site(),
                           {{"diag", state.diag_ident}, {"value", std::move(binding_expr)}});
  }
  if (is_message_attribute(name)) {
    static const Template kSubdiagSlug{"_subdiag::#kind"};
    const IdentToken slug = call.new_ident(message_method_name(name));
    return message_statement(call, state, attribute, context, std::move(binding_expr), name_token,
                             kSubdiagSlug.expand(call.call_site(), {{"kind", slug}}));
  }
  if (name == "subdiagnostic") {
    static const Template kSubdiagnostic{"#diag.subdiagnostic(#value);"};
    return kSubdiagnostic.expand(call.call_site(),
                                 {{"diag", state.diag_ident}, {"value", std::move(binding_expr)}});
  }
  return emit_and_fail(call, unsupported_attribute(attribute, meta),
                       HelpDecoration{"only `skip_arg`, `primary_span`, `label`, `note`, `help` "
                                      "and `subdiagnostic` are valid field attributes"});
}

DeriveResult<TokenSeq> list_field_attribute(MacroCall& call, const DiagnosticGenState& state,
                                            const AttributeNode& attribute, const AttrMeta& meta,
                                            const FieldContext& context, TokenSeq binding_expr) {
  const IdentToken& name_token = attribute.path.segments.back().ident;
  const std::string_view name = name_token.text;
  if (name == "suggestion" || name == "suggestion_short" || name == "suggestion_hidden" ||
      name == "suggestion_verbose") {
    return suggestion_statement(call, state, attribute, context);
  }
  if (!is_message_attribute(name)) {
    return emit_and_fail(call, unsupported_attribute(attribute, meta),
                         HelpDecoration{"only `label`, `help`, `note`, `warn` or "
                                        "`suggestion{,_short,_hidden,_verbose}` are valid field "
                                        "attributes"});
  }
  const std::vector<NestedArg>& items = meta.nested.items;
  if (items.empty()) return emit_and_fail(call, unsupported_attribute(attribute, meta));
  const AttrMeta* slug = items[0].meta.get();
  if (!slug || slug->form != AttrMeta::Form::Path) {
    return emit_and_fail(call, unsupported_nested_attribute(attribute, items[0]));
  }
  if (items.size() > 1) return emit_and_fail(call, unsupported_attribute(attribute, meta));
  return message_statement(call, state, attribute, context, std::move(binding_expr), name_token,
                           slug->path);
}

DeriveResult<TokenSeq> dispatch_field_attribute(MacroCall& call, const DiagnosticGenState& state,
                                                const AttributeNode& attribute,
                                                const FieldContext& context,
                                                TokenSeq binding_expr) {
  ORVEK_TRY(const AttrMeta meta, attribute_meta(attribute));
  switch (meta.form) {
    case AttrMeta::Form::Path:
      return bare_field_attribute(call, state, attribute, meta, context, std::move(binding_expr));
    case AttrMeta::Form::List:
      return list_field_attribute(call, state, attribute, meta, context, std::move(binding_expr));
    case AttrMeta::Form::NameValue:
      break;
  }
  return emit_and_fail(call, unsupported_attribute(attribute, meta));
}

// The statements of one attribute of the field, wrapped for an `Option` or `Vec` field (except a
// `primary_span` on a `Vec`, which takes the whole list as the span).
TokenSeq field_attribute_statements(MacroCall& call, const DiagnosticGenState& state,
                                    const FieldBinding& binding, bool moved,
                                    const FieldWrapper& wrapper, const AttributeNode& attribute) {
  static const Template kClone{"#b.clone()"};
  const IdentToken name = binding_name(call, binding);
  TokenSeq binding_expr;
  bool wrapped = true;
  if (attribute_name(attribute) == "primary_span" &&
      wrapper.kind() == FieldWrapper::Kind::Repeated) {
    binding_expr = kClone.expand(call.call_site(), {{"b", name}});
    wrapped = false;
  } else if (moved) {
    interpolate_ident(binding_expr, name);
  } else {
    binding_expr = deref_binding(call, name);
  }
  const FieldContext context = new_field_context(call, binding, wrapper);
  TokenSeq tokens = tokens_or_placeholder(
      call, dispatch_field_attribute(call, state, attribute, context, std::move(binding_expr)));
  return wrapped ? wrapper.wrap_code(call, name, std::move(tokens)) : tokens;
}

// A field of a tuple struct has no name to give its message argument.
TokenSeq unnamed_argument_placeholder(MacroCall& call, const FieldNode& field) {
  return failure_to_tokens(
      call, emit_and_fail(call,
                          error_at(syntax_node_span(field, call.call_site()),
                                   "a field without attributes must be named to be a message "
                                   "argument"),
                          HelpDecoration{"add a field attribute such as `#[skip_arg]`"}));
}

}  // namespace

TokenSeq field_statements(MacroCall& call, const DiagnosticGenState& state,
                          const FieldBinding& binding) {
  const FieldNode& field = binding_field(binding);
  if (field.attrs.empty()) {
    if (!field.name) return unnamed_argument_placeholder(call, field);
    static const Template kSetArg{"#diag.set_arg(stringify!(#field), #b);"};
    return kSetArg.expand(
        call.call_site(),
        {{"diag", state.diag_ident}, {"field", *field.name}, {"b", binding_name(call, binding)}});
  }
  const bool moved = field_is_moved(field);
  const FieldWrapper wrapper = FieldWrapper::classify(field.type);
  TokenSeq out;
  for (const AttributeNode& attribute : field.attrs) {
    concat_token_streams(
        out, field_attribute_statements(call, state, binding, moved, wrapper, attribute));
  }
  return out;
}

}  // namespace orvek
