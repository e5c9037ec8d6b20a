#include "platform/tokens/tokens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <utility>

namespace orvek {

char open_char(GroupDelimiter delimiter) {
  switch (delimiter) {
    case GroupDelimiter::Parenthesis:
      return '(';
    case GroupDelimiter::Brace:
      return '{';
    case GroupDelimiter::Bracket:
      return '[';
    case GroupDelimiter::Invisible:
      return '\0';
  }
  // Reached only by a value outside the enumerators, which is treated like an invisible group.
  return '\0';
}

char close_char(GroupDelimiter delimiter) {
  switch (delimiter) {
    case GroupDelimiter::Parenthesis:
      return ')';
    case GroupDelimiter::Brace:
      return '}';
    case GroupDelimiter::Bracket:
      return ']';
    case GroupDelimiter::Invisible:
      return '\0';
  }
  return '\0';
}

std::string_view literal_kind_name(LiteralKind kind) {
  switch (kind) {
    case LiteralKind::Integer:
      return "integer";
    case LiteralKind::Float:
      return "float";
    case LiteralKind::Char:
      return "char";
    case LiteralKind::Byte:
      return "byte";
    case LiteralKind::Str:
      return "string";
    case LiteralKind::RawStr:
      return "raw string";
    case LiteralKind::ByteStr:
      return "byte string";
    case LiteralKind::RawByteStr:
      return "raw byte string";
    case LiteralKind::CStr:
      return "C string";
    case LiteralKind::RawCStr:
      return "raw C string";
  }
  return "literal";
}

// A group stores two delimiter spans and joins them on request, while the other kinds have a
// `span` field. The branch is chosen at compile time because neither form compiles for both.
SourceSpan TokenNode::span() const {
  return std::visit(
      [](const auto& token) -> SourceSpan {
        if constexpr (std::is_same_v<std::decay_t<decltype(token)>, DelimitedGroup>) {
          return token.span();
        } else {
          return token.span;
        }
      },
      value);
}

// With both delimiters set to the same span, a group's span() returns exactly `span`. The inner
// tokens cannot be changed here: their sequence is const and may be shared with other copies of
// the group.
void TokenNode::set_span(SourceSpan span) {
  std::visit(
      [span](auto& token) {
        if constexpr (std::is_same_v<std::decay_t<decltype(token)>, DelimitedGroup>) {
          token.open_span = span;
          token.close_span = span;
        } else {
          token.span = span;
        }
      },
      value);
}

TokenNode make_ident(TokenText text, SourceSpan span, bool raw) {
  return TokenNode{IdentToken{std::move(text), raw, span}};
}

TokenNode make_punct(char ch, PunctJoin join, SourceSpan span) {
  return TokenNode{PunctToken{ch, join, span}};
}

// `suffix_start` must not exceed the text's size, or LiteralToken::suffix() throws from substr.
// Equal to the size means no suffix.
TokenNode make_literal(LiteralKind kind, TokenText text, std::uint32_t suffix_start,
                       SourceSpan span) {
  return TokenNode{LiteralToken{std::move(text), kind, suffix_start, span}};
}

TokenNode make_group(GroupDelimiter delimiter, TokenSeq inner, SourceSpan span) {
  return make_group(delimiter, std::make_shared<const TokenSeq>(std::move(inner)), span, span);
}

// `inner` must not be null, since DelimitedGroup::tokens() dereferences it unchecked. An empty
// group needs an empty sequence.
TokenNode make_group(GroupDelimiter delimiter, SharedTokenSeq inner, SourceSpan open_span,
                     SourceSpan close_span) {
  return TokenNode{DelimitedGroup{delimiter, std::move(inner), open_span, close_span}};
}

void append_escaped_char(std::string& out, char32_t ch) {
  switch (ch) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\0':
      out += "\\0";
      return;
    default: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(ch));
      out += buf;
    }
  }
}

