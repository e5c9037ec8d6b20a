// Token trees as compact text for tests and fuzzers, and their comparison without spans.
#pragma once

#include <string>

#include "platform/tokens/tokens.h"

namespace orvek {

// One line naming every token, spans left out: tokens one space apart, except that a joint
// punctuation character is written against the next token; an identifier as written (`r#x`
// when raw); a literal as its kind and text, with `|` before a suffix: `Int(1|u8)`, `Str("a")`,
// `RawStr(r#"a"#)`; a group as its delimiters around its content, `(a , b)`, and an invisible
// group as `«a b»`.
// Example: `'a: loop { x::y(1u8) }` dumps as `'a : loop {x :: y (Int(1|u8))}`.
[[nodiscard]] std::string dump_tokens(const TokenSeq& tokens);

// True when both sequences hold the same tokens, spans aside.
[[nodiscard]] bool same_tokens(const TokenSeq& a, const TokenSeq& b);

// `same_tokens`, except that a punctuation character's jointness counts only before another
// punctuation character of `a`: printed text keeps no other jointness, so this is the equality
// that tokens keep through printing and lexing back.
[[nodiscard]] bool same_printed_tokens(const TokenSeq& a, const TokenSeq& b);

}  // namespace orvek
