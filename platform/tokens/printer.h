// The display text of token trees.
#pragma once

#include <string>

#include "platform/tokens/tokens.h"

namespace orvek {

// Renders tokens as the compiler's display of a token stream does: tokens separated by one
// space, except after a joint punctuation character (`'a`, `::`, `=>` stay together), groups as
// their delimiters around their content (an invisible group prints its content alone).
[[nodiscard]] std::string print_tokens(const TokenSeq& tokens);
[[nodiscard]] std::string print_token(const TokenNode& token);

}  // namespace orvek
