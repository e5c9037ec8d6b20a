// The decoding derives: one body, three decoder types.
#include <string>

#include "platform/quote/quote.h"
#include "src/serialize/codec.h"
#include "src/serialize/serialize.h"

namespace orvek {
namespace {

// `path(__decoder)`, the parentheses at the field's name (or, for a tuple field, its type).
TokenSeq field_decode_call(const MacroCall& call, const FieldNode& field) {
  // The trait depends on the field's type as written: `&'tcx T` decodes through `RefDecodable`,
  // anything else through `Decodable`.
  static const Template kRefDecode{"::orvek_middle::ty::codec::RefDecodable::decode"};
  static const Template kDecode{"::orvek_serialize::Decodable::decode"};
  static const Template kArgument{"__decoder"};
  const SourceSpan call_site = call.call_site();
  const SourceSpan span = field.name ? field.name->span : syntax_node_span(field.type, call_site);
  TokenSeq out =
      (detail::is_reference_type(field.type) ? kRefDecode : kDecode).expand(call_site, {});
  // The parentheses are appended apart from the template because `expand` gives its tokens the
  // call site, while these must carry the field's span.
  append_group_token_spanned(out, GroupDelimiter::Parenthesis, kArgument.expand(call_site, {}),
                             span, span);
  return out;
}

// Each field's value becomes a decode call. Rust evaluates the fields of a constructor in the
// order written, so that order decides how the data is read and has to match the order in which
// the encoder writes the fields.
TokenSeq construct_decoded(const MacroCall& call, const VariantShape& variant) {
  return construct_variant(call, variant, [&](const FieldNode& field, std::uint32_t) {
    return field_decode_call(call, field);
  });
}

// A struct or one-variant enum is built directly; any other enum reads its variant's position.
TokenSeq decoding_impl(const MacroCall& call, const DeriveShape& shape, const TokenSeq& decoder) {
  static const Template kArm{"#i => { #construct }"};
  static const Template kMatch{
      "match ::orvek_serialize::Decoder::read_usize(__decoder) { #arms _ => panic!(#msg), }"};
  static const Template kTrait{"::orvek_serialize::Decodable<#D>"};
  static const Template kBody{"fn decode(__decoder: &mut #D) -> Self { #inner }"};
  const SourceSpan call_site = call.call_site();
  const std::vector<VariantShape>& variants = derive_shape_variants(shape);
  TokenSeq inner;
  if (variants.size() == 1) {
    inner = construct_decoded(call, variants.front());
  } else {
    TokenSeq arms;
    for (std::size_t i = 0; i < variants.size(); ++i) {
      kArm.expand_into(
          arms, call_site,
          {{"i", QuoteValue::usize(i)}, {"construct", construct_decoded(call, variants[i])}});
    }
    const std::string message = "invalid enum variant tag while decoding `" +
                                derive_shape_input(shape).name.text + "`, expected 0.." +
                                std::to_string(variants.size());
    inner =
        kMatch.expand(call_site, {{"arms", std::move(arms)}, {"msg", QuoteValue::str(message)}});
  }
  return wrap_in_impl(call, shape, kTrait.expand(call_site, {{"D", decoder}}),
                      kBody.expand(call_site, {{"D", decoder}, {"inner", std::move(inner)}}));
}

// The codec type parameter of the derives that add one.
const Template kGenericDecoder{"__D"};
// The lifetime of the metadata context.
const Template kContextLifetime{"'__a"};

}  // namespace

using detail::prepare_codec_shape;
using detail::TcxLifetime;

// The parameter declared here and `kGenericDecoder` must both spell `__D`, as one declares the
// name and the other uses it. The shape has to be prepared before the impl is built from it.
TokenSeq generate_decodable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kParam{"__D: ::orvek_serialize::Decoder"};
  prepare_codec_shape(call, shape, TcxLifetime::Leave, kParam);
  return decoding_impl(call, shape, kGenericDecoder.expand(call.call_site(), {}));
}

// The bound on `__D` mentions `'tcx`, so that lifetime must be declared on the impl, hence
// `Ensure`.
TokenSeq generate_ty_decodable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kParam{
      "__D: ::orvek_type_ir::codec::TyDecoder<I = ::orvek_middle::ty::TyCtxt<'tcx>>"};
  prepare_codec_shape(call, shape, TcxLifetime::Ensure, kParam);
  return decoding_impl(call, shape, kGenericDecoder.expand(call.call_site(), {}));
}

// The decoder is a concrete type here, so the added parameter is the lifetime `'__a` that the type
// needs, not a type parameter.
TokenSeq generate_metadata_decodable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kDecoder{"DecodeContext<'__a, 'tcx>"};
  prepare_codec_shape(call, shape, TcxLifetime::Ensure, kContextLifetime);
  return decoding_impl(call, shape, kDecoder.expand(call.call_site(), {}));
}

}  // namespace orvek
