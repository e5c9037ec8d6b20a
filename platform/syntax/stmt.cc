// Blocks and their statements: `let`, items (kept as tokens), expression statements, macro
// statements and empty statements.
#include <memory>
#include <string_view>
#include <utility>

#include "platform/syntax/expr_internal.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/nesting.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

using Kind = StmtNode::Kind;

// Reads a brace group into a list of statements, looking ahead to choose the form of each one.
// `parse_block` opens the group and calls `parse_stmt` until the content is used up; that function
// reads outer attributes first, then goes to `let_rest`, `skip_item` or the expression parser.
// Items are only stepped over, so what remains of them is their attributes and tokens. The keyword
// tests look ahead without consuming, which lets the chosen branch start at the statement's own
// first token.
bool peek_word(const TokenReader& reader, std::size_t n,
               std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (reader.peek_keyword(word, n)) return true;
  }
  return false;
}

bool peek_name(const TokenReader& reader, std::size_t n) {
  const TokenNode* token = reader.peek(n);
  const IdentToken* ident = token ? token->ident() : nullptr;
  return ident && detail::is_name_ident(*ident);
}

// Whether an item starts here (after its outer attributes), by its visibility, qualifiers
// and keyword.
bool peek_item(const TokenReader& reader) {
  if (reader.peek_keyword("pub")) return true;
  if (peek_word(
          reader, 0,
          {"fn", "struct", "enum", "use", "impl", "mod", "trait", "type", "extern", "macro"})) {
    return true;
  }
  if (reader.peek_keyword("macro_rules") && reader.peek_punct("!", 1) && peek_name(reader, 2)) {
    return true;
  }
  // `union` can also be an ordinary name, so `union = 1;` must stay an expression; only a
  // following name makes it an item.
  if (reader.peek_keyword("union")) return peek_name(reader, 1);
  if (reader.peek_keyword("auto")) return reader.peek_keyword("trait", 1);
  if (reader.peek_keyword("static")) return reader.peek_keyword("mut", 1) || peek_name(reader, 1);
  // `const { ... }` is a block expression, so `const` alone does not settle it; a name, `_` or a
  // function qualifier must follow.
  if (reader.peek_keyword("const")) {
    return reader.peek_keyword("_", 1) || peek_name(reader, 1) ||
           peek_word(reader, 1, {"fn", "unsafe", "async", "extern"});
  }
  // `unsafe { ... }` falls through to the expression parser for the same reason, as does `async {
  // ... }` below.
  if (reader.peek_keyword("unsafe")) {
    return peek_word(reader, 1, {"fn", "impl", "trait", "extern", "mod", "auto"});
  }
  if (reader.peek_keyword("async")) return peek_word(reader, 1, {"fn", "unsafe"});
  if (reader.peek_keyword("default") || reader.peek_keyword("safe")) {
    return peek_word(reader, 1, {"fn", "impl", "unsafe", "const", "type", "async", "static"});
  }
  return false;
}

// Consumes an item without reading its parts: up to its `;` or its body group. A brace group
// ends the item only outside generic arguments (`-> Foo<{ N }> { ... }`) and before any `=`
// of a constant, static or type alias (`const X: S = S { };`); `use` and `extern crate` end
// only at `;`.
Status skip_item(TokenReader& reader) {
  std::size_t keyword = 0;
  if (reader.peek_keyword("pub"))
    keyword = reader.peek_group(GroupDelimiter::Parenthesis, 1) ? 2 : 1;
  const bool semicolon_only =
      reader.peek_keyword("use", keyword) ||
      (reader.peek_keyword("extern", keyword) && reader.peek_keyword("crate", keyword + 1));
  int angle_depth = 0;
  bool after_eq = false;
  while (const TokenNode* token = reader.next()) {
    if (const DelimitedGroup* group = token->group()) {
      if (group->delimiter == GroupDelimiter::Brace && angle_depth == 0 && !after_eq &&
          !semicolon_only) {
        return Unit{};
      }
      continue;
    }
    const PunctToken* punct = token->punct();
    if (!punct) continue;
    if ((punct->ch == '-' || punct->ch == '=') && punct->join == PunctJoin::Joint &&
        reader.peek_punct(">")) {
      reader.next();  // `->` or `=>`: no angle bracket
      continue;
    }
    if (punct->ch == ';') return Unit{};
    if (after_eq) continue;
    if (punct->ch == '<') {
      ++angle_depth;
    } else if (punct->ch == '>' && angle_depth > 0) {
      --angle_depth;
    } else if (punct->ch == '=' && angle_depth == 0) {
      after_eq = true;
    }
  }
  return reader.error("expected `;`");
}

// `let pattern: Type = init else { ... };`, after `let`.
Status let_rest(TokenReader& reader, StmtNode& stmt) {
  ORVEK_TRY(detail::PatternBox pattern, detail::parse_pattern_in(reader, true));
  stmt.pattern = std::move(*pattern);
  if (detail::peek_single_colon(reader)) {
    reader.next();
    ORVEK_TRY(TypeNode type, parse_type(reader));
    stmt.type = std::make_shared<const TypeNode>(std::move(type));
  }
  if (reader.peek_punct("=") && !reader.peek_punct("==")) {
    reader.next();
    ORVEK_TRY(detail::ExprBox init, detail::parse_expr_in(reader, {}));
    stmt.expr = std::move(*init);
    if (detail::take_keyword(reader, "else")) {
      detail::NestingGuard guard;
      if (guard.too_deep()) return guard.error(reader);
      ORVEK_TRY(BlockNode else_block, parse_block(reader));
      stmt.else_block = std::move(else_block);
    }
  }
  return reader.expect_punct(";");
}

// One statement into `stmt`, which the block holds already.
Status parse_stmt(TokenReader& reader, StmtNode& stmt) {
  const std::uint32_t start = reader.position();
  if (reader.peek_punct(";")) {
    reader.next();
    stmt.tokens = reader.slice_from(start);
    return Unit{};
  }
  ORVEK_TRY(std::vector<AttributeNode> attrs, parse_outer_attributes(reader));
  if (detail::take_keyword(reader, "let")) {
    stmt.kind = Kind::Let;
    stmt.attrs = std::move(attrs);
    ORVEK_RETURN_IF_ERROR(let_rest(reader, stmt));
  } else if (peek_item(reader)) {
    stmt.kind = Kind::Item;
    stmt.attrs = std::move(attrs);
    ORVEK_RETURN_IF_ERROR(skip_item(reader));
  } else {
    ORVEK_TRY(detail::StmtExpr expr, detail::parse_stmt_expr(reader, start, std::move(attrs)));
    stmt.kind = expr.expr->kind == ExprNode::Kind::Macro ? Kind::Macro : Kind::Expr;
    stmt.expr = std::move(*expr.expr);
    stmt.semi = reader.peek_punct(";");
    if (stmt.semi) {
      reader.next();
    } else if (!expr.block_like && !reader.is_empty()) {
      return reader.error("expected `;`");
    }
  }
  stmt.tokens = reader.slice_from(start);
  return Unit{};
}

}  // namespace

Result<BlockNode> parse_block(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  BlockNode block;
  const DelimitedGroup* group = nullptr;
  ORVEK_TRY(TokenReader inner, reader.parse_group(GroupDelimiter::Brace, &group));
  block.group = *group;
  block.tokens = reader.slice_from(start);
  ORVEK_TRY(block.attrs, parse_inner_attributes(inner));
  while (!inner.is_empty()) {
    ORVEK_RETURN_IF_ERROR(parse_stmt(inner, block.stmts.emplace_back()));
  }
  return block;
}

}  // namespace orvek
