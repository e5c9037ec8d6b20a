// The implementation that `TypeVisitable` generates.
#include "src/type_visitable/type_visitable.h"

#include "platform/quote/quote.h"

namespace orvek {
namespace {

TokenSeq binding_visit_stmt(const MacroCall& call, const FieldBinding& binding) {
  // The `?` makes a visitor's break leave `visit_with` at that field, and the `;` drops the value
  // of a visit that continues.
  static const Template kVisit{
      "::orvek_middle::ty::visit::TypeVisitable::visit_with(#b, __visitor)?;"};
  return kVisit.expand(call.call_site(), {{"b", binding_name(call, binding)}});
}

}  // namespace

TokenSeq generate_type_visitable_impl(MacroCall& call, DeriveShape shape) {
  static const Template kTrait{"::orvek_middle::ty::visit::TypeVisitable<'tcx>"};
  // The match is a statement whose value is dropped. `CONTINUE` is therefore reached when no field
  // broke, which includes a variant that has no fields.
  static const Template kBody{
      "fn visit_with<__V: ::orvek_middle::ty::visit::TypeVisitor<'tcx>>"
      "(&self, __visitor: &mut __V) -> ::std::ops::ControlFlow<__V::BreakTy> "
      "{ match *self { #arms } ::std::ops::ControlFlow::CONTINUE }"};
  const SourceSpan call_site = call.call_site();
  ensure_tcx_lifetime(call, shape);
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
  // No binding mode is set here, unlike in the folding derive, so the bindings keep the mode that
  // `shape` arrives with.
  TokenSeq arms = for_each_binding(
      call, shape, [&](const FieldBinding& binding) { return binding_visit_stmt(call, binding); });
  return wrap_in_impl(call, shape, kTrait.expand(call_site, {}),
                      kBody.expand(call_site, {{"arms", std::move(arms)}}));
}

}  // namespace orvek
