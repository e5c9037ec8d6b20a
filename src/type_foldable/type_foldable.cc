// The implementation that `TypeFoldable` generates.
#include "src/type_foldable/type_foldable.h"

#include "platform/quote/quote.h"

namespace orvek {
namespace {

// The fold of field `position`, through the binding of that field.
TokenSeq field_fold_call(const MacroCall& call, const std::vector<FieldBinding>& bindings,
                         std::uint32_t position) {
  // The trailing `?` returns from the generated function at the first field whose fold fails, so
  // later fields are not folded.
  static const Template kFold{
      "::orvek_middle::ty::fold::TypeFoldable::try_fold_with(#b, __folder)?"};
  return kFold.expand(call.call_site(), {{"b", binding_name(call, bindings[position])}});
}

}  // namespace

TokenSeq generate_type_foldable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kTrait{"::orvek_middle::ty::fold::TypeFoldable<'tcx>"};
  static const Template kBody{
      "fn try_fold_with<__F: ::orvek_middle::ty::fold::FallibleTypeFolder<'tcx>>"
      "(self, __folder: &mut __F) -> Result<Self, __F::Error> { Ok(match self { #arms }) }"};
  const SourceSpan call_site = call.call_site();
  // The trait path and the folder bound both name `'tcx`, so the lifetime is settled before
  // anything is built from the shape.
  ensure_tcx_lifetime(call, shape);
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
  // The generated method takes `self` and hands each binding on by value, which needs fields bound
  // by move.
  set_binding_mode(shape, BindingMode::ByMove);
  TokenSeq arms = for_each_variant(call, shape, [&](const VariantShape& variant) {
    return construct_variant(call, variant, [&](const FieldNode&, std::uint32_t position) {
      // `position` selects the binding of the same field that is being built, so a rebuilt field
      // comes from its own old value.
      return field_fold_call(call, variant_bindings(variant), position);
    });
  });
  return wrap_in_impl(call, shape, kTrait.expand(call_site, {}),
                      kBody.expand(call_site, {{"arms", std::move(arms)}}));
}

}  // namespace orvek
