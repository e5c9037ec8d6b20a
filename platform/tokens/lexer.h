// The Rust lexer: source text to token trees, as the compiler hands them to a macro.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tokens/source_map.h"
#include "platform/tokens/tokens.h"

namespace orvek {

struct LexError {
  std::string message;
  SourceSpan span;
};

struct LexResult {
  TokenSeq tokens;               // complete only when `errors` is empty
  std::vector<LexError> errors;  // in source order

  [[nodiscard]] bool ok() const { return errors.empty(); }
};

// How text becomes tokens, as the compiler hands them to a procedural macro:
// - Each punctuation character is one `PunctToken`, joint when the next token is punctuation
//   that follows it directly (`::` is `:` joint, `:` alone); a group, a literal, an
//   identifier, a lifetime, a comment or white space after it leaves it alone (`&'a` gives
//   `&` alone).
// - A lifetime or label `'a` (also `'r#a`) is a joint `'` and an identifier; `'a'` is a char.
// - A literal's text is the literal as written, its suffix (an identifier directly after it)
//   included; "\r\n" inside it reads as "\n". `1.` is a float, `1..2` and `1.foo` start with
//   the integer `1`, and `x.0.1` holds the float `0.1`, as the compiler's lexer has it.
// - `/// text`, `/** text */` become `#[doc = r"text"]`, `//! text`, `/*! text */` become
//   `#![doc = r"text"]`, the raw string with as many `#`s as the text needs and every token
//   spanned by the comment; `////`, `/***` and `/**/` are plain comments, which are dropped.
//   Block comments nest.
// - Groups nest at most `kMaxLexedGroupDepth` deep; past that the lexer stops with an error.
// Faults (unterminated literals and comments, bad escapes, stray characters, unbalanced
// delimiters, invalid UTF-8, ...) are reported with the compiler's wording and lexing goes on
// past them; the tokens are then incomplete.

// Deeper nesting is rejected: every consumer of token trees walks groups recursively.
inline constexpr std::size_t kMaxLexedGroupDepth = 256;

// Lexes the whole text of `file` in `map`; every token's span is a new location in the map (a
// group's two delimiters one each). A leading byte order mark and shebang line are skipped.
[[nodiscard]] LexResult lex_file(SourceMap& map, std::uint32_t file);

// Takes runs of complete top-level token trees, in order.
using TopLevelSink = std::function<void(TokenSeq&&)>;

// Lexes `file` as `lex_file` does, but hands the top-level trees to `sink` as soon as each is
// complete and keeps none, so that a host can work through a large file one item at a time.
// Gives the errors; with errors, the trees handed over are incomplete.
[[nodiscard]] std::vector<LexError> lex_file_streaming(SourceMap& map, std::uint32_t file,
                                                       const TopLevelSink& sink);

// Whether `lex_file` would find no fault in `text`; checked keeping one top-level tree at a
// time and adding no location to any map.
[[nodiscard]] bool lexes_cleanly(std::string_view text);

// Lexes `text` as a fragment: the same rules, with every token spanned `span` (no shebang or
// byte order mark is skipped).
// Templates and `append_lexed_text` use it.
[[nodiscard]] LexResult lex_fragment(std::string_view text, SourceSpan span);

}  // namespace orvek
