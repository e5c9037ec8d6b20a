// Token trees as a macro sees them: the entry header of platform/tokens.
//
// A `TokenSeq` is an ordered vector of `TokenNode`s. A group's inner sequence is shared and
// immutable, so copying a node or a whole sequence copies no nested tokens; identifier and
// literal texts (token_text.h) are shared likewise once they are too long to be held inline.
//
// Beside it: lexer.h (Rust source text to tokens), printer.h (tokens to their display text),
// source_map.h (what a span's handles stand for), unicode.h (identifier and printability
// properties, UTF-8), literal_value.h (the value a literal stands for) and dump.h (compact
// dumps for tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/tokens/token_text.h"

namespace orvek {

// A location handle issued and resolved by the host (a file byte range for the command-line
// host, a compiler span object for the bridge). The system only copies handles.
using SpanHandle = std::uint32_t;

// A source span: a pair of location handles. A token has start == end; joining spans a and b
// gives (a.start, b.end).
struct SourceSpan {
  SpanHandle start = 0;
  SpanHandle end = 0;

  friend bool operator==(SourceSpan, SourceSpan) = default;
};
static_assert(sizeof(SourceSpan) == 8);

// The span from the first location of `first` to the last location of `last`.
[[nodiscard]] constexpr SourceSpan join_spans(SourceSpan first, SourceSpan last) {
  return {first.start, last.end};
}

enum class GroupDelimiter : std::uint8_t { Parenthesis, Brace, Bracket, Invisible };

// The opening and closing characters of a delimiter; '\0' for an invisible group.
[[nodiscard]] char open_char(GroupDelimiter delimiter);
[[nodiscard]] char close_char(GroupDelimiter delimiter);

enum class PunctJoin : std::uint8_t { Alone, Joint };

enum class LiteralKind : std::uint8_t {
  Integer,     // 42, 0x2A_u8
  Float,       // 1.5, 2e10f64
  Char,        // 'a'
  Byte,        // b'a'
  Str,         // "text"
  RawStr,      // r#"text"#
  ByteStr,     // b"bytes"
  RawByteStr,  // br#"bytes"#
  CStr,        // c"text"
  RawCStr,     // cr#"text"#
};

// A short lower-case name of the kind, such as "integer" or "raw string".
[[nodiscard]] std::string_view literal_kind_name(LiteralKind kind);
// A plain or raw string literal: the kinds whose value is text that attributes and macros read.
[[nodiscard]] constexpr bool is_str_literal_kind(LiteralKind kind) {
  return kind == LiteralKind::Str || kind == LiteralKind::RawStr;
}

struct TokenNode;
using TokenSeq = std::vector<TokenNode>;
using SharedTokenSeq = std::shared_ptr<const TokenSeq>;

struct IdentToken {
  TokenText text;    // without the `r#` of a raw identifier
  bool raw = false;  // written `r#text`
  SourceSpan span;
};

struct PunctToken {
  char ch = 0;  // one ASCII punctuation character
  PunctJoin join = PunctJoin::Alone;
  SourceSpan span;
};

// The text comes first, so that the kind shares padding with the suffix offset.
struct LiteralToken {
  TokenText text;  // the whole literal as written, prefix, quotes and suffix included
  LiteralKind kind = LiteralKind::Integer;
  std::uint32_t suffix_start = 0;  // offset in `text` where the suffix begins (text.size() if none)
  SourceSpan span;

  [[nodiscard]] std::string_view suffix() const { return text.view().substr(suffix_start); }
};

struct DelimitedGroup {
  GroupDelimiter delimiter = GroupDelimiter::Parenthesis;
  SharedTokenSeq stream;  // never null
  SourceSpan open_span;   // the opening delimiter (the whole group for a made group)
  SourceSpan close_span;  // the closing delimiter (the whole group for a made group)

  // The whole group, from its opening to its closing delimiter.
  [[nodiscard]] SourceSpan span() const { return join_spans(open_span, close_span); }
  [[nodiscard]] const TokenSeq& tokens() const { return *stream; }
};

// One token tree.
struct TokenNode {
  std::variant<DelimitedGroup, IdentToken, PunctToken, LiteralToken> value;

  [[nodiscard]] const DelimitedGroup* group() const { return std::get_if<DelimitedGroup>(&value); }
  [[nodiscard]] const IdentToken* ident() const { return std::get_if<IdentToken>(&value); }
  [[nodiscard]] const PunctToken* punct() const { return std::get_if<PunctToken>(&value); }
  [[nodiscard]] const LiteralToken* literal() const { return std::get_if<LiteralToken>(&value); }

  // The token's span; a group's from its opening to its closing delimiter.
  [[nodiscard]] SourceSpan span() const;
  // Gives the token, or every delimiter of a group (not its content), the span `span`.
  void set_span(SourceSpan span);
};
static_assert(sizeof(TokenNode) <= 48, "tokens are copied in bulk: keep them small");

// Constructors for the four kinds of token tree.
[[nodiscard]] TokenNode make_ident(TokenText text, SourceSpan span, bool raw = false);
[[nodiscard]] TokenNode make_punct(char ch, PunctJoin join, SourceSpan span);
[[nodiscard]] TokenNode make_literal(LiteralKind kind, TokenText text, std::uint32_t suffix_start,
                                     SourceSpan span);
[[nodiscard]] TokenNode make_group(GroupDelimiter delimiter, TokenSeq inner, SourceSpan span);
[[nodiscard]] TokenNode make_group(GroupDelimiter delimiter, SharedTokenSeq inner,
                                   SourceSpan open_span, SourceSpan close_span);

// A string literal whose value is `value`, escaped as the compiler escapes a made string
// literal (quotes, backslashes and control characters; other characters as they are).
[[nodiscard]] TokenNode make_string_literal(std::string_view value, SourceSpan span);
// Appends the escape that a string literal writes for `ch`: `\\`, `\"`, `\t`, `\r`, `\n`, `\0`,
// or `\u{hex}` for any other character.
void append_escaped_char(std::string& out, char32_t ch);
// An integer literal with an optional suffix, such as `7u32`.
[[nodiscard]] TokenNode make_integer_literal(std::uint64_t value, std::string_view suffix,
                                             SourceSpan span);

// Appends `tail` to `seq`; a `tail` passed as a temporary is moved rather than copied.
void concat_token_streams(TokenSeq& seq, const TokenSeq& tail);
void concat_token_streams(TokenSeq& seq, TokenSeq&& tail);

// True for the identifiers that the language reserves (strict and reserved keywords, `_` not
// included); raw identifiers are never reserved.
[[nodiscard]] bool is_reserved_word(std::string_view text);

}  // namespace orvek
