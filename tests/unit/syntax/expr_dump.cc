/*
 * Turns token ranges and syntax trees into short strings that tests can compare. Expressions,
 * patterns, blocks and statements are written by functions that call each other down the tree,
 * with each compound node in parentheses behind a keyword or operator, so that grouping is
 * visible. Types, paths, attributes and items are not taken apart but printed from their tokens by
 * `compact`. A separate walk, `misplaced_tokens`, checks the token ranges that the nodes carry.
 * Nothing is shared between calls, and the parts a node's kind requires must be present, as they
 * are read unchecked.
 */
#include "tests/unit/syntax/expr_dump.h"

#include <variant>

namespace orvek::testing {
namespace {

// Two such tokens in a row would run together without a space. Keywords are identifiers here;
// punctuation and groups need no separation.
bool is_word(const TokenNode& token) {
  return token.ident() || token.literal();
}

// Spaces appear only between two words: the tokens of `fn f ( x : u8 )` give `fn f(x:u8)`.
// Jointness is not shown, so `& &` and `&&` print alike.
void compact_into(std::string& out, const TokenNode* begin, const TokenNode* end) {
  const TokenNode* previous = nullptr;
  for (const TokenNode* token = begin; token != end; ++token) {
    if (previous && is_word(*previous) && is_word(*token)) out += ' ';
    if (const DelimitedGroup* group = token->group()) {
      // An invisible group has no delimiters of its own in the text, so angle brackets make it
      // visible in the dump.
      const bool invisible = group->delimiter == GroupDelimiter::Invisible;
      out += invisible ? '<' : open_char(group->delimiter);
      const TokenSeq& inner = group->tokens();
      // The nested call starts without a previous token, hence no space after the opening
      // delimiter.
      compact_into(out, inner.data(), inner.data() + inner.size());
      out += invisible ? '>' : close_char(group->delimiter);
    } else if (const IdentToken* ident = token->ident()) {
      out += (ident->raw ? "r#" : "") + ident->text;
    } else if (const PunctToken* punct = token->punct()) {
      out += punct->ch;
    } else {
      // Groups, identifiers and punctuation are ruled out above, so the token must be a literal.
      out += token->literal()->text;
    }
    previous = token;
  }
}

// A member is a name, as in `a.b`, or a number, as in `a.0`. The raw mark of a name is not
// printed.
std::string member_text(const MemberToken& member) {
  if (const IdentToken* ident = std::get_if<IdentToken>(&member)) return ident->text.str();
  return std::get<LiteralToken>(member).text.str();
}

// Every node brings its own leading space, so an empty list adds nothing. `from` skips nodes that
// the caller has already written elsewhere.
std::string children(const std::vector<ExprNode>& nodes, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < nodes.size(); ++i) out += " " + dump_expr(nodes[i]);
  return out;
}

std::string pattern_children(const std::vector<PatternNode>& nodes) {
  std::string out;
  for (const PatternNode& node : nodes) out += " " + dump_pattern(node);
  return out;
}

// A range's two ends, `nil` for a missing one.
template <class Node, class Dump>
std::string range_ends(const std::vector<Node>& ends, bool has_start, Dump dump) {
  // With a single end the list alone cannot tell `a..` from `..a`, so `has_start` decides: ` a
  // nil` or ` nil a`. It is not looked at when both ends or neither are there.
  if (ends.empty()) return " nil nil";
  if (ends.size() == 2) return " " + dump(ends[0]) + " " + dump(ends[1]);
  return has_start ? " " + dump(ends[0]) + " nil" : " nil " + dump(ends[0]);
}

std::string label_prefix(const ExprNode& expr) {
  return expr.label ? "'" + expr.label->name.text + ": " : "";
}

// A final `;` is printed only for expressions and macros, where it distinguishes `x;` from the
// block's value `x`.
std::string dump_stmt(const StmtNode& stmt) {
  switch (stmt.kind) {
    case StmtNode::Kind::Empty:
      return ";";
    case StmtNode::Kind::Item:
      return "(item " + compact(stmt.tokens) + ")";
    case StmtNode::Kind::Let: {
      std::string out;
      // Only here are the statement's own attributes written. For an expression statement
      // `dump_expr` writes those held by the expression.
      for (const AttributeNode& attr : stmt.attrs) out += compact(attr.tokens) + " ";
      // Optional parts are added in source order, so `let x: u8 = 1;` becomes `(let x: u8 = 1)`.
      out += "(let " + dump_pattern(*stmt.pattern);
      if (stmt.type) out += ": " + compact(stmt.type->tokens);
      if (stmt.expr) out += " = " + dump_expr(*stmt.expr);
      if (stmt.else_block) out += " else " + dump_block(*stmt.else_block);
      return out + ")";
    }
    case StmtNode::Kind::Expr:
      return dump_expr(*stmt.expr) + (stmt.semi ? ";" : "");
    case StmtNode::Kind::Macro:
      return "(macro " + dump_expr(*stmt.expr) + ")" + (stmt.semi ? ";" : "");
  }
  return "?";
}

}  // namespace

