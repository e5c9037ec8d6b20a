// Expressions: a precedence climber over prefix operators, postfix chains and binary operators,
// with the block-like forms, closures, struct literals and the rest of the primary forms.
#include <memory>
#include <string_view>
#include <utility>

#include "platform/syntax/expr_internal.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/nesting.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

using Kind = ExprNode::Kind;

// Binding strength of binary operators, weakest first.
enum class Prec : std::uint8_t {
  // The levels run from 0 to 11 without gaps, because `stronger` and `weaker` step by one and
  // `assoc_rest` compares levels by order. Assignment reads its right operand at its own level
  // again, so `a = b = c` becomes `a = (b = c)`.
  Assign,
  // Ranges do not chain: after one, `assoc_rest` lowers its upper bound to `Assign`, so a further
  // `..` is not taken as an operator on the result.
  Range,
  Or,
  And,
  // Comparisons do not chain either: once `a < b` is built, a following `<` ends the loop and is
  // left for the caller.
  Compare,
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  // Has no row in `kInfixOps`, since `as` is a word and takes a type on its right, not an
  // expression; `assoc_rest` tests for it directly.
  Cast
};

// Gives the lowest level allowed in the right operand of an operator that groups to the left.
// `Cast` must not be passed, as no level lies above it.
Prec stronger(Prec prec) {
  return static_cast<Prec>(static_cast<int>(prec) + 1);
}
// `Assign` must not be passed, as no level lies below it. The calls here pass `Range`, giving
// `Assign`, and `Compare`, giving `And`.
Prec weaker(Prec prec) {
  return static_cast<Prec>(static_cast<int>(prec) - 1);
}

struct InfixOp {
  ExprOp op;  // None for `=`
  Kind kind;
  Prec prec;
};

// Operators in binary position, each before any operator that is a prefix of its spelling.
constexpr InfixOp kInfixOps[] = {
    {ExprOp::ShlAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::ShrAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::RangeDots, Kind::Range, Prec::Range},
    {ExprOp::RangeClosed, Kind::Range, Prec::Range},
    {ExprOp::RangeHalfOpen, Kind::Range, Prec::Range},
    {ExprOp::Or, Kind::Binary, Prec::Or},
    {ExprOp::And, Kind::Binary, Prec::And},
    {ExprOp::Eq, Kind::Binary, Prec::Compare},
    {ExprOp::Ne, Kind::Binary, Prec::Compare},
    {ExprOp::Le, Kind::Binary, Prec::Compare},
    {ExprOp::Ge, Kind::Binary, Prec::Compare},
    {ExprOp::Shl, Kind::Binary, Prec::Shift},
    {ExprOp::Shr, Kind::Binary, Prec::Shift},
    {ExprOp::MulAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::DivAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::RemAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::AddAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::SubAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::BitAndAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::BitXorAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::BitOrAssign, Kind::CompoundAssign, Prec::Assign},
    {ExprOp::None, Kind::Assign, Prec::Assign},
    {ExprOp::Lt, Kind::Binary, Prec::Compare},
    {ExprOp::Gt, Kind::Binary, Prec::Compare},
    {ExprOp::Mul, Kind::Binary, Prec::Product},
    {ExprOp::Div, Kind::Binary, Prec::Product},
    {ExprOp::Rem, Kind::Binary, Prec::Product},
    {ExprOp::Add, Kind::Binary, Prec::Sum},
    {ExprOp::Sub, Kind::Binary, Prec::Sum},
    {ExprOp::BitAnd, Kind::Binary, Prec::BitAnd},
    {ExprOp::BitXor, Kind::Binary, Prec::BitXor},
    {ExprOp::BitOr, Kind::Binary, Prec::BitOr},
};

// The `=` row carries `ExprOp::None`, whose spelling is empty, so its text is supplied here.
// `peek_infix` reads the first character and relies on the view not being empty.
std::string_view infix_spelling(const InfixOp& op) {
  return op.kind == Kind::Assign ? std::string_view("=") : expr_op_spelling(op.op);
}

// Looks without consuming. The result points into the static table, so it stays valid while
// `assoc_rest` goes on reading.
const InfixOp* peek_infix(const TokenReader& reader) {
  const TokenNode* token = reader.peek();
  const PunctToken* punct = token ? token->punct() : nullptr;
  // `=>` ends the guard of a match arm. Without this test `x if a => b` would match the `=` row,
  // and `->` would match the `-` row.
  if (!punct || reader.peek_punct("=>") || reader.peek_punct("->")) return nullptr;
  for (const InfixOp& op : kInfixOps) {
    const std::string_view spelling = infix_spelling(op);
    // Comparing the first character rejects a row before the reader is asked. The first hit wins,
    // so `<<=` is found as `ShlAssign` before the rows for `<<` and `<` are reached.
    if (spelling[0] == punct->ch && reader.peek_punct(spelling)) return &op;
  }
  return nullptr;
}

using detail::ExprBox;
using detail::PatternBox;

ExprBox make_expr(Kind kind) {
  return detail::make_node<ExprNode>(kind);
}

// `node` with the tokens read since `start`.
ExprBox finish(const TokenReader& reader, std::uint32_t start, ExprBox node) {
  // The slice ends at the reader's position, so call this once the node's last token is consumed
  // and before anything after it is read.
  node->tokens = reader.slice_from(start);
  return node;
}

// Puts a parent around an expression that turned out to be the operand of a later token. `start`
// must be where `child` began, or the parent's tokens would not cover it.
ExprBox wrap(const TokenReader& reader, std::uint32_t start, Kind kind, ExprBox child) {
  ExprBox node = make_expr(kind);
  node->children.push_back(std::move(*child));
  return finish(reader, start, std::move(node));
}

