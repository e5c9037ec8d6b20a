// The derive `Lift`, which moves a value into the type context `'__lifted`.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// `Lift<'__lifted>` for the item: every field lifted in order, the same variant rebuilt.
[[nodiscard]] TokenSeq generate_lift_impl(MacroCall& call, DeriveShape shape);

// The item's type in the context `'__lifted`: its `'tcx` argument replaced by `'__lifted` and
// every type argument `T` by `T::Lifted`; other lifetimes and const arguments stay. An item
// without generic parameters is its own lifted type.
[[nodiscard]] TokenSeq lifted_type(const MacroCall& call, const DeriveTargetItem& item,
                                   const GenericParamNode& lifted_lifetime);

}  // namespace orvek
