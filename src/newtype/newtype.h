// `newtype_index`: a 32-bit index type with its constants, conversions and trait
// implementations, from `#[attrs] vis struct Name { options and constants }`.
#pragma once

#include "platform/host/host.h"

namespace orvek {

// The generated code, or the compile-error tokens of the input's first syntax error alone.
// Aborts the call (`abort_macro`) when `DEBUG_FORMAT` or `MAX` is given twice.
[[nodiscard]] TokenSeq expand_newtype_index(MacroCall& call, TokenSeq input);

}  // namespace orvek
