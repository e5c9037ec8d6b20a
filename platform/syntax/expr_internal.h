// Internals shared by the expression, pattern and statement parsers (expr.cc, pat.cc,
// stmt.cc).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/syntax/error.h"
#include "platform/syntax/nodes.h"
#include "platform/syntax/reader.h"
#include "platform/syntax/syntax.h"

namespace orvek::detail {

// Nodes under construction live on the heap, so that a parser frame on the way down a deeply
// nested input holds pointers rather than whole nodes; the public entries unbox the result.
using ExprBox = std::unique_ptr<ExprNode>;
using PatternBox = std::unique_ptr<PatternNode>;

template <class Node>
[[nodiscard]] std::unique_ptr<Node> make_node(typename Node::Kind kind) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  return node;
}

// The restrictions of the place an expression stands in.
struct ExprContext {
  bool no_struct = false;  // `if` / `while` / `match` / `for` heads: `Path {` ends at the path
  bool allow_let = false;  // conditions and their `&&` chains: `let pattern = value`
};

[[nodiscard]] Result<ExprBox> parse_expr_in(TokenReader& reader, ExprContext context);
// A pattern, with top-level `|` alternatives when `alternatives` is true.
[[nodiscard]] Result<PatternBox> parse_pattern_in(TokenReader& reader, bool alternatives);

// The expression of an expression statement or of a match arm's body, its outer attributes
// already read from `start`. A block-like expression (a block, `if`, `match`, a loop, a braced
// macro call) ends at its closing brace unless `.` or `?` follows it.
struct StmtExpr {
  ExprBox expr;
  bool block_like = false;  // needs no `;` (or `,` in a match) after it
};
[[nodiscard]] Result<StmtExpr> parse_stmt_expr(TokenReader& reader, std::uint32_t start,
                                               std::vector<AttributeNode> attrs);

// True when a path starts `n` tokens ahead: an identifier that is not reserved (`self`,
// `Self`, `super` and `crate` are), `::` or `<`.
[[nodiscard]] bool peek_path_start(const TokenReader& reader, std::size_t n = 0);
// `a::b::<T>` or `<T as Trait>::f` as a Path expression.
[[nodiscard]] Result<ExprBox> parse_path_expr(TokenReader& reader);
// A literal, or `-` and a literal, as an expression.
[[nodiscard]] Result<ExprBox> parse_literal_expr(TokenReader& reader);
// `const { ... }` as a Const expression.
[[nodiscard]] Result<ExprBox> parse_const_block_expr(TokenReader& reader);
// True for `const {` ahead.
[[nodiscard]] bool peek_const_block(const TokenReader& reader);

// The range operator `n` tokens ahead (`...`, `..=` or `..`), or ExprOp::None.
[[nodiscard]] ExprOp peek_range_limits(const TokenReader& reader, std::size_t n = 0);
// Consumes the operator `op` (its spelling, one punctuation token per character).
void skip_op(TokenReader& reader, ExprOp op);

// Consumes an integer literal, a tuple index such as the `0` of `S { 0: x }`, into `member`;
// false (nothing consumed) for any other token.
[[nodiscard]] bool take_tuple_index(TokenReader& reader, MemberToken& member);

// Nodes read by `read` (giving a box) and separated by commas to the end of `inner`, appended
// to `out`; true when a comma ends the list.
template <class Node, class Read>
[[nodiscard]] Result<bool> parse_comma_list(TokenReader& inner, std::vector<Node>& out, Read read) {
  bool trailing = false;
  while (!inner.is_empty()) {
    ORVEK_TRY(std::unique_ptr<Node> item, read(inner));
    out.push_back(std::move(*item));
    trailing = false;
    if (inner.is_empty()) break;
    ORVEK_RETURN_IF_ERROR(inner.expect_punct(","));
    trailing = true;
  }
  return trailing;
}

// The braces of a struct literal or a struct pattern: fields separated by commas, each with its
// outer attributes and read in place by `read_field(inner, field)`, and at the end an optional
// `..`, after which `read_rest(inner)` reads what follows it.
template <class Field, class ReadField, class ReadRest>
[[nodiscard]] Status parse_struct_fields(TokenReader& inner, std::vector<Field>& fields, bool& rest,
                                         ReadField read_field, ReadRest read_rest) {
  while (!inner.is_empty()) {
    const std::uint32_t start = inner.position();
    ORVEK_TRY(std::vector<AttributeNode> attrs, parse_outer_attributes(inner));
    if (peek_range_limits(inner) == ExprOp::RangeHalfOpen) {
      skip_op(inner, ExprOp::RangeHalfOpen);
      rest = true;
      return read_rest(inner);
    }
    Field& field = fields.emplace_back();
    field.attrs = std::move(attrs);
    ORVEK_RETURN_IF_ERROR(read_field(inner, field));
    field.tokens = inner.slice_from(start);
    if (inner.is_empty()) break;
    ORVEK_RETURN_IF_ERROR(inner.expect_punct(","));
  }
  return Unit{};
}

}  // namespace orvek::detail
