// The escape rules of quoted literals, shared by the lexer (which checks them) and
// literal_value (which decodes them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek::detail {

// A fault in a literal's body, at bytes [lo, hi) of the body.
struct LiteralProblem {
  std::string message;
  std::uint32_t lo = 0;
  std::uint32_t hi = 0;
};

// Checks `body`, the text between the quotes of a literal of `kind` (a char, byte or string
// kind), and appends every fault to `problems`. When `value` is not null, appends the
// literal's value to it: UTF-8 text for chars, strings and C strings, raw bytes for bytes
// and byte strings. A "\r\n" in the body counts as "\n". Returns true when the body is sound.
bool scan_literal_body(LiteralKind kind, std::string_view body, std::string* value,
                       std::vector<LiteralProblem>* problems);

// `ch` as a message shows it: printable ASCII as it is, anything else escaped (`\n`,
// `\u{1f600}`).
[[nodiscard]] std::string escape_char_for_message(char32_t ch);

}  // namespace orvek::detail
