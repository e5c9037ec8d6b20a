// Literals: reading them from a reader and resolving their values.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/syntax/fragment.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"
#include "platform/tokens/literal_value.h"

namespace orvek {

Result<LiteralNode> parse_literal(TokenReader& reader) {
  if (auto held = detail::parse_held_fragment<LiteralNode>(reader, parse_literal)) return *held;
  const TokenNode* token = reader.peek();
  const std::uint32_t start = reader.position();
  if (token && token->literal()) {
    reader.next();
    return LiteralNode{reader.slice_from(start), *token->literal()};
  }
  if (token && token->ident() && detail::is_bool_word(*token->ident())) {
    reader.next();
    return LiteralNode{reader.slice_from(start), *token->ident()};
  }
  return reader.error("expected literal");
}

Result<StrLiteralNode> parse_str_literal(TokenReader& reader) {
  if (auto held = detail::parse_held_fragment<StrLiteralNode>(reader, parse_str_literal)) {
    return *held;
  }
  const TokenNode* token = reader.peek();
  const LiteralToken* literal = token ? token->literal() : nullptr;
  if (!literal || !is_str_literal_kind(literal->kind)) {
    return reader.error("expected string literal");
  }
  const std::uint32_t start = reader.position();
  reader.next();
  return StrLiteralNode{reader.slice_from(start), *literal};
}

// A failed decoding and an empty literal both give an empty string; call literal_string_value to
// tell them apart.
std::string string_literal_value(const StrLiteralNode& literal) {
  std::string value;
  if (!literal_string_value(literal.token, value)) value.clear();
  return value;
}

// Clearing first means that a false result leaves `value` empty, not holding old text. Kinds
// outside the list are rejected without being decoded.
bool literal_string_value(const LiteralToken& token, std::string& value) {
  value.clear();
  switch (token.kind) {
    case LiteralKind::Str:
    case LiteralKind::RawStr:
    case LiteralKind::ByteStr:
    case LiteralKind::RawByteStr:
    case LiteralKind::CStr:
    case LiteralKind::RawCStr:
      break;
    default:
      return false;
  }
  std::optional<std::string> decoded = literal_value(token);
  if (!decoded) return false;
  value = std::move(*decoded);
  return true;
}

}  // namespace orvek
