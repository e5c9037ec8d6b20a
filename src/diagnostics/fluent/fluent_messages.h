// `fluent_messages`: reads the Fluent resources that its input names, reports the ones that
// cannot be opened, read or parsed, and generates the module `fluent_generated` with one
// constant per message and message attribute of the others.
#pragma once

#include "platform/host/host.h"

namespace orvek {

// The whole macro: `name => "path", ...` in, the `fluent_generated` module out, or the
// compile-error tokens of an input that does not match that grammar. Resource problems are
// emitted as diagnostics through `call` (parse errors also as excerpts on its standard error
// stream) and skip the resource.
[[nodiscard]] TokenSeq expand_fluent_messages(MacroCall& call, TokenSeq input);

}  // namespace orvek