// The pointers are taken only from a range that has tokens, so an empty slice gives an empty
// string without touching its sequence.
std::string compact(const TokenSlice& tokens) {
  std::string out;
  if (!tokens.empty()) compact_into(out, tokens.begin_ptr(), tokens.end_ptr());
  return out;
}

// Attributes are followed by a space, statements are separated by one: `{ a; b }` gives `{a; b}`.
std::string dump_block(const BlockNode& block) {
  std::string out = "{";
  for (const AttributeNode& attr : block.attrs) out += compact(attr.tokens) + " ";
  for (std::size_t i = 0; i < block.stmts.size(); ++i) {
    out += (i > 0 ? " " : "") + dump_stmt(block.stmts[i]);
  }
  return out + "}";
}

// Writes the operator or keyword first and the operands after it, so precedence can be read off:
// `a + b * c` becomes `(+ a (* b c))`. Attributes are collected separately and put before the
// result, whatever the kind.
std::string dump_expr(const ExprNode& expr) {
  using Kind = ExprNode::Kind;
  std::string attrs;
  for (const AttributeNode& attr : expr.attrs) attrs += compact(attr.tokens) + " ";
  const std::string op(expr_op_spelling(expr.op));
  // Carries its own leading space and is empty without a block, so the kinds below can append it
  // as it is.
  const std::string body = expr.block ? " " + dump_block(*expr.block) : "";
  std::string out;
  switch (expr.kind) {
    case Kind::Literal:
    case Kind::Path:
    case Kind::Macro: {
      // the tokens after the attributes, which are dumped first
      const std::uint32_t begin =
          expr.attrs.empty() ? expr.tokens.begin : expr.attrs.back().tokens.end;
      // Without this cut the attributes would be printed twice, once from `attrs` and once from
      // the node's range, which includes them.
      out = compact(TokenSlice{expr.tokens.seq, begin, expr.tokens.end});
      break;
    }
    case Kind::Underscore:
      out = "_";
      break;
    case Kind::Unary:
    case Kind::Reference:
    case Kind::Binary:
    case Kind::CompoundAssign:
      // The number of operands tells unary from binary: `-a` is `(- a)` and `a - b` is `(- a b)`.
      out = "(" + op + children(expr.children) + ")";
      break;
    case Kind::Assign:
      out = "(=" + children(expr.children) + ")";
      break;
    case Kind::Cast:
      out = "(as " + dump_expr(expr.children[0]) + " " + compact(expr.type->tokens) + ")";
      break;
    case Kind::Range:
      out = "(" + op + range_ends(expr.children, expr.range_has_start, dump_expr) + ")";
      break;
    case Kind::Call:
      out = "(call" + children(expr.children) + ")";
      break;
    case Kind::MethodCall:
      // The first child is the receiver and goes before the method's name, so the arguments start
      // at index 1: `a.f(b)` gives `(method a f b)`.
      out = "(method " + dump_expr(expr.children[0]) + " " + member_text(*expr.member) +
            (expr.turbofish ? compact(expr.turbofish->tokens) : "") + children(expr.children, 1) +
            ")";
      break;
    case Kind::Field:
      out = "(. " + dump_expr(expr.children[0]) + " " + member_text(*expr.member) + ")";
      break;
    case Kind::Index:
      out = "(index" + children(expr.children) + ")";
      break;
    case Kind::Try:
      out = "(?" + children(expr.children) + ")";
      break;
    case Kind::Await:
      out = "(await" + children(expr.children) + ")";
      break;
    case Kind::Paren:
      // Parentheses are kept as a node, so `(a)` and `a` have different dumps.
      out = "(paren" + children(expr.children) + ")";
      break;
    case Kind::Tuple:
      out = "(tuple" + children(expr.children) + ")";
      break;
    case Kind::Array:
      out = "(array" + children(expr.children) + ")";
      break;
    case Kind::Repeat:
      out = "(repeat" + children(expr.children) + ")";
      break;
    case Kind::Group:
      out = "(group" + children(expr.children) + ")";
      break;
    case Kind::Return:
      out = "(return" + children(expr.children) + ")";
      break;
    case Kind::Yield:
      out = "(yield" + children(expr.children) + ")";
      break;
    case Kind::Break:
    case Kind::Continue:
      // The target label is written without the colon that `label_prefix` puts after a label being
      // declared: `break 'a x` gives `(break 'a x)`.
      out = std::string(expr.kind == Kind::Break ? "(break" : "(continue") +
            (expr.label ? " '" + expr.label->name.text : "") + children(expr.children) + ")";
      break;
    case Kind::Let:
      out = "(let " + dump_pattern(expr.patterns[0]) + children(expr.children) + ")";
      break;
    case Kind::Block:
      out = label_prefix(expr) + "(block" + body + ")";
      break;
    case Kind::Unsafe:
      out = "(unsafe" + body + ")";
      break;
    case Kind::Const:
      out = "(const" + body + ")";
      break;
    case Kind::Async:
      out = std::string(expr.move_ ? "(async move" : "(async") + body + ")";
      break;
    case Kind::Loop:
      out = label_prefix(expr) + "(loop" + body + ")";
      break;
    case Kind::While:
      out = label_prefix(expr) + "(while" + children(expr.children) + body + ")";
      break;
    case Kind::ForLoop:
      out = label_prefix(expr) + "(for " + dump_pattern(expr.patterns[0]) +
            children(expr.children) + body + ")";
      break;
    case Kind::If:
      // The first child is the condition. Children after it are written behind the body, the place
      // of an `else` branch.
      out = "(if " + dump_expr(expr.children[0]) + body + children(expr.children, 1) + ")";
      break;
    case Kind::Match: {
      out = "(match " + dump_expr(expr.children[0]);
      for (const MatchArmNode& arm : expr.arms) {
        // Each arm has its own parentheses, with the guard between pattern and arrow: `(x if c =>
        // y)`.
        out += " (" + dump_pattern(arm.pattern) +
               (arm.guard ? " if " + dump_expr(*arm.guard) : "") + " => " + dump_expr(arm.body) +
               ")";
      }
      out += ")";
      break;
    }
    case Kind::Closure: {
      // Brackets enclose the parameters, so a closure without any still shows `[]`. `move |x: u8|
      // x` becomes `(closure move [x:u8] x)`; here `type` is the return type, not that of a
      // parameter.
      out = std::string("(closure") + (expr.async_ ? " async" : "") + (expr.move_ ? " move" : "") +
            " [";
      for (std::size_t i = 0; i < expr.params.size(); ++i) {
        const ClosureParamNode& param = expr.params[i];
        out += (i > 0 ? " " : "") + dump_pattern(param.pattern) +
               (param.type ? ":" + compact(param.type->tokens) : "");
      }
      out += "]" + (expr.type ? " -> " + compact(expr.type->tokens) : "") +
             children(expr.children) + ")";
      break;
    }
    case Kind::Struct: {
      // A shorthand field shows its name alone. `S { a, b: 1, ..c }` gives `(struct S (a) (b 1) ..
      // c)`, the base being the node's child.
      out = "(struct " + compact(expr.path->tokens);
      for (const FieldValueNode& field : expr.fields) {
        out += " (" + member_text(field.member) +
               (field.shorthand ? "" : " " + dump_expr(field.value)) + ")";
      }
      if (expr.rest) out += " .." + children(expr.children);
      out += ")";
      break;
    }
  }
  return attrs + out;
}

