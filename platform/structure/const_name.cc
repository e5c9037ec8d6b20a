// The name of the hidden constant that holds a generated implementation.
#include "platform/structure/internal.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/unicode.h"

namespace orvek::detail {
namespace {

// Every character that cannot continue an identifier becomes `_`; no `_` follows another.
std::string identifier_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto underscore = [&out] {
    if (out.empty() || out.back() != '_') out.push_back('_');
  };
  for (std::size_t pos = 0; pos < text.size();) {
    // Paths and names are mostly ASCII: those characters take no decoding.
    const char byte = text[pos];
    if (static_cast<unsigned char>(byte) < 0x80) {
      const bool keeps = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                         (byte >= '0' && byte <= '9');
      if (keeps) {
        out.push_back(byte);
      } else {
        underscore();
      }
      ++pos;
      continue;
    }
    const DecodedChar decoded = decode_utf8(text, pos);
    if (decoded.valid && is_xid_continue(decoded.ch)) {
      out.append(text.substr(pos, decoded.length));
    } else {
      underscore();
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