// The keywords that begin an expression, with the kind of expression each begins (`move`
// a closure, `true` and `false` a literal).
struct KeywordForm {
  std::string_view word;
  Kind kind;
};
// `self`, `Self`, `super` and `crate` are absent because they are read as paths. `_` is present
// because it is matched as an identifier token.
constexpr KeywordForm kKeywordForms[] = {
    {"true", Kind::Literal}, {"false", Kind::Literal}, {"if", Kind::If},
    {"match", Kind::Match},  {"while", Kind::While},   {"loop", Kind::Loop},
    {"for", Kind::ForLoop},  {"unsafe", Kind::Unsafe}, {"const", Kind::Const},
    {"async", Kind::Async},  {"move", Kind::Closure},  {"return", Kind::Return},
    {"yield", Kind::Yield},  {"break", Kind::Break},   {"continue", Kind::Continue},
    {"let", Kind::Let},      {"_", Kind::Underscore},
};

std::optional<Kind> keyword_form(const IdentToken& ident) {
  // A raw identifier such as `r#match` is an ordinary name and goes on to be read as a path.
  if (ident.raw) return std::nullopt;
  for (const KeywordForm& form : kKeywordForms) {
    if (ident.text == form.word) return form.kind;
  }
  return std::nullopt;
}

// Whether the next token can begin an expression: optional operands (`return`, `break`,
// range ends) are read only then.
bool can_begin_expr(const TokenReader& reader, detail::ExprContext context) {
  const TokenNode* token = reader.peek();
  if (!token) return false;
  if (const DelimitedGroup* group = token->group()) {
    // Where struct literals are barred, a brace belongs to the surrounding construct: in `for i in
    // 0.. { }` the braces are the loop's body, not the end of the range.
    return group->delimiter != GroupDelimiter::Brace || !context.no_struct;
  }
  if (token->literal()) return true;
  if (const IdentToken* ident = token->ident()) {
    return keyword_form(*ident) || detail::peek_path_start(reader);
  }
  // Groups, literals and identifiers have returned by now, so the token is punctuation and
  // `punct()` can be dereferenced.
  const char ch = token->punct()->ch;
  // Among these, `|` opens a closure, `<` a qualified path, `#` an attribute and `'` a label,
  // while the rest are prefix operators or the start of a range or a path.
  switch (ch) {
    case '-':
    case '!':
    case '*':
    case '&':
    case '|':
    case '<':
    case '#':
      return true;
    case '.':
      return reader.peek_punct("..");
    case ':':
      return reader.peek_punct("::");
    case '\'':
      return reader.peek_lifetime();
    default:
      return false;
  }
}

// The prefix operator `-`, `!`, `*` or `&` that comes next (`&` as ExprOp::Ref, whatever
// qualifiers follow it), or ExprOp::None.
ExprOp peek_prefix_op(const TokenReader& reader) {
  // One character is matched at a time, so `&&x` gives `Ref` here twice: `unary` takes the first
  // `&`, recurses, and builds two nested Reference nodes.
  return reader.peek_punct("-")   ? ExprOp::Neg
         : reader.peek_punct("!") ? ExprOp::Not
         : reader.peek_punct("*") ? ExprOp::Deref
         : reader.peek_punct("&") ? ExprOp::Ref
                                  : ExprOp::None;
}

// A single `.` (not `..`).
bool peek_dot(const TokenReader& reader) {
  // The start of `a..b` also matches a lone `.`, so without the second test `postfix` would look
  // for a member name where a range begins.
  return reader.peek_punct(".") && !reader.peek_punct("..");
}

// Tells `parse_stmt_expr` whether the expression can end at its closing brace. A macro counts only
// when called with braces: `m! { }` does, `m!()` does not.
bool is_block_like(const ExprNode& node) {
  switch (node.kind) {
    case Kind::Block:
    case Kind::Unsafe:
    case Kind::Async:
    case Kind::Const:
    case Kind::If:
    case Kind::Match:
    case Kind::While:
    case Kind::Loop:
    case Kind::ForLoop:
      return true;
    case Kind::Macro:
      return node.macro->group.delimiter == GroupDelimiter::Brace;
    default:
      return false;
  }
}

// The inner field expressions of `x.0.1`, where the lexer gave `0.1` as one float literal.
// They need tokens that the input does not have (`x.0`), so this keeps one side sequence per
// postfix chain: the chain's tokens with every such float split into `0`, `.`, `1`. Each
// input token is copied at most once, and the inner nodes take slices of this sequence.
class TupleIndexSplit {
 public:
  // Tokens for `base.left`, the float at `float_pos` of `reader`'s sequence; the chain began
  // at `start`.
  TokenSlice inner(const TokenReader& reader, std::uint32_t start, std::uint32_t float_pos,
                   const TokenNode& left, const TokenNode& right) {
    // The copy is made only when a chain holds its first such float, so ordinary chains cost
    // nothing.
    if (!seq_) {
      seq_ = std::make_shared<TokenSeq>();
      copied_ = start;
    }
    const TokenSeq& input = *reader.sequence();
    // For `x.0.1.2.3` the input is `x`, `.`, `0.1`, `.`, `2.3`. The first call copies `x .`, adds
    // `0`, returns tokens 0 to 3 (end excluded) and then adds `. 1`. The second copies the next
    // `.`, adds `2`, returns 0 to 7 and then adds `. 3`.
    seq_->insert(seq_->end(), input.begin() + copied_, input.begin() + float_pos);
    seq_->push_back(left);
    // Taken before the dot and `right` are appended, so the returned slice stops just after
    // `left`.
    const auto end = static_cast<std::uint32_t>(seq_->size());
    seq_->push_back(make_punct('.', PunctJoin::Alone, left.span()));
    seq_->push_back(right);
    // Steps over the float itself, whose three parts now stand in the copy.
    copied_ = float_pos + 1;
    return TokenSlice{seq_, 0, end};
  }

 private:
  // Appended to while the chain is read; the slices handed out index into it, and nothing
  // holds a pointer into it until the chain is done.
  std::shared_ptr<TokenSeq> seq_;
  // Index, in the reader's sequence and not in `seq_`, of the first token not copied yet.
  std::uint32_t copied_ = 0;
};

