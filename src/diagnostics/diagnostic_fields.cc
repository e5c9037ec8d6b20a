// The statements of one field of a diagnostic struct: a message argument, or what each of its
// attributes (`primary_span`, `label`, `note`, `help`, `warning`, `subdiagnostic`, `skip_arg`,
// the suggestions) adds to the diagnostic.
#include <optional>
#include <string>
#include <utility>

#include "src/diagnostics/diagnostic_builder.h"

namespace orvek {

// Gives the slug for an attribute that names none. The constant follows the method name, so a bare
// `#[label]` refers to `_subdiag::label`.
TokenSeq subdiag_slug(const MacroCall& call, const IdentToken& name) {
  static const Template kSubdiagSlug{"_subdiag::#name"};
  return kSubdiagSlug.expand(call.call_site(), {{"name", name}});
}

namespace {

// The kind of a message field attribute: its own name token, but a new `warn` at the call site
// for `warning`.
IdentToken message_kind(const MacroCall& call, const IdentToken& name_token) {
  // Reusing the attribute's own token keeps its span, so compiler errors about the generated
  // method point at the attribute. Only `warning`, whose method has another name, needs a new
  // token.
  const std::string_view method = message_method_name(name_token.text);
  return method == name_token.text ? name_token : call.new_ident(method);
}

// `#diag.span_#kind(#binding_expr, orvek_errors::fluent::#slug);`, the method at the kind's span.
TokenSeq spanned_subdiagnostic_call(const MacroCall& call, const DiagnosticGenState& state,
                                    TokenSeq binding_expr, const IdentToken& kind,
                                    const QuoteValue& slug) {
  // Only the method name is built from the kind: `label` on a borrowed field bound as `b` gives
  // `diag.span_label(*b, orvek_errors::fluent::...);`.
  static const Template kCall{"#diag.#method(#value, orvek_errors::fluent::#slug);"};
  return kCall.expand(call.call_site(), {{"diag", state.diag_ident},
                                         {"method", make_formatted_ident("span_{}", kind)},
                                         {"value", std::move(binding_expr)},
                                         {"slug", slug}});
}

// A label, note, help or warning with `slug`; `message_kind` of the attribute's last path
// segment is its kind.
DeriveResult<TokenSeq> message_statement(MacroCall& call, const DiagnosticGenState& state,
                                         const AttributeNode& attribute, const AttrMeta& meta,
                                         const FieldContext& context, TokenSeq binding_expr,
                                         const QuoteValue& slug) {
  const IdentToken kind = message_kind(call, attribute.path.segments.back().ident);
  if (attribute_kind(attribute) == AttributeKind::Label) {
    ORVEK_RETURN_IF_ERROR(require_span_field(call, attribute, meta, context));
    return spanned_subdiagnostic_call(call, state, std::move(binding_expr), kind, slug);
  }
  if (type_path_ends_with(context.value_type, {"orvek_span", "Span"})) {
    return spanned_subdiagnostic_call(call, state, std::move(binding_expr), kind, slug);
  }
  if (is_unit_tuple_type(context.value_type)) {
    return plain_subdiagnostic_call(call, state, kind, slug);
  }
  return field_type_error(call, attribute, meta, "`Span` or `()`");
}

bool is_message_attribute(AttributeKind kind) {
  return kind == AttributeKind::Label || kind == AttributeKind::Note ||
         kind == AttributeKind::Help || kind == AttributeKind::Warning;
}

DeriveResult<TokenSeq> bare_field_attribute(MacroCall& call, const DiagnosticGenState& state,
                                            const AttributeNode& attribute, const AttrMeta& meta,
                                            const FieldContext& context, TokenSeq binding_expr) {
  const AttributeKind kind = attribute_kind(attribute);
  if (kind == AttributeKind::SkipArg) return TokenSeq{};
  if (kind == AttributeKind::PrimarySpan) {
    if (state.target == DiagnosticTarget::Lint) {
      return emit_and_fail(
          call, unsupported_attribute(attribute, meta),
          HelpDecoration{"the `primary_span` field attribute is not valid for lint diagnostics"});
    }
    ORVEK_RETURN_IF_ERROR(require_span_field(call, attribute, meta, context));
    static const Template kSetSpan{"#diag.set_span(#value);"};
    return kSetSpan.expand(call.call_site(),
                           {{"diag", state.diag_ident}, {"value", std::move(binding_expr)}});
  }
  if (is_message_attribute(kind)) {
    return message_statement(call, state, attribute, meta, context, std::move(binding_expr),
                             subdiag_slug(call, call.new_ident(message_method_name(kind))));
  }
  if (kind == AttributeKind::Subdiagnostic) {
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
  const AttributeKind kind = attribute_kind(attribute);
  if (const std::optional<SuggestionForm> form = suggestion_form(kind); form && !form->multipart) {
    return suggestion_statement(call, state, attribute, meta, context);
  }
  if (!is_message_attribute(kind)) {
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
  return message_statement(call, state, attribute, meta, context, std::move(binding_expr),
                           slug->path);
}

DeriveResult<TokenSeq> dispatch_field_attribute(MacroCall& call, const DiagnosticGenState& state,
                                                const AttributeNode& attribute,
                                                const FieldContext& context,
                                                TokenSeq binding_expr) {
  // Both callbacks move `binding_expr` out of this function, so the dispatch must run at most one
  // of them, and only once.
  return dispatch_by_meta_form(
      call, attribute,
      [&](const AttrMeta& meta) {
        return bare_field_attribute(call, state, attribute, meta, context, std::move(binding_expr));
      },
      [&](const AttrMeta& meta) {
        return list_field_attribute(call, state, attribute, meta, context, std::move(binding_expr));
      });
}

// The statements of one attribute of the field, wrapped for an `Option` or `Vec` field (except a
// `primary_span` on a `Vec`, which takes the whole list as the span). `name` is the binding's
// identifier and `context` the field's, both made once per field.
TokenSeq field_attribute_statements(MacroCall& call, const DiagnosticGenState& state,
                                    const FieldContext& context, const IdentToken& name, bool moved,
                                    const FieldWrapper& wrapper, const AttributeNode& attribute) {
  static const Template kClone{"#b.clone()"};
  TokenSeq binding_expr;
  bool wrapped = true;
  if (attribute_kind(attribute) == AttributeKind::PrimarySpan &&
      wrapper.kind() == FieldWrapper::Kind::Repeated) {
    binding_expr = kClone.expand(call.call_site(), {{"b", name}});
    wrapped = false;
  } else if (moved) {
    interpolate_ident(binding_expr, name);
  } else {
    binding_expr = deref_binding(call, name);
  }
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

// A field without attributes takes a short way out: its name becomes the argument's name and the
// binding is passed whole, with no unwrapping of an `Option` or `Vec`. Any other field gets the
// statements of its attributes, joined in source order.
TokenSeq field_statements(MacroCall& call, const DiagnosticGenState& state,
                          const FieldBinding& binding) {
  const FieldNode& field = binding_field(binding);
  if (field.attrs.empty()) {
    if (!field.name) return unnamed_argument_placeholder(call, field);
    return set_arg_statement(call, state.diag_ident, *field.name, binding_name(call, binding));
  }
  // Decided once for the field, not per attribute, and by the same test that `field_match_arms`
  // uses to choose the arm. The two must agree, or a value bound by move would be written as `*b`.
  // On a field with both `#[subdiagnostic]` and `#[label]`, the label therefore uses the plain
  // name too.
  const bool moved = field_is_moved(field);
  const FieldWrapper wrapper = FieldWrapper::classify(field.type);
  const FieldContext context = new_field_context(call, binding, wrapper);
  const IdentToken name = binding_name(call, binding);
  TokenSeq out;
  // Each attribute is expanded on its own, so a failing one leaves a placeholder between the
  // statements of its neighbours.
  for (const AttributeNode& attribute : field.attrs) {
    concat_token_streams(
        out, field_attribute_statements(call, state, context, name, moved, wrapper, attribute));
  }
  return out;
}

}  // namespace orvek
