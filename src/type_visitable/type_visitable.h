// The type-visiting derive `TypeVisitable`.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// `TypeVisitable<'tcx>` for the item: every field visited by reference, in order.
[[nodiscard]] TokenSeq generate_type_visitable_impl(MacroCall& call, DeriveShape shape);

}  // namespace orvek
