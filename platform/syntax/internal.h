// Helpers shared by the parsers of this directory; not part of the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/syntax/syntax.h"

namespace orvek::detail {

// "expected one of: a, b, c" at the reader's position.
[[nodiscard]] SyntaxError expected_one_of(const TokenReader& reader,
                                          std::initializer_list<std::string_view> options);
// True for an identifier that can be a name (of a binding, field or item): a raw one, or any
// other but `_` and the reserved words.
[[nodiscard]] bool is_name_ident(const IdentToken& ident);
// True for the words `true` and `false`, not raw.
[[nodiscard]] bool is_bool_word(const IdentToken& ident);
// True when a literal token, `true` or `false` stands `n` places ahead, alone or as the one
// token of an invisible group.
[[nodiscard]] bool peek_literal_or_bool(const TokenReader& reader, std::size_t n = 0);
// `:` that is not the start of `::`.
[[nodiscard]] bool peek_single_colon(const TokenReader& reader, std::size_t n = 0);
// `=` that is not the start of `==` or `=>`.
[[nodiscard]] bool peek_single_eq(const TokenReader& reader, std::size_t n = 0);
// Consumes the keyword `word` if it comes next; whether it did.
bool take_keyword(TokenReader& reader, std::string_view word);
// Fails with "unexpected token" at a token left in `reader`.
[[nodiscard]] Status expect_end(const TokenReader& reader);
// The index just past the `>` that closes the `<` at `n` places ahead, or 0 when the reader
// ends first. Scans tokens without parsing them (`->` closes nothing).
[[nodiscard]] std::size_t skip_angle_brackets(const TokenReader& reader, std::size_t n);

// Reads `item (, item)* ,?` up to a closing `>`, which it consumes: the body of `<...>`.
template <class T>
[[nodiscard]] Status parse_angle_list(TokenReader& reader, std::vector<T>& items,
                                      Result<T> (*item)(TokenReader&)) {
  while (!reader.peek_punct(">")) {
    ORVEK_TRY(T value, item(reader));
    items.push_back(std::move(value));
    if (!reader.peek_punct(",")) break;
    reader.next();
  }
  return reader.expect_punct(">");
}

// True for an identifier that may name a segment of a type or expression path: any
// non-reserved identifier, and `self`, `super`, `crate`, `Self`.
[[nodiscard]] bool is_path_segment_ident(const IdentToken& ident);
// True when the token `n` ahead can start a path of this style without a qualified self.
[[nodiscard]] bool peek_unqualified_path(const TokenReader& reader, PathStyle style,
                                         std::size_t n = 0);
// Reads `segment (:: segment)*` into `path`, after any segments it has.
[[nodiscard]] Status parse_path_segments(TokenReader& reader, PathStyle style, PathNode& path);

// `!` and then a parenthesis, bracket or brace group: after a path, a macro call.
[[nodiscard]] bool peek_macro_bang(const TokenReader& reader);
// The macro call made by `path` (read from `start`) and the `!` and group that follow it,
// which this consumes; the caller has checked that they are there.
[[nodiscard]] MacroCallNode take_macro_call(TokenReader& reader, std::uint32_t start,
                                            PathNode path);

// A type read into `node`, which the caller may have placed where it belongs (saving a move);
// with `allow_plus` false no bare `+` bound list follows it.
[[nodiscard]] Status parse_type_into(TokenReader& reader, bool allow_plus, TypeNode& node);
// Types separated by commas to the end of `inner`, appended to `out`; true when a comma ends
// the list.
[[nodiscard]] Result<bool> parse_type_list(TokenReader& inner, std::vector<TypeNode>& out);

// Zero or more bounds joined by `+` (a trailing `+` allowed); one at most when `allow_plus`
// is false.
[[nodiscard]] Result<std::vector<TypeParamBoundNode>> parse_bounds(TokenReader& reader,
                                                                   bool allow_plus);
// Zero or more lifetimes joined by `+`.
[[nodiscard]] Result<std::vector<LifetimeNode>> parse_lifetime_bounds(TokenReader& reader);
// `for<...>`.
[[nodiscard]] Result<GenericsNode> parse_for_lifetimes(TokenReader& reader);
// True when the reader stands at `for <`.
[[nodiscard]] bool peek_for_lifetimes(const TokenReader& reader, std::size_t n = 0);
// A constant argument: a literal, `-` and a literal, or a block.
[[nodiscard]] bool peek_const_arg(const TokenReader& reader);
[[nodiscard]] Result<ExprNode> parse_const_arg(TokenReader& reader);

// One `#[...]` (or `#![...]`) attribute.
[[nodiscard]] Result<AttributeNode> parse_attribute(TokenReader& reader, AttrStyle style);

}  // namespace orvek::detail