// `A.B` with both parts decimal digits: the two integer tokens, else false.
bool split_tuple_index(const LiteralToken& literal, TokenNode& left, TokenNode& right) {
  // A suffix, as in `0.1f32`, starts before the end of the text, and such a literal cannot be two
  // indices.
  if (literal.kind != LiteralKind::Float || literal.suffix_start != literal.text.size()) {
    return false;
  }
  const std::string_view text = literal.text;
  const std::size_t dot = text.find('.');
  // Turns away `1e5`, which has no dot, and `1.`, which has nothing after it.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Exponents and underscores fail here, so `0.1e3` and `1_0.2` are not split.
    if (i != dot && (text[i] < '0' || text[i] > '9')) return false;
  }
  const std::string left_text(text.substr(0, dot));
  const std::string right_text(text.substr(dot + 1));
  // Both halves keep the span of the whole float, the only source position there is for them.
  left = make_literal(LiteralKind::Integer, left_text, static_cast<std::uint32_t>(left_text.size()),
                      literal.span);
  right = make_literal(LiteralKind::Integer, right_text,
                       static_cast<std::uint32_t>(right_text.size()), literal.span);
  return true;
}

class ExprParser {
 public:
  explicit ExprParser(TokenReader& reader) : r_(reader) {}

  Result<ExprBox> expr(detail::ExprContext context) { return assoc(context, Prec::Assign); }

  // Binary operators as strong as `min` or stronger.
  Result<ExprBox> assoc(detail::ExprContext context, Prec min) {
    const std::uint32_t start = r_.position();
    ORVEK_TRY(std::vector<AttributeNode> attrs, parse_outer_attributes(r_));
    return assoc_after_attrs(context, min, start, std::move(attrs));
  }

  Result<ExprBox> assoc_after_attrs(detail::ExprContext context, Prec min, std::uint32_t start,
                                    std::vector<AttributeNode> attrs) {
    // A prefix range takes no binary operator after it.
    if (detail::peek_range_limits(r_) != ExprOp::None) {
      return prefix_range(context, start, std::move(attrs));
    }
    ORVEK_TRY(ExprBox lhs, unary(context, start, std::move(attrs)));
    return assoc_rest(context, min, start, std::move(lhs));
  }

  // The binary operators after `lhs`, which began at `start`.
  Result<ExprBox> assoc_rest(detail::ExprContext context, Prec min, std::uint32_t start,
                             ExprBox lhs) {
    Prec max = Prec::Cast;  // lowered after a non-associative operator
    for (;;) {
      if (r_.peek_keyword("as")) {
        if (Prec::Cast < min || Prec::Cast > max) break;
        ORVEK_TRY(lhs, cast(start, std::move(lhs)));
        continue;
      }
      const InfixOp* op = peek_infix(r_);
      if (!op || op->prec < min || op->prec > max) break;
      for (std::size_t i = 0; i < infix_spelling(*op).size(); ++i) r_.next();
      ExprBox node = make_expr(op->kind);
      node->op = op->op;
      node->children.reserve(2);
      node->children.push_back(std::move(*lhs));
      const detail::ExprContext rhs_context{context.no_struct,
                                            context.allow_let && op->op == ExprOp::And};
      if (op->kind == Kind::Range) {
        node->range_has_start = true;
        ORVEK_RETURN_IF_ERROR(range_end(context, op->op, *node));
        max = weaker(Prec::Range);
      } else if (op->prec == Prec::Assign) {
        // Assignments group to the right: the one unbounded recursion of this loop.
        detail::NestingGuard guard;
        if (guard.too_deep()) return guard.error(r_);
        ORVEK_TRY(ExprBox rhs, assoc(rhs_context, Prec::Assign));
        node->children.push_back(std::move(*rhs));
      } else {
        ORVEK_TRY(ExprBox rhs, assoc(rhs_context, stronger(op->prec)));
        node->children.push_back(std::move(*rhs));
        if (op->prec == Prec::Compare) max = weaker(Prec::Compare);
      }
      lhs = finish(r_, start, std::move(node));
    }
    return lhs;
  }

  Result<ExprBox> cast(std::uint32_t start, ExprBox operand) {
    r_.next();  // `as`
    ORVEK_TRY(TypeNode type, parse_type_no_bounds(r_));
    ExprBox node = wrap(r_, start, Kind::Cast, std::move(operand));
    node->type = std::make_shared<const TypeNode>(std::move(type));
    return node;
  }

  // `..`, `..=` or `...` at the start, with its end if one follows.
  Result<ExprBox> prefix_range(detail::ExprContext context, std::uint32_t start,
                               std::vector<AttributeNode> attrs) {
    // `.. .. ..` nests without passing through `unary`.
    detail::NestingGuard guard;
    if (guard.too_deep()) return guard.error(r_);
    const ExprOp limits = detail::peek_range_limits(r_);
    detail::skip_op(r_, limits);
    ExprBox node = make_expr(Kind::Range);
    node->op = limits;
    node->attrs = std::move(attrs);
    ORVEK_RETURN_IF_ERROR(range_end(context, limits, *node));
    return finish(r_, start, std::move(node));
  }

  // The end of a range into `node`, if one follows; `..=` and `...` need one.
  Status range_end(detail::ExprContext context, ExprOp limits, ExprNode& node) {
    if (!can_begin_expr(r_, context)) {
      if (limits != ExprOp::RangeHalfOpen) return r_.error("expected expression");
      return Unit{};
    }
    ORVEK_TRY(ExprBox end, assoc({context.no_struct, false}, stronger(Prec::Range)));
    node.children.push_back(std::move(*end));
    return Unit{};
  }

