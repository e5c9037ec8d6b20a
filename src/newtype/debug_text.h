// Debug texts shown in the abort messages of `newtype_index`.
#pragma once

#include <string>
#include <string_view>

#include "platform/syntax/nodes.h"
#include "src/newtype/newtype_code.h"

namespace orvek::detail {

// `text` between quotation marks, with `\\`, `\"`, `\t`, `\r`, `\n` and `\0` escaped and every
// character that is not printable or that extends a grapheme written `\u{hex}`.
[[nodiscard]] std::string debug_string(std::string_view text);

// The literal's kind and its source text: `Literal { kind: integer, text: "0xFF" }`.
[[nodiscard]] std::string literal_debug_text(const LiteralNode& literal);

// `Custom`, or `Format("...")` with the string in its debug form.
[[nodiscard]] std::string debug_impl_debug_text(const DebugImplChoice& choice);

}  // namespace orvek::detail
