// The Rust lexer: source text to token trees, as the compiler hands them to a macro.
#pragma once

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
  TokenSeq tokens;              // complete only when `errors` is empty
  std::vector<LexError> errors;  // in source order

  [[nodiscard]] bool ok() const { return errors.empty(); }
};

// Lexes the whole text of `file` in `map`; every token's span is a new location in the map.
// Doc comments become `#[doc = r"..."]` / `#![doc = r"..."]` attributes, other comments are
// dropped, and a leading shebang line is skipped.
[[nodiscard]] LexResult lex_file(SourceMap& map, std::uint32_t file);

// Lexes `text` as a fragment: the same rules, with every token spanned `span` (no shebang).
// Templates and `append_lexed_text` use it.
[[nodiscard]] LexResult lex_fragment(std::string_view text, SourceSpan span);

}  // namespace orvek
