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

struct [[nodiscard]] DecodedTokens {
  TokenSeq tokens;    // complete only when `error` is empty
  std::string error;  // what was wrong and at which byte offset

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// The tokens of a wire buffer, or the first fault found in it. Any byte sequence gives one or
// the other without reading outside `bytes`.
[[nodiscard]] DecodedTokens decode_token_stream(std::span<const std::uint8_t> bytes);

}  // namespace orvek
