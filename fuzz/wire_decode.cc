// Decodes arbitrary bytes as a wire buffer of the C interface: decoding ends in trees or an
// error without reading outside the buffer, and trees that decode encode back to exactly the
// same bytes (the encoding is canonical).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/host/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > orvek::fuzz::kMaxInput) return 0;
  const orvek::DecodedTokens decoded = orvek::decode_token_stream({data, size});
  if (!decoded.ok()) return 0;
  const std::vector<std::uint8_t> encoded = orvek::encode_token_stream(decoded.tokens);
  orvek::fuzz::require(encoded.size() == size && std::equal(encoded.begin(), encoded.end(), data),
                       "decoded trees encode to other bytes");
  return 0;
}
