// `#[derive(SessionSubdiagnostic)]`: an implementation of `orvek_errors::AddSubdiagnostic` that
// adds the labels, notes, helps, warnings and suggestions that the struct's or each variant's
// attributes declare, with spans, applicabilities and suggestion parts from marked fields and
// every other field as a named argument.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// The whole output of the derive for `shape`. Every misuse is emitted as a diagnostic through
// `call`; a variant that fails gets `{ unreachable!(); }` (or compile-error tokens) as its body
// and the others are still generated.
[[nodiscard]] TokenSeq generate_session_subdiagnostic_impl(MacroCall& call, DeriveShape shape);

}  // namespace orvek
