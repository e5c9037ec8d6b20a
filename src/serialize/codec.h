// What the decoding and encoding derives share.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/quote/quote.h"
#include "platform/structure/structure.h"

namespace orvek::detail {

// `&T`, `&'a T`, `&mut T`, `&'a mut T` as written; a reference inside parentheses, another
// type or an invisible group does not count.
[[nodiscard]] inline bool is_reference_type(const TypeNode& type) {
  return type.kind == TypeNode::Kind::Reference;
}

enum class TcxLifetime : std::uint8_t { Ensure, Leave };

// Adds `'tcx` when asked and missing, then `param` (one generic parameter), and bounds every
// mentioned type parameter by the trait.
void prepare_codec_shape(const MacroCall& call, DeriveShape& shape, TcxLifetime tcx,
                         const Template& param);

}  // namespace orvek::detail
