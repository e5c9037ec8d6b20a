/*
 * Renders literals and `Debug` choices as text for messages, sending the strings in them through
 * one escaping function so that a quotation mark inside cannot look like the end of the string.
 */
#include "src/newtype/debug_text.h"

#include "platform/tokens/unicode.h"

namespace orvek::detail {

std::string debug_string(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar decoded = decode_utf8(text, pos);
    // Input that does not decode is shown as U+FFFD, and the last branch below writes that
    // character's own encoding instead of copying the source bytes.
    const char32_t ch = decoded.valid ? decoded.ch : U'\uFFFD';
    // Control characters are not printable, so `\t`, `\r`, `\n` and `\0` are among these.
    if (ch == U'\\' || ch == U'"' || !is_printable(ch) || is_grapheme_extend(ch)) {
      append_escaped_char(out, ch);
    } else if (decoded.valid) {
      out.append(text, pos, decoded.length);
    } else {
      append_utf8(out, ch);
    }
    pos += decoded.length;
  }
  out += '"';
  return out;
}

std::string literal_debug_text(const LiteralNode& literal) {
  std::string_view kind = "boolean";
  std::string_view text;
  // Without a literal token the node holds an identifier, which keeps the default kind `boolean`.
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
