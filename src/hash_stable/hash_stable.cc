// The implementations that `HashStable` and `HashStable_Generic` generate.
#include "src/hash_stable/hash_stable.h"

#include "platform/quote/parse_template.h"
#include "platform/quote/quote.h"

namespace orvek {
namespace {

// The statement that hashes one binding; nothing for an ignored field.
TokenSeq hash_stable_field_stmt(const MacroCall& call, const FieldBinding& binding) {
  // The parentheses matter: without them `&` would apply to the result of the method call and not
  // to the projected member.
  static const Template kProjected{"(&#b.#p).hash_stable(__hcx, __hasher);"};
  static const Template kWhole{"#b.hash_stable(__hcx, __hasher);"};
  const StableHasherOptions options = read_stable_hasher_options(binding_field(binding));
  // Tested before `project`, so a field that asks for both is left out of the hash.
  if (options.ignore) return {};
  const IdentToken name = binding_name(call, binding);
  if (options.project) {
    return kProjected.expand(call.call_site(), {{"b", name}, {"p", *options.project}});
  }
  return kWhole.expand(call.call_site(), {{"b", name}});
}

// Hashes an enum's discriminant, then every field of the matched variant; `body` binds `disc`
// and `arms`.
TokenSeq hash_stable_impl(const MacroCall& call, DeriveShape& shape, const Template& trait_path,
                          const Template& body) {
  // Hashed ahead of the fields so that variants with equal contents differ: without it `A(1)` and
  // `B(1)` would feed the hasher the same input.
  static const Template kDiscriminant{
      "::std::mem::discriminant(self).hash_stable(__hcx, __hasher);"};
  const SourceSpan call_site = call.call_site();
  TokenSeq arms = for_each_binding(call, shape, [&](const FieldBinding& binding) {
    return hash_stable_field_stmt(call, binding);
  });
  TokenSeq discriminant;
  // For other items the sequence stays empty, and `#disc` disappears from the body.
  if (derive_shape_input(shape).kind == ItemKind::Enum) {
    discriminant = kDiscriminant.expand(call_site, {});
  }
  return wrap_in_impl(
      call, shape, trait_path.expand(call_site, {}),
      body.expand(call_site, {{"disc", std::move(discriminant)}, {"arms", std::move(arms)}}));
}

}  // namespace

TokenSeq generate_hash_stable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kTrait{
      "::orvek_data_structures::stable_hasher::HashStable<"
      "::orvek_query_system::ich::StableHashingContext<'__ctx>,>"};
  static const Template kBody{
      "#[inline] fn hash_stable(&self, "
      "__hcx: &mut ::orvek_query_system::ich::StableHashingContext<'__ctx>, "
      "__hasher: &mut ::orvek_data_structures::stable_hasher::StableHasher) "
      "{ #disc match *self { #arms } }"};
  static const Template kContextLifetime{"'__ctx"};
  const SourceSpan call_site = call.call_site();
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
  add_impl_generic_param(shape, parse_template<GenericParamNode>(kContextLifetime, call_site));
  return hash_stable_impl(call, shape, kTrait, kBody);
}

TokenSeq generate_hash_stable_generic_impl(MacroCall& call, DeriveShape shape) {
  static const Template kTrait{"::orvek_data_structures::stable_hasher::HashStable<__CTX>"};
  static const Template kBody{
      "#[inline] fn hash_stable(&self, __hcx: &mut __CTX, "
      "__hasher: &mut ::orvek_data_structures::stable_hasher::StableHasher) "
      "{ #disc match *self { #arms } }"};
  static const Template kContext{"__CTX"};
  static const Template kContextBound{"__CTX: crate::HashStableContext"};
  const SourceSpan call_site = call.call_site();
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
  add_impl_generic_param(shape, parse_template<GenericParamNode>(kContext, call_site));
  add_impl_where_predicate(shape, parse_template<WherePredicateNode>(kContextBound, call_site));
  return hash_stable_impl(call, shape, kTrait, kBody);
}

}  // namespace orvek
