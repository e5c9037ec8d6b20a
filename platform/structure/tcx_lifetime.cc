// The `'tcx` lifetime that the compiler's type-level derives give their implementation.
#include "platform/quote/parse_template.h"
#include "platform/structure/structure.h"

namespace orvek {

void ensure_tcx_lifetime(const MacroCall& call, DeriveShape& shape) {
  // Only declared lifetime parameters count, not lifetimes that field types use.
  for (const GenericParamNode* lifetime : generic_lifetimes(derive_shape_input(shape).generics)) {
    if (lifetime->name.text == "tcx") return;
  }
  static const Template kTcx{"'tcx"};
  add_impl_generic_param(shape, parse_template<GenericParamNode>(kTcx, call.call_site()));
}

}  // namespace orvek
