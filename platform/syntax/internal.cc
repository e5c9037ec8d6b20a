#include "platform/syntax/internal.h"

#include <string>
#include <utility>

namespace orvek::detail {

SyntaxError expected_one_of(const TokenReader& reader,
                            std::initializer_list<std::string_view> options) {
  std::string message = "expected one of: ";
  bool first = true;
  for (std::string_view option : options) {
    if (!first) message += ", ";
    message += option;
    first = false;
  }
  return reader.error(message);
}

bool is_name_ident(const IdentToken& ident) {
  // A raw identifier skips the word check, so `r#fn` is a name and `fn` is not.
  return ident.raw || (ident.text != "_" && !is_reserved_word(ident.text));
}

bool is_bool_word(const IdentToken& ident) {
  return !ident.raw && (ident.text == "true" || ident.text == "false");
}

namespace {

// A literal token, `true` or `false`, as the tokens stand.
bool peek_written_literal(const TokenReader& reader, std::size_t n = 0) {
  const TokenNode* token = reader.peek(n);
  if (!token) return false;
  const IdentToken* ident = token->ident();
  return token->literal() || (ident && is_bool_word(*ident));
}

}  // namespace

bool peek_literal_or_bool(const TokenReader& reader, std::size_t n) {
  if (std::optional<TokenReader> held = reader.peek_invisible(n)) {
    return held->peek(1) == nullptr && peek_written_literal(*held);
  }
  return peek_written_literal(reader, n);
}

bool peek_single_colon(const TokenReader& reader, std::size_t n) {
  return reader.peek_punct(":", n) && !reader.peek_punct("::", n);
}

bool peek_single_eq(const TokenReader& reader, std::size_t n) {
  return reader.peek_punct("=", n) && !reader.peek_punct("==", n) && !reader.peek_punct("=>", n);
}

bool take_keyword(TokenReader& reader, std::string_view word) {
  if (!reader.peek_keyword(word)) return false;
  reader.next();
  return true;
}

Status expect_end(const TokenReader& reader) {
  if (!reader.is_empty()) return SyntaxError("unexpected token", reader.span());
  return Unit{};
}

bool peek_macro_bang(const TokenReader& reader) {
  return reader.peek_punct("!") && !reader.peek_punct("!=") &&
         (reader.peek_group(GroupDelimiter::Parenthesis, 1) ||
          reader.peek_group(GroupDelimiter::Bracket, 1) ||
          reader.peek_group(GroupDelimiter::Brace, 1));
}

MacroCallNode take_macro_call(TokenReader& reader, std::uint32_t start, PathNode path) {
  reader.next();  // `!`
  MacroCallNode call;
  call.path = std::move(path);
  // Both pointers are dereferenced unchecked, which holds only under the caller's check. `start`
  // lies before the path, so the slice below covers path, `!` and group.
  call.group = *reader.next()->group();
  call.tokens = reader.slice_from(start);
  return call;
}

// A found index is at least `n + 1`, so 0 can stand for failure. For `<A<B>>` at 0 the depth goes
// 1, 2, 1, 0 and the result is 6.
std::size_t skip_angle_brackets(const TokenReader& reader, std::size_t n) {
  std::size_t depth = 0;
  for (std::size_t i = n;; ++i) {
    const TokenNode* token = reader.peek(i);
    if (!token) return 0;
    const PunctToken* punct = token->punct();
    if (!punct) continue;
    if (punct->ch == '<') {
      ++depth;
    } else if (punct->ch == '>') {
      // A `>` before any `<` ends the scan here, before the unsigned depth could wrap.
      if (depth == 0) return 0;
      if (--depth == 0) return i + 1;
    } else if (reader.peek_punct("->", i)) {
      // Steps over the `>` of `->`, which would otherwise close the bracket too early in `<fn() ->
      // T>`.
      ++i;
    }
  }
}

}  // namespace orvek::detail