  // Prefix operators, then a primary expression and its postfix chain. Every nested
  // expression is read through here, `prefix_range` or `parse_stmt_expr`, which bound the
  // nesting.
  Result<ExprBox> unary(detail::ExprContext context, std::uint32_t start,
                        std::vector<AttributeNode> attrs) {
    detail::NestingGuard guard;
    if (guard.too_deep()) return guard.error(r_);
    const ExprOp op = peek_prefix_op(r_);
    if (op == ExprOp::None) {
      const std::uint32_t chain_start = r_.position();
      ORVEK_TRY(ExprBox node, primary(context, chain_start));
      ORVEK_TRY(node, postfix(chain_start, std::move(node)));
      return with_attrs(start, std::move(attrs), std::move(node));
    }
    r_.next();
    ExprBox node = make_expr(op == ExprOp::Ref ? Kind::Reference : Kind::Unary);
    node->op = op == ExprOp::Ref ? reference_qualifiers() : op;
    node->attrs = std::move(attrs);
    const std::uint32_t operand_start = r_.position();
    ORVEK_TRY(std::vector<AttributeNode> operand_attrs, parse_outer_attributes(r_));
    ORVEK_TRY(ExprBox operand,
              unary({context.no_struct, false}, operand_start, std::move(operand_attrs)));
    node->children.push_back(std::move(*operand));
    return finish(r_, start, std::move(node));
  }

  // `mut`, `raw const` or `raw mut` after `&`: the operator they make.
  ExprOp reference_qualifiers() {
    if (detail::take_keyword(r_, "mut")) return ExprOp::RefMut;
    // `raw` counts as a qualifier only before `const` or `mut`; otherwise, as in `&raw`, it is
    // left to be read as a variable's name.
    if (r_.peek_keyword("raw") && (r_.peek_keyword("const", 1) || r_.peek_keyword("mut", 1))) {
      const ExprOp op = r_.peek_keyword("const", 1) ? ExprOp::RawConst : ExprOp::RawMut;
      r_.next();
      r_.next();
      return op;
    }
    return ExprOp::Ref;
  }

  // `?`, `.await`, fields, method calls, calls and indexing after `node`, which began at
  // `start`.
  Result<ExprBox> postfix(std::uint32_t start, ExprBox node) {
    TupleIndexSplit split;
    for (;;) {
      if (r_.peek_punct("?")) {
        r_.next();
        node = wrap(r_, start, Kind::Try, std::move(node));
      } else if (peek_dot(r_)) {
        r_.next();
        ORVEK_TRY(node, member(start, std::move(node), split));
      } else if (r_.peek_group(GroupDelimiter::Parenthesis)) {
        ExprBox call = make_expr(Kind::Call);
        call->children.push_back(std::move(*node));
        ORVEK_RETURN_IF_ERROR(arguments(*call));
        node = finish(r_, start, std::move(call));
      } else if (r_.peek_group(GroupDelimiter::Bracket)) {
        ExprBox index = make_expr(Kind::Index);
        index->children.reserve(2);
        index->children.push_back(std::move(*node));
        ORVEK_RETURN_IF_ERROR(bracketed_index(*index));
        node = finish(r_, start, std::move(index));
      } else {
        return node;
      }
    }
  }

  Status bracketed_index(ExprNode& node) {
    ORVEK_TRY(TokenReader inner, r_.parse_group(GroupDelimiter::Bracket));
    ORVEK_TRY(ExprBox index, ExprParser(inner).expr({}));
    node.children.push_back(std::move(*index));
    return detail::expect_end(inner);
  }

  // What follows a `.`: `await`, a field, a tuple index or a method call.
  Result<ExprBox> member(std::uint32_t start, ExprBox base, TupleIndexSplit& split) {
    if (detail::take_keyword(r_, "await")) {
      return wrap(r_, start, Kind::Await, std::move(base));
    }
    const TokenNode* token = r_.peek();
    if (const LiteralToken* literal = token ? token->literal() : nullptr) {
      return tuple_index(start, std::move(base), *literal, split);
    }
    ORVEK_TRY(IdentToken name, r_.parse_ident());
    std::shared_ptr<const GenericArgsNode> turbofish;
    if (r_.peek_punct("::")) {
      ORVEK_TRY(GenericArgsNode args, parse_angle_bracketed_args(r_));
      turbofish = std::make_shared<const GenericArgsNode>(std::move(args));
    }
    if (!turbofish && !r_.peek_group(GroupDelimiter::Parenthesis)) {
      ExprBox field = wrap(r_, start, Kind::Field, std::move(base));
      field->member = std::move(name);
      return field;
    }
    ExprBox call = make_expr(Kind::MethodCall);
    call->children.push_back(std::move(*base));
    call->member = std::move(name);
    call->turbofish = std::move(turbofish);
    ORVEK_RETURN_IF_ERROR(arguments(*call));
    return finish(r_, start, std::move(call));
  }

  // `x.0`, or `x.0.1` where the lexer gave `0.1` as one float.
  Result<ExprBox> tuple_index(std::uint32_t start, ExprBox base, const LiteralToken& literal,
                              TupleIndexSplit& split) {
    if (literal.kind == LiteralKind::Integer) {
      r_.next();
      ExprBox field = wrap(r_, start, Kind::Field, std::move(base));
      field->member = literal;
      return field;
    }
    TokenNode left;
    TokenNode right;
    if (!split_tuple_index(literal, left, right)) return r_.error("expected identifier");
    ExprBox inner = make_expr(Kind::Field);
    inner->children.push_back(std::move(*base));
    inner->member = *left.literal();
    inner->tokens = split.inner(r_, start, r_.position(), left, right);
    r_.next();
    ExprBox outer = wrap(r_, start, Kind::Field, std::move(inner));
    outer->member = *right.literal();
    return outer;
  }

  // `(a, b, ...)` appended to `node.children`.
  Status arguments(ExprNode& node) {
    ORVEK_TRY(TokenReader inner, r_.parse_group(GroupDelimiter::Parenthesis));
    ORVEK_RETURN_IF_ERROR(comma_list(inner, node.children));
    return Unit{};
  }

  // Expressions separated by commas to the end of `inner`; true when a comma ends the list.
  static Result<bool> comma_list(TokenReader& inner, std::vector<ExprNode>& out) {
    return detail::parse_comma_list(inner, out,
                                    [](TokenReader& in) { return ExprParser(in).expr({}); });
  }

  // Everything that is not an operator: literals, paths, groups, blocks and the keyword forms.
  Result<ExprBox> primary(detail::ExprContext context, std::uint32_t start) {
    ORVEK_TRY(ExprBox node, primary_form(context));
    return finish(r_, start, std::move(node));
  }