TokenNode make_string_literal(std::string_view value, SourceSpan span) {
  std::string text;
  text.reserve(value.size() + 2);
  text += '"';
  // Runs of characters that need no escape are copied whole.
  std::size_t run = 0;
  // `run` is the start of the text not yet copied. For `a"b` the quote at index 1 flushes `a`,
  // sets `run` to 2 and appends its escape; the append after the loop adds `b`, giving `"a\"b"`.
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    // Bytes from 0x80 up count as plain, so multi-byte UTF-8 characters pass through whole and
    // only single ASCII bytes are escaped.
    const bool plain = c >= 0x20 && c != 0x7f && c != '"' && c != '\\';
    if (plain) continue;
    text.append(value.data() + run, i - run);
    run = i + 1;
    append_escaped_char(text, c);
  }
  text.append(value.data() + run, value.size() - run);
  text += '"';
  const auto size = static_cast<std::uint32_t>(text.size());
  return make_literal(LiteralKind::Str, std::move(text), size, span);
}

TokenNode make_integer_literal(std::uint64_t value, std::string_view suffix, SourceSpan span) {
  std::string text = std::to_string(value);
  // Taken before the suffix is appended: 7 with `u32` gives the text `7u32` and offset 1. An empty
  // suffix leaves the offset at the end of the text.
  const auto suffix_start = static_cast<std::uint32_t>(text.size());
  text += suffix;
  return make_literal(LiteralKind::Integer, std::move(text), suffix_start, span);
}

void concat_token_streams(TokenSeq& seq, const TokenSeq& tail) {
  seq.insert(seq.end(), tail.begin(), tail.end());
}

void concat_token_streams(TokenSeq& seq, TokenSeq&& tail) {
  if (seq.empty()) {
    // An empty `seq` takes over the tail's buffer, so no node is moved one by one.
    seq = std::move(tail);
    return;
  }
  seq.insert(seq.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
}

bool is_reserved_word(std::string_view text) {
  // Strict and reserved keywords of the 2021 edition, sorted, so that each letter's are together.
  static constexpr std::array<std::string_view, 51> kWords = {
      "Self",  "abstract", "as",     "async",  "await",  "become",  "box",      "break",
      "const", "continue", "crate",  "do",     "dyn",    "else",    "enum",     "extern",
      "false", "final",    "fn",     "for",    "if",     "impl",    "in",       "let",
      "loop",  "macro",    "match",  "mod",    "move",   "mut",     "override", "priv",
      "pub",   "ref",      "return", "self",   "static", "struct",  "super",    "trait",
      "true",  "try",      "type",   "typeof", "unsafe", "unsized", "use",      "virtual",
      "where", "while",    "yield"};
  static_assert(std::ranges::is_sorted(kWords));
  // The words that start with each lower-case letter, as a range of `kWords`.
  struct Range {
    std::uint8_t begin = 0;
    std::uint8_t end = 0;
  };
  static constexpr std::array<Range, 26> kByLetter = [] {
    std::array<Range, 26> ranges{};
    for (std::size_t i = 1; i < kWords.size(); ++i) {  // kWords[0] is `Self`
      Range& range = ranges[static_cast<std::size_t>(kWords[i][0] - 'a')];
      if (range.end == 0) range.begin = static_cast<std::uint8_t>(i);
      range.end = static_cast<std::uint8_t>(i + 1);
    }
    return ranges;
  }();
  // Most identifiers are not keywords: reject them on length and first letter, then compare
  // with the few words of their letter.
  if (text.size() < 2 || text.size() > 8) return false;
  const char first = text[0];
  if (first == 'S') return text == kWords[0];
  if (first < 'a' || first > 'z') return false;
  const Range range = kByLetter[static_cast<std::size_t>(first - 'a')];
  for (std::size_t i = range.begin; i < range.end; ++i) {
    if (kWords[i] == text) return true;
  }
  return false;
}

}  // namespace orvek
