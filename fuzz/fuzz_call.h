// Shared by the macro fuzz targets: input lexed into a source map, and the invariants every
// expansion keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/host.h"
#include "platform/host/source_map_call.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/source_map.h"

namespace orvek::fuzz {

// Inputs past this size only slow the search down.
inline constexpr std::size_t kMaxInputSize = 4096;

// One fuzz input: its tokens, each with its own span in `map`, and a call site covering it.
struct FuzzInput {
  SourceMap map;
  TokenSeq tokens;
  SourceSpan call_site;
};

// False for inputs too large or that do not lex.
inline bool lex_fuzz_input(const std::uint8_t* data, std::size_t size, FuzzInput& input) {
  if (size > kMaxInputSize) return false;
  const std::uint32_t file =
      input.map.add_file("", std::string(reinterpret_cast<const char*>(data), size));
  LexResult lexed = lex_file(input.map, file);
  if (!lexed.ok()) return false;
  input.tokens = std::move(lexed.tokens);
  input.call_site = input.map.add_span(file, 0, static_cast<std::uint32_t>(size));
  return true;
}

inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Every output span is the call site or a span of the input.
inline void check_spans(const FuzzInput& input, const TokenSeq& tokens) {
  const auto known = [&](SourceSpan span) {
    return span == input.call_site || (input.map.knows(span.start) && input.map.knows(span.end));
  };
  for (const TokenNode& token : tokens) {
    if (const DelimitedGroup* group = token.group()) {
      require(known(group->open_span) && known(group->close_span), "group span from nowhere");
      check_spans(input, group->tokens());
    } else {
      require(known(token.span()), "token span from nowhere");
    }
  }
}

// Token trees equal in kind, text and delimiters. A punctuation character's jointness counts
// only before another punctuation character: before anything else it cannot be printed.
inline bool same_tokens(const TokenSeq& a, const TokenSeq& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].value.index() != b[i].value.index()) return false;
    if (const DelimitedGroup* group = a[i].group()) {
      if (group->delimiter != b[i].group()->delimiter ||
          !same_tokens(group->tokens(), b[i].group()->tokens())) {
        return false;
      }
    } else if (const PunctToken* punct = a[i].punct()) {
      const bool next_is_punct = i + 1 < a.size() && a[i + 1].punct();
      if (punct->ch != b[i].punct()->ch || (next_is_punct && punct->join != b[i].punct()->join)) {
        return false;
      }
    } else if (print_token(a[i]) != print_token(b[i])) {
      return false;
    }
  }
  return true;
}

// The output is non-empty, spanned within the input, and prints as text that lexes back to
// the same tokens.
inline void check_output(const FuzzInput& input, const TokenSeq& output) {
  require(!output.empty(), "empty output");
  check_spans(input, output);
  LexResult relexed = lex_fragment(print_tokens(output), SourceSpan{});
  require(relexed.ok(), "printed output does not lex");
  require(same_tokens(output, relexed.tokens), "printed output lexes to other tokens");
}

}  // namespace orvek::fuzz
