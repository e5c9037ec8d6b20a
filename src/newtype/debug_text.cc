#include "src/newtype/debug_text.h"

#include <cstdio>

#include "platform/tokens/unicode.h"

namespace orvek::detail {

std::string debug_string(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar decoded = decode_utf8(text, pos);
    const char32_t ch = decoded.valid ? decoded.ch : U'\uFFFD';
    switch (ch) {
      case U'\\':
        out += "\\\\";
        break;
      case U'"':
        out += "\\\"";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\r':
        out += "\\r";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\0':
        out += "\\0";
        break;
      default:
        if (!is_printable(ch) || is_grapheme_extend(ch)) {
          char escaped[16];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(ch));
          out += escaped;
        } else if (decoded.valid) {
          out.append(text, pos, decoded.length);
        } else {
          append_utf8(out, ch);
        }
    }
    pos += decoded.length;
  }
  out += '"';
  return out;
}

std::string literal_debug_text(const LiteralNode& literal) {
  std::string_view kind = "boolean";
  std::string_view text;
  if (const LiteralToken* token = literal.literal()) {
    kind = literal_kind_name(token->kind);
    text = token->text;
  } else {
    text = std::get<IdentToken>(literal.token).text;
  }
  return "Literal { kind: " + std::string(kind) + ", text: " + debug_string(text) + " }";
}

std::string debug_impl_debug_text(const DebugImplChoice& choice) {
  if (choice.kind == DebugImplChoice::Kind::Custom) return "Custom";
  return "Format(" + debug_string(choice.format) + ")";
}

}  // namespace orvek::detail
