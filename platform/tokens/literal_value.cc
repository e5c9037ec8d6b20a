/*
 * Cuts out the body between a literal's quotes and has the scanner decode it by kind.
 */
#include "platform/tokens/literal_value.h"

#include "platform/tokens/escapes.h"

namespace orvek {

std::optional<std::string> literal_value(const LiteralToken& literal) {
  if (literal.kind == LiteralKind::Integer || literal.kind == LiteralKind::Float) {
    return std::nullopt;
  }
  // The body lies between the first quote and the last one before the suffix.
  const std::string_view text = std::string_view(literal.text).substr(0, literal.suffix_start);
  const char quote =
      literal.kind == LiteralKind::Char || literal.kind == LiteralKind::Byte ? '\'' : '"';
  // Searching from both ends drops prefixes and closing `#`s: `r#"a"#` gives open 2, close 4, body
  // `a`.
  const std::size_t open = text.find(quote);
  const std::size_t close = text.rfind(quote);
  // With a single quote character both searches meet at one position, which is rejected too.
  if (open == std::string_view::npos || close <= open) return std::nullopt;
  std::string value;
  value.reserve(close - open);
  if (!detail::scan_literal_body(literal.kind, text.substr(open + 1, close - open - 1), &value,
                                 nullptr)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace orvek
