// The display text of token trees.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "platform/tokens/tokens.h"

namespace orvek {

// Renders tokens as text, in order:
// - tokens are separated by one space, except that nothing follows a joint punctuation
//   character (`'a`, `::`, `=>`, `->` stay together) unless a joint `/` is followed by `/` or
//   `*`, which would open a comment;
// - a group is its opening delimiter, a space, its content, a space and its closing delimiter
//   (`( a , b )`), an empty group just its two delimiters (`()`), and an invisible group its
//   content alone;
// - an identifier is its text (`r#` first when raw), a literal its text as written.
// So `f(a, b).0` prints as `f ( a , b ) . 0` and `&'a T` as `& 'a T` (the lexer makes `&` alone
// before a lifetime); lexing the printed text of lexed tokens gives the same tokens again.
// With a `wrap_column`, a separating space becomes a line feed where the token after it would
// end past that column (a line may still be longer: a token is never split).
[[nodiscard]] std::string print_tokens(const TokenSeq& tokens, std::size_t wrap_column = 0);
// Writes the text of `print_tokens` (without wrapping) to `file` a piece at a time, so that a
// large sequence is never held as one text.
void print_tokens_to(const TokenSeq& tokens, std::FILE* file);
[[nodiscard]] std::string print_token(const TokenNode& token);
// Appends the text of `tokens` to `out`, laid out as `print_tokens` does without wrapping.
void append_printed_tokens(std::string& out, std::span<const TokenNode> tokens);

}  // namespace orvek
