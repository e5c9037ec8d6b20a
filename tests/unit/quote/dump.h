// Compact dumps of token sequences for the quote tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/tokens/lexer.h"
#include "platform/tokens/tokens.h"

namespace orvek::testing {

// The span every template token gets in these tests.
inline constexpr SourceSpan kSite{9, 9};

inline SourceSpan at(SpanHandle handle) {
  return {handle, handle};
}

// `text` lexed with every token spanned `at(handle)`.
inline TokenSeq lexed(std::string_view text, SpanHandle handle) {
  return lex_fragment(text, at(handle)).tokens;
}

// Tokens one space apart, a joint punctuation character glued to what follows; a token (or
// group delimiter) whose span is not `kSite` is followed by `@start` or `@start-end`.
std::string dump(const TokenSeq& tokens);

}  // namespace orvek::testing
