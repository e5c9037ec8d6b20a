// The type-folding derive `TypeFoldable`.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// `TypeFoldable<'tcx>` for the item: every field folded in order, the same variant rebuilt.
[[nodiscard]] TokenSeq generate_type_foldable_impl(MacroCall& call, DeriveShape shape);

}  // namespace orvek