  // `node` with the outer attributes read from `start` in front (a postfix chain takes them
  // as a whole, `#[a] f()`); its tokens then begin at the first attribute.
  ExprBox with_attrs(std::uint32_t start, std::vector<AttributeNode> attrs, ExprBox node) {
    if (attrs.empty()) return node;
    // The node may have attributes already, such as the inner ones of a `match` body. The outer
    // ones come first in the source, so they are put in front.
    attrs.insert(attrs.end(), std::make_move_iterator(node->attrs.begin()),
                 std::make_move_iterator(node->attrs.end()));
    node->attrs = std::move(attrs);
    return finish(r_, start, std::move(node));
  }

  Result<ExprBox> primary_form(detail::ExprContext context) {
    const TokenNode* token = r_.peek();
    if (!token) return r_.error("expected expression");
    if (const DelimitedGroup* group = token->group()) return group_form(group->delimiter);
    if (token->literal()) return literal_form();
    if (const PunctToken* punct = token->punct()) {
      if (punct->ch == '|') return closure(context);
      if (r_.peek_lifetime()) return labeled();
      if (detail::peek_path_start(r_)) return path_form(context);
      return r_.error("expected expression");
    }
    const std::optional<Kind> keyword = keyword_form(*token->ident());
    if (!keyword) {
      if (detail::peek_path_start(r_)) return path_form(context);
      return r_.error("expected expression");
    }
    switch (*keyword) {
      case Kind::Literal:
        return literal_form();
      case Kind::If:
        return if_chain();
      case Kind::Match:
        return match_form();
      case Kind::While:
        return while_loop();
      case Kind::ForLoop:
        return for_loop();
      case Kind::Loop:
      case Kind::Unsafe:
      case Kind::Const:
        return keyword_block(*keyword);
      case Kind::Async:
        return async_form(context);
      case Kind::Closure:
        return closure(context);
      case Kind::Let:
        if (!context.allow_let) return r_.error("expected expression");
        return let_form(context);
      case Kind::Underscore:
        r_.next();
        return make_expr(Kind::Underscore);
      default:
        return jump(context, *keyword);
    }
  }

  Result<ExprBox> literal_form() {
    ORVEK_TRY(LiteralNode literal, parse_literal(r_));
    ExprBox node = make_expr(Kind::Literal);
    node->literal = std::move(literal);
    return node;
  }

  // A path, a macro call `path!(...)` or a struct literal `Path { ... }`.
  Result<ExprBox> path_form(detail::ExprContext context) {
    const std::uint32_t start = r_.position();
    ORVEK_TRY(ExprBox node, detail::parse_path_expr(r_));
    if (!node->qself && detail::peek_macro_bang(r_)) {
      ExprBox macro = make_expr(Kind::Macro);
      macro->macro = detail::take_macro_call(r_, start, std::move(*node->path));
      return macro;
    }
    if (!context.no_struct && r_.peek_group(GroupDelimiter::Brace)) {
      node->kind = Kind::Struct;
      ORVEK_RETURN_IF_ERROR(struct_fields(*node));
    }
    return node;
  }

  // The brace group of a struct literal: `a, b: 1, 0: x, ..base`.
  Status struct_fields(ExprNode& node) {
    ORVEK_TRY(TokenReader inner, r_.parse_group(GroupDelimiter::Brace));
    return detail::parse_struct_fields(inner, node.fields, node.rest, field_value,
                                       [&node](TokenReader& in) -> Status {
                                         if (in.is_empty()) return Unit{};
                                         ORVEK_TRY(ExprBox base, ExprParser(in).expr({}));
                                         node.children.push_back(std::move(*base));
                                         return detail::expect_end(in);
                                       });
  }

  // `name: value`, `0: value` or the shorthand `name`.
  static Status field_value(TokenReader& inner, FieldValueNode& field) {
    const std::uint32_t member_start = inner.position();
    if (!detail::take_tuple_index(inner, field.member)) {
      ORVEK_TRY(IdentToken name, inner.parse_ident());
      field.member = name;
      if (!detail::peek_single_colon(inner)) {
        field.shorthand = true;
        field.value = shorthand_value(inner, member_start, std::move(name));
        return Unit{};
      }
    }
    ORVEK_RETURN_IF_ERROR(inner.expect_punct(":"));
    ORVEK_TRY(ExprBox value, ExprParser(inner).expr({}));
    field.value = std::move(*value);
    return Unit{};
  }

  // The path expression `name` that the shorthand field `name` stands for.
  static ExprNode shorthand_value(const TokenReader& inner, std::uint32_t name_start,
                                  IdentToken name) {
    PathSegmentNode segment;
    // Starts at the name and not at the field's attributes, so the path covers that one token.
    segment.tokens = inner.slice_from(name_start);
    segment.ident = std::move(name);
    ExprNode value;
    value.kind = Kind::Path;
    value.tokens = segment.tokens;
    value.path.emplace();
    value.path->tokens = segment.tokens;
    value.path->segments.push_back(std::move(segment));
    return value;
  }

  Result<ExprBox> group_form(GroupDelimiter delimiter) {
    if (delimiter == GroupDelimiter::Brace) return block_form(Kind::Block);
    ORVEK_TRY(TokenReader inner, r_.parse_group(delimiter));
    switch (delimiter) {
      case GroupDelimiter::Parenthesis:
        return paren_or_tuple(inner);
      case GroupDelimiter::Bracket:
        return array(inner);
      default:
        break;
    }
    ExprBox node = make_expr(Kind::Group);
    ORVEK_TRY(ExprBox held, ExprParser(inner).expr({}));
    node->children.push_back(std::move(*held));
    ORVEK_RETURN_IF_ERROR(detail::expect_end(inner));
    return node;
  }

  static Result<ExprBox> paren_or_tuple(TokenReader& inner) {
    ExprBox node = make_expr(Kind::Tuple);
    ORVEK_TRY(bool trailing, comma_list(inner, node->children));
    if (node->children.size() == 1 && !trailing) node->kind = Kind::Paren;
    return node;
  }

