// Shared by the macro and parser fuzz targets: input lexed into a source map, and the invariants
// every expansion keeps.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The output is non-empty, spanned within the input, and prints as text that lexes back to
// the same tokens.
inline void check_output(const FuzzInput& input, const TokenSeq& output) {
  require(!output.empty(), "empty output");
  check_spans(
      output, [&](SourceSpan span) { return from_input(input, span); }, "span from nowhere");
  LexResult relexed = lex_fragment(print_tokens(output), SourceSpan{});
  require(relexed.ok(), "printed output does not lex");
  require(same_printed_tokens(output, relexed.tokens), "printed output lexes to other tokens");
}

}  // namespace orvek::fuzz