// Returns the text of the first part whose tokens lie outside its parent's range or start before
// the previous part ends, or an empty string if there is none. It looks at child expressions, arm
// bodies and field values, depth first.
std::string misplaced_tokens(const ExprNode& expr) {
  std::vector<const ExprNode*> parts;
  for (const ExprNode& child : expr.children) parts.push_back(&child);
  for (const MatchArmNode& arm : expr.arms) parts.push_back(&arm.body);
  for (const FieldValueNode& field : expr.fields) parts.push_back(&field.value);
  std::uint32_t after = expr.tokens.begin;
  for (const ExprNode* part : parts) {
    // Indexes can be compared only within one sequence. The content of a group has a sequence of
    // its own, so such a part skips the range check but is still searched below.
    if (part->tokens.seq == expr.tokens.seq) {
      if (part->tokens.begin < after || part->tokens.end > expr.tokens.end) {
        return compact(part->tokens);
      }
      // Moving the limit on makes siblings follow each other: after a part at 0 to 2, one starting
      // at 1 is reported.
      after = part->tokens.end;
    }
    std::string inner = misplaced_tokens(*part);
    if (!inner.empty()) return inner;
  }
  return "";
}

std::string dump_pattern(const PatternNode& pattern) {
  using Kind = PatternNode::Kind;
  switch (pattern.kind) {
    case Kind::Ident: {
      // The marks are written in source order, `ref`, `mut`, `r#`, then the name. A child is the
      // pattern after `@`, so `ref x @ 1` gives `(@ ref x 1)`.
      std::string name = std::string(pattern.by_ref ? "ref " : "") +
                         (pattern.mutable_ ? "mut " : "") + (pattern.ident->raw ? "r#" : "") +
                         pattern.ident->text;
      return pattern.children.empty() ? name
                                      : "(@ " + name + pattern_children(pattern.children) + ")";
    }
    case Kind::Wild:
      return "_";
    case Kind::Rest:
      return "..";
    case Kind::Literal:
    case Kind::Path:
    case Kind::Macro:
      return compact(pattern.tokens);
    case Kind::Const:
      return "(const " + dump_block(*pattern.expr->block) + ")";
    case Kind::Range:
      // The spelling of the limits is kept, which separates `1..=5`, written `(..= 1 5)`, from a
      // half-open range.
      return "(" + std::string(expr_op_spelling(pattern.range_limits)) +
             range_ends(pattern.children, pattern.range_has_start, dump_pattern) + ")";
    case Kind::Tuple:
      return "(tuple" + pattern_children(pattern.children) + ")";
    case Kind::Slice:
      return "(slice" + pattern_children(pattern.children) + ")";
    case Kind::Paren:
      return "(paren" + pattern_children(pattern.children) + ")";
    case Kind::Group:
      return "(group" + pattern_children(pattern.children) + ")";
    case Kind::Or:
      return "(|" + pattern_children(pattern.children) + ")";
    case Kind::Reference:
      return std::string(pattern.mutable_ ? "(&mut" : "(&") + pattern_children(pattern.children) +
             ")";
    case Kind::TupleStruct:
      // The path is stored as an expression and printed from its tokens: `Some(x)` gives `(Some
      // x)`.
      return "(" + compact(pattern.expr->tokens) + pattern_children(pattern.children) + ")";
    case Kind::Struct: {
      std::string out = "(struct " + compact(pattern.expr->tokens);
      for (const FieldPatternNode& field : pattern.fields) {
        // A shorthand field is written as its pattern alone, since that already holds the name
        // along with any `ref` or `mut`. `S { ref a, b: _, .. }` gives `(struct S ref a (b _)
        // ..)`.
        out += field.shorthand
                   ? " " + dump_pattern(field.pattern)
                   : " (" + member_text(field.member) + " " + dump_pattern(field.pattern) + ")";
      }
      return out + (pattern.rest ? " ..)" : ")");
    }
  }
  return "?";
}

}  // namespace orvek::testing
