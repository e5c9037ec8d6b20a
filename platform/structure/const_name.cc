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
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar decoded = decode_utf8(text, pos);
    if (decoded.valid && decoded.ch != '_' && is_xid_continue(decoded.ch)) {
      out.append(text.substr(pos, decoded.length));
    } else if (out.empty() || out.back() != '_') {
      out.push_back('_');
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
