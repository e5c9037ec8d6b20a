// The value that a char, byte or string literal token stands for, escapes decoded.
#pragma once

#include <optional>
#include <string>

#include "platform/tokens/tokens.h"

namespace orvek {

// The value of a char, byte, string, byte string or C string literal (raw or not): UTF-8 text
// for chars, strings and C strings (without the C string's closing NUL), the bytes for bytes
// and byte strings. Nothing for numbers and for a literal whose text is not sound.
[[nodiscard]] std::optional<std::string> literal_value(const LiteralToken& literal);

}  // namespace orvek
