// Shared by the macro and parser fuzz targets: input lexed into a source map, and the invariants
// every expansion keeps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_check.h"
#include "platform/host/host.h"
#include "platform/host/source_map_call.h"
#include "platform/tokens/dump.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/source_map.h"

namespace orvek::fuzz {

// One fuzz input: its tokens, each with its own span in `map`, and a call site covering it.
struct FuzzInput {
  SourceMap map;
  TokenSeq tokens;
  SourceSpan call_site;
};

// Lexes `text` as the one file of `input`; false when it does not lex.
inline bool lex_input(std::string_view text, FuzzInput& input) {
  const std::uint32_t file = input.map.add_file("", std::string(text));
  LexResult lexed = lex_file(input.map, file);
  if (!lexed.ok()) return false;
  input.tokens = std::move(lexed.tokens);
  input.call_site = input.map.add_span(file, 0, static_cast<std::uint32_t>(text.size()));
  return true;
}

// A macro's input: false for inputs too large or that do not lex.
inline bool lex_fuzz_input(const std::uint8_t* data, std::size_t size, FuzzInput& input) {
  if (size > kMaxMacroInput) return false;
  return lex_input({reinterpret_cast<const char*>(data), size}, input);
}

// The call site or a span of the input.
inline bool from_input(const FuzzInput& input, SourceSpan span) {
  return span == input.call_site || (input.map.knows(span.start) && input.map.knows(span.end));
}

// True when the compiler could hand over `tokens`: every identifier and literal prints as text
// that lexes back to that one token, and every `'` is joint before an identifier (a lifetime).
inline bool leaves_read_back(const TokenSeq& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenNode& token = tokens[i];
    if (const DelimitedGroup* group = token.group()) {
      if (!leaves_read_back(group->tokens())) return false;
    } else if (const PunctToken* punct = token.punct()) {
      if (punct->ch == '\'' && (punct->join != PunctJoin::Joint || i + 1 == tokens.size() ||
                                tokens[i + 1].ident() == nullptr)) {
        return false;
      }
    } else {
      const LexResult lexed = lex_fragment(print_token(token), SourceSpan{});
      if (!lexed.ok() || lexed.tokens.size() != 1 || !same_tokens(lexed.tokens, {token})) {
        return false;
      }
    }
  }
  return true;
}

// Appends `tokens` to `out` with each invisible group replaced by its content, as printing
// leaves them, and raises `depth` to the deepest nesting of the visible groups that remain.
inline void flatten_invisible_groups(const TokenSeq& tokens, TokenSeq& out, std::size_t& depth,
                                     std::size_t level = 0) {
  for (const TokenNode& token : tokens) {
    const DelimitedGroup* group = token.group();
    if (group == nullptr) {
      out.push_back(token);
    } else if (group->delimiter == GroupDelimiter::Invisible) {
      flatten_invisible_groups(group->tokens(), out, depth, level);
    } else {
      TokenSeq inner;
      depth = std::max(depth, level + 1);
      flatten_invisible_groups(group->tokens(), inner, depth, level + 1);
      out.push_back(make_group(group->delimiter, std::make_shared<const TokenSeq>(std::move(inner)),
                               group->open_span, group->close_span));
    }
  }
}

// The output is non-empty, every span satisfies `known`, and it prints as text that lexes back
// to the same tokens, invisible groups aside. Past the lexer's nesting bound the text cannot be
// lexed whole, so there each leaf must read back on its own.
template <class Known>
void check_output_tokens(const TokenSeq& output, const Known& known, InvisibleGroups invisible) {
  require(!output.empty(), "empty output");
  check_spans(output, known, "span from nowhere", invisible);
  TokenSeq visible;
  std::size_t depth = 0;
  flatten_invisible_groups(output, visible, depth);
  if (depth > kMaxLexedGroupDepth) {
    require(leaves_read_back(visible), "printed output does not lex");
    return;
  }
  LexResult relexed = lex_fragment(print_tokens(output), SourceSpan{});
  require(relexed.ok(), "printed output does not lex");
  require(same_printed_tokens(visible, relexed.tokens), "printed output lexes to other tokens");
}

// The output of a macro called on lexed input: spanned within the input.
inline void check_output(const FuzzInput& input, const TokenSeq& output) {
  check_output_tokens(
      output, [&](SourceSpan span) { return from_input(input, span); }, InvisibleGroups::Refused);
}

}  // namespace orvek::fuzz
