// `symbols`: the table of pre-interned keywords and symbols, numbered in input order and
// followed by the ten decimal digits.
#pragma once

#include "platform/host/host.h"

namespace orvek {

// The constants, the two counts and the interner's constructor, followed by one compile error
// per failed check (a syntax error, a duplicated string, a misordered symbol name) in the
// order found. After a syntax error the code is generated from empty lists. Never fails.
[[nodiscard]] TokenSeq expand_symbols(MacroCall& call, TokenSeq input);

}  // namespace orvek
