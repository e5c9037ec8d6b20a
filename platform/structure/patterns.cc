// Match patterns, match arms and constructor expressions over a shape's variants.
#include "platform/quote/quote.h"
#include "platform/structure/structure.h"

namespace orvek {
namespace {

// `Enum :: Variant` or `Struct`, the names with their spans from the item.
void append_variant_head(TokenSeq& out, const VariantShape& variant, SourceSpan call_site) {
  // Only enum variants have a prefix; a struct is named directly.
  if (variant.path_prefix) {
    interpolate_ident(out, *variant.path_prefix);
    append_punct_token(out, "::", call_site);
  }
  interpolate_ident(out, *variant.name);
}

void append_mode_tokens(TokenSeq& out, BindingMode mode, SourceSpan call_site) {
  // The order matters for `ByRefMut`: Rust accepts `ref mut x`, not `mut ref x`.
  switch (mode) {
    case BindingMode::ByMove:
      break;
    case BindingMode::ByMoveMut:
      append_ident_token(out, "mut", call_site);
      break;
    case BindingMode::ByRef:
      append_ident_token(out, "ref", call_site);
      break;
    case BindingMode::ByRefMut:
      append_ident_token(out, "ref", call_site);
      append_ident_token(out, "mut", call_site);
      break;
  }
}

void append_binding(TokenSeq& out, const MacroCall& call, const FieldBinding& binding) {
  append_mode_tokens(out, binding.mode, call.call_site());
  interpolate_ident(out, binding_name(call, binding));
  // The comma follows even the last binding, which Rust allows in patterns and which lets a `..`
  // be added without checking what precedes it.
  append_punct_token(out, ",", call.call_site());
}

// `f : ref __binding_0 , ... ..`
TokenSeq named_bindings(const MacroCall& call, const VariantShape& variant) {
  const SourceSpan call_site = call.call_site();
  TokenSeq inner;
  for (const FieldBinding& binding : variant.bindings) {
    interpolate_ident(inner, *binding.field->name);
    append_punct_token(inner, ":", call_site);
    append_binding(inner, call, binding);
  }
  // Named fields are matched by name, so a gap in the middle needs no filler and a single `..`
  // covers all removed ones. With fields `a`, `b`, `c` and `b` removed, the result is `a : ref
  // __binding_0 , c : ref __binding_2 , ..`.
  if (variant.bindings.size() < variant.field_count) append_punct_token(inner, "..", call_site);
  return inner;
}

// `ref __binding_0 , _ , ref __binding_2 , ..`: a `_` for each position skipped in between.
TokenSeq unnamed_bindings(const MacroCall& call, const VariantShape& variant) {
  const SourceSpan call_site = call.call_site();
  TokenSeq inner;
  // The number of positions already covered, by a binding or a `_`.
  std::uint32_t written = 0;
  for (const FieldBinding& binding : variant.bindings) {
    // Tuple fields are matched by place, so the gaps must be filled. With 4 fields and bindings at
    // 0 and 2, `written` goes to 1, a `_` covers position 1, the second binding moves it to 3, and
    // 3 < 4 ends the pattern with `..`. This relies on bindings in ascending position, which
    // `filter_bindings` preserves.
    for (; written < binding.position; ++written) {
      append_underscore_token(inner, call_site);
      append_punct_token(inner, ",", call_site);
    }
    append_binding(inner, call, binding);
    written = binding.position + 1;
  }
  // Without any binding left, a variant with fields becomes just `( .. )`, and one with no fields
  // becomes `( )`.
  if (written < variant.field_count) append_punct_token(inner, "..", call_site);
  return inner;
}

void append_pattern(TokenSeq& out, const MacroCall& call, const VariantShape& variant) {
  const SourceSpan call_site = call.call_site();
  append_variant_head(out, variant, call_site);
  // A unit variant is its name alone; the other forms keep their delimiters even when no binding
  // remains, so the pattern still fits the kind of variant.
  switch (variant.fields->form) {
    case FieldsForm::Unit:
      break;
    case FieldsForm::Named:
      append_group_token(out, GroupDelimiter::Brace, named_bindings(call, variant), call_site);
      break;
    case FieldsForm::Unnamed:
      append_group_token(out, GroupDelimiter::Parenthesis, unnamed_bindings(call, variant),
                         call_site);
      break;
  }
}

// `#pattern => { #body }`
void append_arm(TokenSeq& out, const MacroCall& call, const VariantShape& variant, TokenSeq body) {
  append_pattern(out, call, variant);
  append_punct_token(out, "=>", call.call_site());
  // The braces also end the arm: Rust needs no comma after a block body, so arms can be appended
  // one after another.
  append_group_token(out, GroupDelimiter::Brace, std::move(body), call.call_site());
}

}  // namespace

TokenSeq variant_match_pattern(const MacroCall& call, const VariantShape& variant) {
  TokenSeq out;
  append_pattern(out, call, variant);
  return out;
}

TokenSeq for_each_variant(const MacroCall& call, const DeriveShape& shape,
                          const std::function<TokenSeq(const VariantShape&)>& body) {
  TokenSeq out;
  // The callback returns the contents of the arm without the outer braces. A shape without
  // variants gives no arms at all.
  for (const VariantShape& variant : shape.variants) append_arm(out, call, variant, body(variant));
  return out;
}

TokenSeq for_each_binding(const MacroCall& call, const DeriveShape& shape,
                          const std::function<TokenSeq(const FieldBinding&)>& statement) {
  TokenSeq out;
  for (const VariantShape& variant : shape.variants) {
    TokenSeq body;
    for (const FieldBinding& binding : variant.bindings) {
      // Each statement gets its own block, so local variables that it declares do not reach the
      // statements of other fields.
      append_group_token(body, GroupDelimiter::Brace, statement(binding), call.call_site());
    }
    // The arm is written even when the variant has no bindings left and the body is empty; leaving
    // it out would make the generated match miss a variant.
    append_arm(out, call, variant, std::move(body));
  }
  return out;
}

TokenSeq construct_variant(const MacroCall& call, const VariantShape& variant,
                           const std::function<TokenSeq(const FieldNode&, std::uint32_t)>& value) {
  const SourceSpan call_site = call.call_site();
  TokenSeq out;
  append_variant_head(out, variant, call_site);
  const FieldsForm form = variant.fields->form;
  if (form == FieldsForm::Unit) return out;
  TokenSeq inner;
  const std::vector<FieldNode>& fields = variant.fields->fields;
  // Walks the variant's fields rather than its bindings, because a constructor must give a value
  // to each field, including those whose bindings were filtered out. For such a field `value`
  // cannot refer to a `__binding_N`, as the pattern does not bind it.
  for (std::uint32_t i = 0; i < fields.size(); ++i) {
    if (form == FieldsForm::Named) {
      interpolate_ident(inner, *fields[i].name);
      append_punct_token(inner, ":", call_site);
    }
    interpolate_token_stream(inner, value(fields[i], i));
    // The trailing comma is valid in both forms, as in `S ( e , )` and `S { f : e , }`.
    append_punct_token(inner, ",", call_site);
  }
  const GroupDelimiter delimiter =
      form == FieldsForm::Named ? GroupDelimiter::Brace : GroupDelimiter::Parenthesis;
  append_group_token(out, delimiter, std::move(inner), call_site);
  return out;
}

}  // namespace orvek
