// The shape of the serialization derives' implementations.
#include "src/serialize/codec.h"
#include "platform/quote/parse_template.h"

namespace orvek {

void detail::prepare_codec_shape(const MacroCall& call, DeriveShape& shape, TcxLifetime tcx,
                                 const Template& param) {
  if (tcx == TcxLifetime::Ensure) ensure_tcx_lifetime(call, shape);
  add_impl_generic_param(shape, parse_template<GenericParamNode>(param, call.call_site()));
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
}

}  // namespace orvek
