// `orvek_queries`: a declarative list of compiler queries turned into the two exported macros
// `orvek_query_append` and `orvek_query_description`.
#pragma once

#include "platform/host/host.h"

namespace orvek {

// Parses the query list and gives the two macros, or, when the input does not parse, the
// compile-error tokens of its first syntax error alone. Never aborts.
[[nodiscard]] TokenSeq generate_query_macros(MacroCall& call, TokenSeq input);

}  // namespace orvek
