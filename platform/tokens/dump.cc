/*
 * Walks token trees recursively, either appending their text to one string or comparing two trees
 * in step and stopping at the first difference. The two public comparisons share one walk:
 * same_seq pairs the tokens up by position, and same_node settles one pair and calls same_seq
 * again for a group's content. They differ only in the Jointness value, which is handed down
 * unchanged into nested groups. Spans are not read.
 */
#include "platform/tokens/dump.h"

#include <algorithm>
#include <cstdint>

namespace orvek {
namespace {

std::string_view short_kind_name(LiteralKind kind) {
  switch (kind) {
    case LiteralKind::Integer:
      return "Int";
    case LiteralKind::Float:
      return "Float";
    case LiteralKind::Char:
      return "Char";
    case LiteralKind::Byte:
      return "Byte";
    case LiteralKind::Str:
      return "Str";
    case LiteralKind::RawStr:
      return "RawStr";
    case LiteralKind::ByteStr:
      return "ByteStr";
    case LiteralKind::RawByteStr:
      return "RawByteStr";
    case LiteralKind::CStr:
      return "CStr";
    case LiteralKind::RawCStr:
      return "RawCStr";
  }
  return "Lit";
}

void dump_seq(const TokenSeq& tokens, std::string& out) {
  bool joint = true;  // nothing before the first token
  for (const TokenNode& token : tokens) {
    if (!joint) out += ' ';
    // Cleared before each token is written, so only a joint punctuation character drops the space
    // after itself.
    joint = false;
    if (const auto* group = token.group()) {
      const bool invisible = group->delimiter == GroupDelimiter::Invisible;
      out += invisible ? "«" : std::string(1, open_char(group->delimiter));
      dump_seq(group->tokens(), out);
      out += invisible ? "»" : std::string(1, close_char(group->delimiter));
    } else if (const auto* ident = token.ident()) {
      if (ident->raw) out += "r#";
      out += ident->text;
    } else if (const auto* punct = token.punct()) {
      out += punct->ch;
      joint = punct->join == PunctJoin::Joint;
    } else {
      const LiteralToken& literal = *token.literal();
      out += short_kind_name(literal.kind);
      out += '(';
      const std::string_view text = literal.text;
      // Clamped to the text's length, since substr throws when its start is past the end. For
      // `1u8` with a suffix_start of 1 the parts are `1` and `u8`, giving `Int(1|u8)`.
      const std::size_t suffix = std::min<std::size_t>(literal.suffix_start, text.size());
      out += text.substr(0, suffix);
      if (suffix < text.size()) {
        out += '|';
        out += text.substr(suffix);
      }
      out += ')';
    }
  }
}

enum class Jointness : std::uint8_t { Compared, ComparedBeforePunct };

bool same_seq(const TokenSeq& a, const TokenSeq& b, Jointness jointness);

bool same_node(const TokenNode& a, const TokenNode& b, Jointness jointness, bool join_counts) {
  // Equal indices mean both nodes hold the same alternative, so the lookups on `b` below need no
  // null check of their own.
  if (a.value.index() != b.value.index()) return false;
  if (const auto* group = a.group()) {
    const DelimitedGroup& other = *b.group();
    return group->delimiter == other.delimiter &&
           same_seq(group->tokens(), other.tokens(), jointness);
  }
  if (const auto* ident = a.ident()) {
    return ident->text == b.ident()->text && ident->raw == b.ident()->raw;
  }
  if (const auto* punct = a.punct()) {
    return punct->ch == b.punct()->ch && (!join_counts || punct->join == b.punct()->join);
  }
  const LiteralToken& literal = *a.literal();
  const LiteralToken& other = *b.literal();
  return literal.kind == other.kind && literal.text == other.text &&
         literal.suffix_start == other.suffix_start;
}

bool same_seq(const TokenSeq& a, const TokenSeq& b, Jointness jointness) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // In the looser mode the token after `a[i]` decides. The last token of a group has none, so
    // its jointness is ignored even when a punctuation character follows the group.
    const bool join_counts =
        jointness == Jointness::Compared || (i + 1 < a.size() && a[i + 1].punct() != nullptr);
    if (!same_node(a[i], b[i], jointness, join_counts)) return false;
  }
  return true;
}

}  // namespace

std::string dump_tokens(const TokenSeq& tokens) {
  std::string out;
  dump_seq(tokens, out);
  return out;
}

bool same_tokens(const TokenSeq& a, const TokenSeq& b) {
  return same_seq(a, b, Jointness::Compared);
}

bool same_printed_tokens(const TokenSeq& a, const TokenSeq& b) {
  return same_seq(a, b, Jointness::ComparedBeforePunct);
}

}  // namespace orvek