  static Result<ExprBox> array(TokenReader& inner) {
    ExprBox node = make_expr(Kind::Array);
    if (inner.is_empty()) return node;
    ORVEK_TRY(ExprBox first, ExprParser(inner).expr({}));
    node->children.push_back(std::move(*first));
    if (inner.peek_punct(";")) {
      inner.next();
      node->kind = Kind::Repeat;
      ORVEK_TRY(ExprBox length, ExprParser(inner).expr({}));
      node->children.push_back(std::move(*length));
      ORVEK_RETURN_IF_ERROR(detail::expect_end(inner));
      return node;
    }
    if (inner.is_empty()) return node;
    ORVEK_RETURN_IF_ERROR(inner.expect_punct(","));
    ORVEK_RETURN_IF_ERROR(comma_list(inner, node->children));
    return node;
  }

  // A brace block as an expression of `kind`.
  Result<ExprBox> block_form(Kind kind) {
    ExprBox node = make_expr(kind);
    ORVEK_RETURN_IF_ERROR(block_into(*node));
    return node;
  }

  Status block_into(ExprNode& node) {
    ORVEK_TRY(BlockNode block, parse_block(r_));
    node.block = std::make_shared<const BlockNode>(std::move(block));
    return Unit{};
  }

  // `loop`, `unsafe` or `const` and a block.
  Result<ExprBox> keyword_block(Kind kind) {
    r_.next();
    return block_form(kind);
  }

  // `'label: loop`, `while`, `for` or a block.
  Result<ExprBox> labeled() {
    ORVEK_TRY(LifetimeNode label, parse_lifetime(r_));
    if (!detail::peek_single_colon(r_)) {
      return SyntaxError("expected expression", join_spans(label.apostrophe, label.name.span));
    }
    r_.next();
    Result<ExprBox> node = r_.peek_keyword("loop")    ? keyword_block(Kind::Loop)
                           : r_.peek_keyword("while") ? while_loop()
                           : r_.peek_keyword("for")   ? for_loop()
                           : r_.peek_group(GroupDelimiter::Brace)
                               ? block_form(Kind::Block)
                               : Result<ExprBox>(r_.error("expected expression"));
    if (node.ok()) (*node)->label = std::make_shared<const LifetimeNode>(std::move(label));
    return node;
  }

  // `if c { } else if d { } else { }`, read as a chain so that long `else if` runs do not
  // recurse; each If holds the rest of the chain as its `else` child.
  Result<ExprBox> if_chain() {
    std::vector<ExprBox> branches;  // each with its condition and `then` block
    std::vector<std::uint32_t> starts;
    ExprBox last_else;
    for (;;) {
      starts.push_back(r_.position());
      r_.next();  // `if`
      ExprBox& branch = branches.emplace_back(make_expr(Kind::If));
      ORVEK_TRY(ExprBox condition, detail::parse_expr_in(r_, {true, true}));
      branch->children.push_back(std::move(*condition));
      ORVEK_RETURN_IF_ERROR(block_into(*branch));
      if (!r_.peek_keyword("else")) break;
      r_.next();
      if (r_.peek_keyword("if")) continue;
      const std::uint32_t else_start = r_.position();
      ORVEK_TRY(last_else, block_form(Kind::Block));
      last_else = finish(r_, else_start, std::move(last_else));
      break;
    }
    const std::uint32_t end = r_.position();
    for (std::size_t i = branches.size(); i-- > 0;) {
      ExprBox& branch = branches[i];
      branch->tokens = TokenSlice{r_.sequence(), starts[i], end};
      if (last_else) branch->children.push_back(std::move(*last_else));
      last_else = std::move(branch);
    }
    return last_else;
  }

  Result<ExprBox> match_form() {
    r_.next();  // `match`
    ExprBox node = make_expr(Kind::Match);
    ORVEK_TRY(ExprBox scrutinee, detail::parse_expr_in(r_, {true, false}));
    node->children.push_back(std::move(*scrutinee));
    ORVEK_TRY(TokenReader inner, r_.parse_group(GroupDelimiter::Brace));
    ORVEK_TRY(node->attrs, parse_inner_attributes(inner));
    while (!inner.is_empty()) {
      ORVEK_RETURN_IF_ERROR(match_arm(inner, node->arms.emplace_back()));
    }
    return node;
  }

  static Status match_arm(TokenReader& inner, MatchArmNode& arm) {
    const std::uint32_t start = inner.position();
    ORVEK_TRY(arm.attrs, parse_outer_attributes(inner));
    ORVEK_TRY(PatternBox pattern, detail::parse_pattern_in(inner, true));
    arm.pattern = std::move(*pattern);
    if (detail::take_keyword(inner, "if")) {
      ORVEK_TRY(ExprBox guard, detail::parse_expr_in(inner, {false, true}));
      arm.guard = std::move(*guard);
    }
    ORVEK_RETURN_IF_ERROR(inner.expect_punct("=>"));
    const std::uint32_t body_start = inner.position();
    ORVEK_TRY(std::vector<AttributeNode> body_attrs, parse_outer_attributes(inner));
    ORVEK_TRY(detail::StmtExpr body,
              detail::parse_stmt_expr(inner, body_start, std::move(body_attrs)));
    arm.body = std::move(*body.expr);
    if (inner.peek_punct(",")) {
      inner.next();
    } else if (!body.block_like && !inner.is_empty()) {
      return inner.error("expected `,`");
    }
    arm.tokens = inner.slice_from(start);
    return Unit{};
  }

  Result<ExprBox> while_loop() {
    r_.next();  // `while`
    ExprBox node = make_expr(Kind::While);
    ORVEK_TRY(ExprBox condition, detail::parse_expr_in(r_, {true, true}));
    node->children.push_back(std::move(*condition));
    ORVEK_RETURN_IF_ERROR(block_into(*node));
    return node;
  }

  Result<ExprBox> for_loop() {
    r_.next();  // `for`
    ExprBox node = make_expr(Kind::ForLoop);
    ORVEK_TRY(PatternBox pattern, detail::parse_pattern_in(r_, true));
    node->patterns.push_back(std::move(*pattern));
    ORVEK_RETURN_IF_ERROR(r_.expect_keyword("in"));
    ORVEK_TRY(ExprBox iterated, detail::parse_expr_in(r_, {true, false}));
    node->children.push_back(std::move(*iterated));
    ORVEK_RETURN_IF_ERROR(block_into(*node));
    return node;
  }

