// Field types of the diagnostic derives: trailing-segment matches, `Option` and `Vec` fields,
// and the error for an attribute on a field of the wrong type.
#include <string>
#include <utility>

#include "platform/quote/quote.h"
#include "src/diagnostics/utils.h"

namespace orvek {

bool type_path_ends_with(const TypeNode& written, std::initializer_list<std::string_view> names) {
  const TypeNode& type = type_inside_groups(written);
  if (type.kind != TypeNode::Kind::Path || !type.path) return false;
  const std::vector<PathSegmentNode>& segments = type.path->segments;
  auto segment = segments.rbegin();
  for (auto name = std::rbegin(names); name != std::rend(names) && segment != segments.rend();
       ++name, ++segment) {
    if (segment->ident.text != *name) return false;
  }
  return true;
}

bool is_unit_tuple_type(const TypeNode& written) {
  const TypeNode& type = type_inside_groups(written);
  return type.kind == TypeNode::Kind::Tuple && type.elems.empty();
}

namespace {

// The one type argument of the path's last segment, or null.
std::shared_ptr<const TypeNode> single_type_argument(const TypeNode& type) {
  // Reads `type.path` unchecked, so the caller must first have matched the type as a path, as
  // `classify` does.
  const GenericArgsNode* args = type.path->segments.back().args.get();
  // A bare `Option`, a two-argument `Vec<T, A>` and a lone lifetime argument all give null.
  if (!args || args->kind != GenericArgsNode::Kind::AngleBracketed || args->args.size() != 1 ||
      args->args[0].kind != GenericArgNode::Kind::Type) {
    return nullptr;
  }
  return args->args[0].type;
}

}  // namespace

FieldWrapper FieldWrapper::classify(const TypeNode& written) {
  const TypeNode& type = type_inside_groups(written);
  FieldWrapper wrapper;
  if (type_path_ends_with(type, {"std", "option", "Option"})) {
    wrapper.kind_ = Kind::Optional;
  } else if (type_path_ends_with(type, {"std", "vec", "Vec"})) {
    wrapper.kind_ = Kind::Repeated;
  } else {
    return wrapper;
  }
  wrapper.inner_ = single_type_argument(type);
  if (!wrapper.inner_) wrapper.kind_ = Kind::Plain;
  return wrapper;
}

TokenSeq FieldWrapper::wrap_code(const MacroCall& call, const IdentToken& binding,
                                 TokenSeq code) const {
  // The pattern reuses the binding's name, so inside `#code` the same identifier means the inner
  // value, and the code is written alike for wrapped and plain fields. A binding `b` gives `if let
  // Some(b) = b { ... }`.
  static const Template kOptional{"if let Some(#b) = #b { #code }"};
  static const Template kRepeated{"for #b in #b { #code }"};
  switch (kind_) {
    case Kind::Optional:
      return kOptional.expand(call.call_site(), {{"b", binding}, {"code", std::move(code)}});
    case Kind::Repeated:
      return kRepeated.expand(call.call_site(), {{"b", binding}, {"code", std::move(code)}});
    case Kind::Plain:
      break;
  }
  return code;
}

TokenSeq FieldWrapper::wrap_code(const MacroCall& call, const FieldBinding& binding,
                                 TokenSeq code) const {
  return wrap_code(call, binding_name(call, binding), std::move(code));
}

FieldContext new_field_context(const MacroCall& call, const FieldBinding& binding,
                               const FieldWrapper& wrapper) {
  const FieldNode& field = binding_field(binding);
  const TypeNode* inner = wrapper.inner_type();
  // For an `Option<Span>` field the value type is `Span`, in step with what the binding means
  // inside `wrap_code`; the span is still that of the whole field.
  return FieldContext{binding, inner ? *inner : field.type,
                      syntax_node_span(field, call.call_site())};
}

DeriveFailure field_type_error(MacroCall& call, const AttributeNode& attribute,
                               const AttrMeta& meta, std::string_view type_text) {
  std::string message =
      "the `#[" + attribute_name(attribute) + std::string(meta_form_suffix(meta.form)) +
      "]` attribute can only be applied to fields of type " + std::string(type_text);
  return emit_and_fail(call, error_at(attribute_span(attribute), std::move(message)));
}

DeriveStatus require_field_type(MacroCall& call, const AttributeNode& attribute,
                                const AttrMeta& meta, const FieldContext& context,
                                std::initializer_list<std::string_view> names,
                                std::string_view type_text) {
  if (type_path_ends_with(context.value_type, names)) return Unit{};
  return field_type_error(call, attribute, meta, type_text);
}

DeriveStatus require_applicability_field(MacroCall& call, const AttributeNode& attribute,
                                         const AttrMeta& meta, const FieldContext& context) {
  return require_field_type(call, attribute, meta, context, {"orvek_errors", "Applicability"},
                            "`Applicability`");
}

DeriveStatus require_span_field(MacroCall& call, const AttributeNode& attribute,
                                const AttrMeta& meta, const FieldContext& context) {
  // `Span` is tested on its own first because `require_field_type` emits an error on a mismatch,
  // so only the last alternative may go through it.
  if (type_path_ends_with(context.value_type, {"orvek_span", "Span"})) return Unit{};
  return require_field_type(call, attribute, meta, context, {"orvek_errors", "MultiSpan"},
                            "`Span` or `MultiSpan`");
}

TokenSeq set_arg_statement(const MacroCall& call, const IdentToken& diag, const IdentToken& name,
                           const IdentToken& binding) {
  // The argument's key is the text of `name`, which is passed separately and need not equal the
  // binding's identifier.
  static const Template kSetArg{"#diag.set_arg(stringify!(#name), #binding);"};
  return kSetArg.expand(call.call_site(), {{"diag", diag}, {"name", name}, {"binding", binding}});
}

}  // namespace orvek
