// The encoding derives: one body, three encoder types.
#include "platform/quote/quote.h"
#include "src/serialize/codec.h"
#include "src/serialize/serialize.h"

namespace orvek {
namespace {

// A reference field is bound by move (the reference is copied), any other by reference.
BindingMode encode_binding_mode(const FieldBinding& binding) {
  return detail::is_reference_type(binding_field(binding).type) ? BindingMode::ByMove
                                                                : BindingMode::ByRef;
}

// The statements that encode every binding of `variant`, in field order.
TokenSeq variant_encode_stmts(const MacroCall& call, const TokenSeq& encoder,
                              const VariantShape& variant) {
  static const Template kEncode{"::orvek_serialize::Encodable::<#E>::encode(#b, __encoder,);"};
  TokenSeq out;
  for (const FieldBinding& binding : variant_bindings(variant)) {
    kEncode.expand_into(out, call.call_site(),
                        {{"E", encoder}, {"b", binding_name(call, binding)}});
  }
  return out;
}

// Hands the encoder the variant's position, `counter`, which then moves on.
TokenSeq variant_encode_arm(const MacroCall& call, const TokenSeq& encoder, std::uint64_t& counter,
                            const VariantShape& variant) {
  static const Template kFieldless{
      "::orvek_serialize::Encoder::emit_fieldless_enum_variant::<#i>(__encoder,)"};
  static const Template kWithFields{
      "::orvek_serialize::Encoder::emit_enum_variant(__encoder, #i, |__encoder| { #stmts })"};
  const SourceSpan call_site = call.call_site();
  const QuoteValue index = QuoteValue::usize(counter++);
  if (variant_bindings(variant).empty()) return kFieldless.expand(call_site, {{"i", index}});
  return kWithFields.expand(
      call_site, {{"i", index}, {"stmts", variant_encode_stmts(call, encoder, variant)}});
}

// A struct or one-variant enum writes its fields alone; any other enum its variant's position.
TokenSeq encoding_impl(const MacroCall& call, DeriveShape& shape, const TokenSeq& encoder,
                       bool allow_unreachable) {
  static const Template kLints{"#![allow(unreachable_code)]"};
  static const Template kTrait{"::orvek_serialize::Encodable<#E>"};
  static const Template kBody{
      "fn encode(&self, __encoder: &mut #E,) { #lints match *self { #arms } }"};
  const SourceSpan call_site = call.call_site();
  set_binding_mode(shape, encode_binding_mode);
  TokenSeq arms;
  if (derive_shape_variants(shape).size() == 1) {
    arms = for_each_variant(call, shape, [&](const VariantShape& variant) {
      return variant_encode_stmts(call, encoder, variant);
    });
  } else {
    std::uint64_t counter = 0;
    arms = for_each_variant(call, shape, [&](const VariantShape& variant) {
      return variant_encode_arm(call, encoder, counter, variant);
    });
  }
  TokenSeq lints = allow_unreachable ? kLints.expand(call_site, {}) : TokenSeq{};
  return wrap_in_impl(
      call, shape, kTrait.expand(call_site, {{"E", encoder}}),
      kBody.expand(call_site,
                   {{"E", encoder}, {"lints", std::move(lints)}, {"arms", std::move(arms)}}));
}

// The codec type parameter of the derives that add one.
const Template kGenericEncoder{"__E"};
// The lifetime of the metadata context.
const Template kContextLifetime{"'__a"};

}  // namespace

using detail::prepare_codec_shape;
using detail::TcxLifetime;

TokenSeq generate_encodable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kParam{"__E: ::orvek_serialize::Encoder"};
  prepare_codec_shape(call, shape, TcxLifetime::Leave, kParam);
  return encoding_impl(call, shape, kGenericEncoder.expand(call.call_site(), {}), false);
}

TokenSeq generate_ty_encodable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kParam{
      "__E: ::orvek_type_ir::codec::TyEncoder<I = ::orvek_middle::ty::TyCtxt<'tcx>>"};
  prepare_codec_shape(call, shape, TcxLifetime::Ensure, kParam);
  return encoding_impl(call, shape, kGenericEncoder.expand(call.call_site(), {}), false);
}

TokenSeq generate_metadata_encodable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kEncoder{"EncodeContext<'__a, 'tcx>"};
  prepare_codec_shape(call, shape, TcxLifetime::Ensure, kContextLifetime);
  return encoding_impl(call, shape, kEncoder.expand(call.call_site(), {}), true);
}

}  // namespace orvek
