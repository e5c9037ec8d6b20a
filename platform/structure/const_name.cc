// The name of the hidden constant that holds a generated implementation.
#include "platform/structure/detail.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/unicode.h"

namespace orvek::detail {
namespace {

bool is_ascii_ident_char(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         ch == '_';
}

// Every character that cannot continue an identifier becomes `_`; no `_` follows another.
std::string identifier_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto push_underscore = [&out] {
    if (out.empty() || out.back() != '_') out.push_back('_');
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const char ch = text[pos];
    if (static_cast<unsigned char>(ch) < 0x80) {
      if (ch == '_' || !is_ascii_ident_char(ch)) {
        push_underscore();
      } else {
        out.push_back(ch);
      }
      ++pos;
      continue;
    }
    const DecodedChar decoded = decode_utf8(text, pos);
    if (decoded.valid && is_xid_continue(decoded.ch)) {
      out.append(text.substr(pos, decoded.length));
    } else {
      push_underscore();
    }
    pos += decoded.length;
  }
  return out;
}

}  // namespace

std::string hidden_const_text(const TokenSeq& trait_bound, const IdentToken& item) {
  std::string text = "_DERIVE_";
  text += print_tokens(trait_bound);
  text += "_FOR_";
  if (item.raw) text += "r#";
  text += item.text;
  return identifier_text(text);
}

}  // namespace orvek::detail
