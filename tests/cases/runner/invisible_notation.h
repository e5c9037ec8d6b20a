// How a case's input writes the invisible groups that a macro expansion hands over: `$( ... )`
// stands for an invisible group holding `...`, as a `macro_rules!` fragment arrives.
#pragma once

#include "platform/tokens/tokens.h"

namespace orvek::cases {

// `tokens` with each `$` that stands alone before a parenthesis group, and that group, made
// one invisible group with the parentheses' content and spans; at every depth.
[[nodiscard]] TokenSeq with_invisible_groups(const TokenSeq& tokens);

}  // namespace orvek::cases
