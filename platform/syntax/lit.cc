// Literals: reading them from a reader and resolving their values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"
#include "platform/tokens/literal_value.h"

namespace orvek {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Parsed<LiteralNode> parse_literal(TokenReader& reader) {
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

Parsed<StrLiteralNode> parse_str_literal(TokenReader& reader) {
  const TokenNode* token = reader.peek();
  const LiteralToken* literal = token ? token->literal() : nullptr;
  if (!literal || (literal->kind != LiteralKind::Str && literal->kind != LiteralKind::RawStr)) {
    return reader.error("expected string literal");
  }
  const std::uint32_t start = reader.position();
  reader.next();
  return StrLiteralNode{reader.slice_from(start), *literal};
}

std::string string_literal_value(const StrLiteralNode& literal) {
  std::string value;
  if (!literal_string_value(literal.token, value)) value.clear();
  return value;
}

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

bool literal_integer_value(const LiteralToken& token, std::uint64_t& value) {
  if (token.kind != LiteralKind::Integer) return false;
  std::string_view digits = std::string_view(token.text).substr(0, token.suffix_start);
  unsigned base = 10;
  if (digits.size() > 2 && digits[0] == '0') {
    switch (digits[1]) {
      case 'x':
        base = 16;
        break;
      case 'o':
        base = 8;
        break;
      case 'b':
        base = 2;
        break;
      default:
        break;
    }
    if (base != 10) digits.remove_prefix(2);
  }
  std::uint64_t result = 0;
  bool any = false;
  for (char c : digits) {
    if (c == '_') continue;
    const int d = digit_value(c);
    if (d < 0 || static_cast<unsigned>(d) >= base) return false;
    if (result > (UINT64_MAX - static_cast<unsigned>(d)) / base) return false;
    result = result * base + static_cast<unsigned>(d);
    any = true;
  }
  if (!any) return false;
  value = result;
  return true;
}

}  // namespace orvek
