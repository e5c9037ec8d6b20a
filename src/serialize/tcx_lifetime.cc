// The `'tcx` lifetime that six trait derives give their implementation, and the other
// parameters of the serialization derives.
#include "platform/quote/parse_template.h"
#include "src/serialize/codec.h"
#include "src/serialize/serialize.h"

namespace orvek {
void ensure_tcx_lifetime(const MacroCall& call, DeriveShape& shape) {
  // Only declared lifetime parameters count, not lifetimes that field types use.
  for (const GenericParamNode* lifetime : generic_lifetimes(derive_shape_input(shape).generics)) {
    if (lifetime->name.text == "tcx") return;
  }
  static const Template kTcx{"'tcx"};
  add_impl_generic_param(shape, parse_template<GenericParamNode>(kTcx, call.call_site()));
}

void detail::prepare_codec_shape(const MacroCall& call, DeriveShape& shape, TcxLifetime tcx,
                                 const Template& param) {
  if (tcx == TcxLifetime::Ensure) ensure_tcx_lifetime(call, shape);
  add_impl_generic_param(shape, parse_template<GenericParamNode>(param, call.call_site()));
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
}

}  // namespace orvek
