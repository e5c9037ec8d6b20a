// The `'tcx` lifetime that six trait derives give their implementation, and the other
// parameters of the serialization derives.
#include "platform/syntax/syntax.h"
#include "src/serialize/codec.h"
#include "src/serialize/serialize.h"

namespace orvek {
namespace {

GenericParamNode generic_param(const MacroCall& call, const Template& param) {
  return parse_generic_param_tokens(param.expand(call.call_site(), {}), call.call_site()).value();
}

}  // namespace

void ensure_tcx_lifetime(const MacroCall& call, DeriveShape& shape) {
  // Only declared lifetime parameters count, not lifetimes that field types use.
  for (const GenericParamNode* lifetime : generic_lifetimes(derive_shape_input(shape).generics)) {
    if (lifetime->name.text == "tcx") return;
  }
  static const Template kTcx{"'tcx"};
  add_impl_generic_param(shape, generic_param(call, kTcx));
}

void detail::prepare_codec_shape(const MacroCall& call, DeriveShape& shape, TcxLifetime tcx,
                                 const Template& param) {
  if (tcx == TcxLifetime::Ensure) ensure_tcx_lifetime(call, shape);
  add_impl_generic_param(shape, generic_param(call, param));
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
}

}  // namespace orvek