  // `async { }`, `async move { }` or an async closure.
  Result<ExprBox> async_form(detail::ExprContext context) {
    const bool is_closure =
        r_.peek_punct("|", 1) || (r_.peek_keyword("move", 1) && r_.peek_punct("|", 2));
    if (is_closure) return closure(context);
    r_.next();  // `async`
    const bool move = detail::take_keyword(r_, "move");
    ORVEK_TRY(ExprBox node, block_form(Kind::Async));
    node->move_ = move;
    return node;
  }

  // `async move |a, b: T| body`, `|| -> T { }`.
  Result<ExprBox> closure(detail::ExprContext context) {
    ExprBox node = make_expr(Kind::Closure);
    node->async_ = detail::take_keyword(r_, "async");
    node->move_ = detail::take_keyword(r_, "move");
    if (r_.peek_punct("||")) {
      r_.next();
      r_.next();
    } else {
      ORVEK_RETURN_IF_ERROR(closure_params(*node));
    }
    if (!r_.peek_punct("->")) {
      ORVEK_TRY(ExprBox body, detail::parse_expr_in(r_, {context.no_struct, false}));
      node->children.push_back(std::move(*body));
      return node;
    }
    r_.next();
    r_.next();
    ORVEK_TRY(TypeNode type, parse_type_no_bounds(r_));
    node->type = std::make_shared<const TypeNode>(std::move(type));
    const std::uint32_t body_start = r_.position();
    ORVEK_TRY(ExprBox body, block_form(Kind::Block));
    node->children.push_back(std::move(*finish(r_, body_start, std::move(body))));
    return node;
  }

  // `|a, b: T|`, the reader at the first `|`.
  Status closure_params(ExprNode& node) {
    ORVEK_RETURN_IF_ERROR(r_.expect_punct("|"));
    while (!r_.peek_punct("|")) {
      ORVEK_RETURN_IF_ERROR(closure_param(node.params.emplace_back()));
      if (r_.peek_punct("|")) break;
      ORVEK_RETURN_IF_ERROR(r_.expect_punct(","));
    }
    r_.next();  // the closing `|`
    return Unit{};
  }

  Status closure_param(ClosureParamNode& param) {
    const std::uint32_t start = r_.position();
    ORVEK_TRY(param.attrs, parse_outer_attributes(r_));
    ORVEK_TRY(PatternBox pattern, detail::parse_pattern_in(r_, false));
    param.pattern = std::move(*pattern);
    if (detail::peek_single_colon(r_)) {
      r_.next();
      ORVEK_TRY(TypeNode type, parse_type(r_));
      param.type = std::make_shared<const TypeNode>(std::move(type));
    }
    param.tokens = r_.slice_from(start);
    return Unit{};
  }

  // `return`, `yield`, `break 'label value`, `continue 'label`.
  Result<ExprBox> jump(detail::ExprContext context, Kind kind) {
    r_.next();
    ExprBox node = make_expr(kind);
    if ((kind == Kind::Break || kind == Kind::Continue) && r_.peek_lifetime()) {
      ORVEK_TRY(LifetimeNode label, parse_lifetime(r_));
      node->label = std::make_shared<const LifetimeNode>(std::move(label));
    }
    if (kind != Kind::Continue && can_begin_expr(r_, context)) {
      ORVEK_TRY(ExprBox value, detail::parse_expr_in(r_, {context.no_struct, false}));
      node->children.push_back(std::move(*value));
    }
    return node;
  }

  // `let pattern = scrutinee` in a condition; the scrutinee stops before `&&` and `||`.
  Result<ExprBox> let_form(detail::ExprContext context) {
    r_.next();  // `let`
    ExprBox node = make_expr(Kind::Let);
    ORVEK_TRY(PatternBox pattern, detail::parse_pattern_in(r_, true));
    node->patterns.push_back(std::move(*pattern));
    ORVEK_RETURN_IF_ERROR(r_.expect_punct("="));
    ORVEK_TRY(ExprBox scrutinee, assoc({context.no_struct, false}, Prec::Compare));
    node->children.push_back(std::move(*scrutinee));
    return node;
  }

 private:
  TokenReader& r_;
};

}  // namespace

// Takes the tree under `children` apart with a list on the heap. Operator and postfix chains are
// built in loops and can be far deeper than the nesting guards allow for recursion, so destroying
// child within child could exhaust the stack.
ExprNode::~ExprNode() {
  if (children.empty()) return;
  std::vector<ExprNode> pending = std::move(children);
  while (!pending.empty()) {
    ExprNode last = std::move(pending.back());
    pending.pop_back();
    // The children move to the list before `last` goes out of scope, so its own destructor finds
    // none and returns at once.
    for (ExprNode& child : last.children) pending.push_back(std::move(child));
    last.children.clear();
  }
}

