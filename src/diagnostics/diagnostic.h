// The derives `SessionDiagnostic` and `LintDiagnostic`, which turn a struct into a compiler
// diagnostic built from its `#[diag(...)]`, `#[note]`, `#[help]`, `#[warning]` attributes and its
// fields.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// `orvek_session::SessionDiagnostic` for the struct: `into_diagnostic` creates the diagnostic
// through the handler and returns it. Misuse is emitted as diagnostics and leaves placeholders;
// without a slug the whole output is `{ unreachable!(); }`.
[[nodiscard]] TokenSeq generate_session_diagnostic_impl(MacroCall& call, DeriveShape shape);

// `orvek_errors::DecorateLint` for the struct: `decorate_lint` builds the diagnostic from the
// lint builder and emits it. Reports as `generate_session_diagnostic_impl` does.
[[nodiscard]] TokenSeq generate_lint_diagnostic_impl(MacroCall& call, DeriveShape shape);

}  // namespace orvek
