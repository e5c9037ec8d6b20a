// Token streams as the flat byte buffers that cross the C interface (format: abi.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek {

// The wire buffer of `tokens`, header included. Linear in the size of the tree; never fails.
[[nodiscard]] std::vector<std::uint8_t> encode_token_stream(const TokenSeq& tokens);

// The wire buffer of a macro's output: as `encode_token_stream`, except that runs of trees
// spanned `call_site` that lex back from their printed text as the same trees cross as text.
[[nodiscard]] std::vector<std::uint8_t> encode_output_stream(const TokenSeq& tokens,
                                                             SourceSpan call_site);

struct [[nodiscard]] DecodedTokens {
  TokenSeq tokens;    // complete only when `error` is empty
  std::string error;  // what was wrong and at which byte offset

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// The tokens of a wire buffer, or the first fault found in it. Any byte sequence gives one or
// the other without reading outside `bytes`.
[[nodiscard]] DecodedTokens decode_token_stream(std::span<const std::uint8_t> bytes);

// The tokens of an output buffer (text runs allowed, their tokens lexed and spanned
// `call_site`), or the first fault found in it, as `decode_token_stream`.
[[nodiscard]] DecodedTokens decode_output_stream(std::span<const std::uint8_t> bytes,
                                                 SourceSpan call_site);

}  // namespace orvek