// The text is used for matching too, not just for printing: `peek_infix`, `peek_range_limits` and
// `skip_op` depend on it being exact.
std::string_view expr_op_spelling(ExprOp op) {
  switch (op) {
    case ExprOp::None:
      return "";
    case ExprOp::Neg:
      return "-";
    case ExprOp::Not:
      return "!";
    case ExprOp::Deref:
      return "*";
    case ExprOp::Ref:
      return "&";
    case ExprOp::RefMut:
      return "&mut";
    case ExprOp::RawConst:
      return "&raw const";
    case ExprOp::RawMut:
      return "&raw mut";
    case ExprOp::Mul:
      return "*";
    case ExprOp::Div:
      return "/";
    case ExprOp::Rem:
      return "%";
    case ExprOp::Add:
      return "+";
    case ExprOp::Sub:
      return "-";
    case ExprOp::Shl:
      return "<<";
    case ExprOp::Shr:
      return ">>";
    case ExprOp::BitAnd:
      return "&";
    case ExprOp::BitXor:
      return "^";
    case ExprOp::BitOr:
      return "|";
    case ExprOp::Eq:
      return "==";
    case ExprOp::Ne:
      return "!=";
    case ExprOp::Lt:
      return "<";
    case ExprOp::Le:
      return "<=";
    case ExprOp::Gt:
      return ">";
    case ExprOp::Ge:
      return ">=";
    case ExprOp::And:
      return "&&";
    case ExprOp::Or:
      return "||";
    case ExprOp::MulAssign:
      return "*=";
    case ExprOp::DivAssign:
      return "/=";
    case ExprOp::RemAssign:
      return "%=";
    case ExprOp::AddAssign:
      return "+=";
    case ExprOp::SubAssign:
      return "-=";
    case ExprOp::ShlAssign:
      return "<<=";
    case ExprOp::ShrAssign:
      return ">>=";
    case ExprOp::BitAndAssign:
      return "&=";
    case ExprOp::BitXorAssign:
      return "^=";
    case ExprOp::BitOrAssign:
      return "|=";
    case ExprOp::RangeHalfOpen:
      return "..";
    case ExprOp::RangeClosed:
      return "..=";
    case ExprOp::RangeDots:
      return "...";
  }
  return "";
}

Result<ExprNode> parse_expr(TokenReader& reader) {
  ORVEK_TRY(ExprBox node, ExprParser(reader).expr({}));
  return std::move(*node);
}

const ExprNode& expr_inside_groups(const ExprNode& expr) {
  const ExprNode* inside = &expr;
  while (inside->kind == ExprNode::Kind::Group) inside = &inside->children[0];
  return *inside;
}

namespace detail {

Result<ExprBox> parse_expr_in(TokenReader& reader, ExprContext context) {
  return ExprParser(reader).expr(context);
}

Result<StmtExpr> parse_stmt_expr(TokenReader& reader, std::uint32_t start,
                                 std::vector<AttributeNode> attrs) {
  NestingGuard guard;
  if (guard.too_deep()) return guard.error(reader);
  ExprParser parser(reader);
  const bool prefix =
      peek_prefix_op(reader) != ExprOp::None || peek_range_limits(reader) != ExprOp::None;
  if (prefix) {
    ORVEK_TRY(ExprBox expr, parser.assoc_after_attrs({}, Prec::Assign, start, std::move(attrs)));
    return StmtExpr{std::move(expr), false};
  }
  const std::uint32_t chain_start = reader.position();
  ORVEK_TRY(ExprBox primary, parser.primary({}, chain_start));
  if (is_block_like(*primary) && !peek_dot(reader) && !reader.peek_punct("?")) {
    return StmtExpr{parser.with_attrs(start, std::move(attrs), std::move(primary)), true};
  }
  ORVEK_TRY(ExprBox chain, parser.postfix(chain_start, std::move(primary)));
  chain = parser.with_attrs(start, std::move(attrs), std::move(chain));
  ORVEK_TRY(ExprBox expr, parser.assoc_rest({}, Prec::Assign, start, std::move(chain)));
  return StmtExpr{std::move(expr), false};
}

// `<` counts because it opens a qualified path; the caller must be at a place where an operand is
// expected, or a comparison would look the same.
bool peek_path_start(const TokenReader& reader, std::size_t n) {
  return reader.peek_punct("<", n) || peek_unqualified_path(reader, PathStyle::Expression, n);
}

Result<ExprBox> parse_path_expr(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  ExprBox node = make_expr(Kind::Path);
  if (reader.peek_punct("<")) {
    ORVEK_TRY(TypeNode qualified, parse_qualified_path(reader, PathStyle::Expression));
    node->qself = std::move(qualified.qself);
    node->qself_position = qualified.qself_position;
    node->path = std::move(qualified.path);
  } else {
    ORVEK_TRY(PathNode path, parse_path(reader, PathStyle::Expression));
    node->path = std::move(path);
  }
  return finish(reader, start, std::move(node));
}

Result<ExprBox> parse_literal_expr(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  const bool negative = reader.peek_punct("-");
  if (negative) reader.next();
  const std::uint32_t literal_start = reader.position();
  ORVEK_TRY(LiteralNode literal, parse_literal(reader));
  ExprBox node = make_expr(Kind::Literal);
  node->literal = std::move(literal);
  node = finish(reader, literal_start, std::move(node));
  if (!negative) return node;
  ExprBox negation = wrap(reader, start, Kind::Unary, std::move(node));
  negation->op = ExprOp::Neg;
  return negation;
}

// Both tokens are needed, since `const` alone may also begin something else, such as a constant
// item.
bool peek_const_block(const TokenReader& reader) {
  return reader.peek_keyword("const") && reader.peek_group(GroupDelimiter::Brace, 1);
}

Result<ExprBox> parse_const_block_expr(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  ORVEK_TRY(ExprBox node, ExprParser(reader).keyword_block(Kind::Const));
  return finish(reader, start, std::move(node));
}

ExprOp peek_range_limits(const TokenReader& reader, std::size_t n) {
  // Longest spellings first: `..` is a prefix of both others and would hide them if tried earlier.
  for (ExprOp op : {ExprOp::RangeDots, ExprOp::RangeClosed, ExprOp::RangeHalfOpen}) {
    if (reader.peek_punct(expr_op_spelling(op), n)) return op;
  }
  return ExprOp::None;
}

// Counts characters, so it suits operators written in punctuation alone and not `&mut` or `&raw
// const`, which contain words.
void skip_op(TokenReader& reader, ExprOp op) {
  for (std::size_t i = 0; i < expr_op_spelling(op).size(); ++i) reader.next();
}

bool take_tuple_index(TokenReader& reader, MemberToken& member) {
  const TokenNode* token = reader.peek();
  const LiteralToken* index = token ? token->literal() : nullptr;
  if (!index || index->kind != LiteralKind::Integer) return false;
  // Copied before `next`, and only after the kind check, so on a false result both the reader and
  // `member` are unchanged.
  member = *index;
  reader.next();
  return true;
}

}  // namespace detail

}  // namespace orvek
