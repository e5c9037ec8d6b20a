// Lexing through a source map, with the faults as compact text, for the token tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/tokens/dump.h"
#include "platform/tokens/lexer.h"

namespace orvek::testing {

struct Lexed {
  std::string tokens;  // dump_tokens of the result
  std::string errors;  // "message @lo-hi", joined by "; "
};

inline Lexed lex_text(std::string_view text) {
  SourceMap map;
  const std::uint32_t file = map.add_file("test.rs", std::string(text));
  const LexResult result = lex_file(map, file);
  Lexed lexed{dump_tokens(result.tokens), ""};
  for (const LexError& error : result.errors) {
    const SourceLocation where = map.resolve(error.span);
    if (!lexed.errors.empty()) lexed.errors += "; ";
    lexed.errors +=
        error.message + " @" + std::to_string(where.lo) + "-" + std::to_string(where.hi);
  }
  return lexed;
}

}  // namespace orvek::testing
