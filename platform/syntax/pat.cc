// Patterns: bindings, literals and ranges, paths, tuples, structs, slices, references and
// alternatives.
#include <memory>
#include <utility>

#include "platform/syntax/expr_internal.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/nesting.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

using Kind = PatternNode::Kind;
using detail::ExprBox;
using detail::PatternBox;

PatternBox make_pattern(Kind kind) {
  return detail::make_node<PatternNode>(kind);
}

// An alternative separator `|` (not `||`).
bool peek_bar(const TokenReader& reader) {
  // Peeking matches a single `|` even at the front of `||`, hence the second test. On `a || b` the
  // loop over alternatives stops after `a` and leaves `||` unread.
  return reader.peek_punct("|") && !reader.peek_punct("||");
}

// A minus counts only with a literal token right behind it: `-1` starts a literal, `-x` does not.
// The peek may run past the end, so `next` is checked for null.
bool peek_literal_start(const TokenReader& reader) {
  if (detail::peek_literal_or_bool(reader)) return true;
  const TokenNode* next = reader.peek(1);
  return reader.peek_punct("-") && next && next->literal();
}

// A binding name: an identifier that no path or range continues.
bool peek_binding(const TokenReader& reader) {
  const TokenNode* token = reader.peek();
  const IdentToken* ident = token ? token->ident() : nullptr;
  if (!ident || !detail::is_name_ident(*ident)) return false;
  // `a::b` and `a!(...)` are paths or macros, which path_form reads.
  if (reader.peek_punct("::", 1) || reader.peek_punct("!", 1)) return false;
  // `Some(x)` and `Point { x }` are struct patterns although they begin with a plain name.
  if (reader.peek_group(GroupDelimiter::Parenthesis, 1) ||
      reader.peek_group(GroupDelimiter::Brace, 1)) {
    return false;
  }
  // In `A..=B` the name is the lower bound of a range, so it must come out as a path and not as a
  // new binding.
  return detail::peek_range_limits(reader, 1) == ExprOp::None;
}

// Mirrors the three forms range_end can read. Callers use it after `..` to decide whether an end
// follows, so the two must accept the same starts.
bool peek_range_end(const TokenReader& reader) {
  return peek_literal_start(reader) || detail::peek_const_block(reader) ||
         detail::peek_path_start(reader);
}

// The kinds that may become the lower bound of a range. A binding is not among them because
// peek_binding already turns down a name with a range operator after it.
bool is_range_start(const PatternNode& node) {
  return node.kind == Kind::Literal || node.kind == Kind::Path || node.kind == Kind::Const;
}

class PatternParser {
 public:
  explicit PatternParser(TokenReader& reader) : r_(reader) {}

  // `| a | b`: alternatives, a leading `|` allowed.
  Result<PatternBox> with_alternatives() {
    const std::uint32_t start = r_.position();
    const bool leading = peek_bar(r_);
    if (leading) r_.next();
    ORVEK_TRY(PatternBox first, single(true));
    if (!leading && !peek_bar(r_)) return first;
    PatternBox node = make_pattern(Kind::Or);
    node->children.push_back(std::move(*first));
    while (peek_bar(r_)) {
      r_.next();
      ORVEK_TRY(PatternBox next, single(true));
      node->children.push_back(std::move(*next));
    }
    return finish(start, std::move(node));
  }

  // One pattern without top-level alternatives; `allow_range` is false under `&`, where
  // `&a..=b` would be ambiguous.
  Result<PatternBox> single(bool allow_range) {
    detail::NestingGuard guard;
    if (guard.too_deep()) return guard.error(r_);
    const std::uint32_t start = r_.position();
    ORVEK_TRY(PatternBox node, form(start));
    if (allow_range && is_range_start(*node) && detail::peek_range_limits(r_) != ExprOp::None) {
      return range(start, std::move(node));
    }
    return node;
  }

  // `ref mut name @ subpattern`.
  Result<PatternBox> binding(std::uint32_t start) {
    PatternBox node = make_pattern(Kind::Ident);
    node->by_ref = detail::take_keyword(r_, "ref");
    node->mutable_ = detail::take_keyword(r_, "mut");
    ORVEK_TRY(IdentToken name, r_.parse_ident());
    node->ident = std::move(name);
    if (r_.peek_punct("@")) {
      r_.next();
      ORVEK_TRY(PatternBox sub, single(true));
      node->children.push_back(std::move(*sub));
    }
    return finish(start, std::move(node));
  }

 private:
  // Records the tokens from `start` up to the reader's current position, so it must be called once
  // the whole pattern has been read.
  PatternBox finish(std::uint32_t start, PatternBox node) const {
    node->tokens = r_.slice_from(start);
    return node;
  }

  Result<PatternBox> form(std::uint32_t start) {
    const TokenNode* token = r_.peek();
    if (!token) return r_.error("expected pattern");
    if (const DelimitedGroup* group = token->group()) {
      if (group->delimiter == GroupDelimiter::Brace) return r_.error("expected pattern");
      return group_form(start, group->delimiter);
    }
    if (peek_literal_start(r_))
      return expr_form(start, Kind::Literal, detail::parse_literal_expr(r_));
    if (detail::peek_const_block(r_)) {
      return expr_form(start, Kind::Const, detail::parse_const_block_expr(r_));
    }
    if (r_.peek_keyword("_")) {
      r_.next();
      return finish(start, make_pattern(Kind::Wild));
    }
    if (r_.peek_punct("&")) return reference(start);
    if (detail::peek_range_limits(r_) != ExprOp::None) return rest_or_range_to(start);
    if (r_.peek_keyword("ref") || r_.peek_keyword("mut") || peek_binding(r_)) {
      return binding(start);
    }
    if (detail::peek_path_start(r_)) return path_form(start);
    return r_.error("expected pattern");
  }

  Result<PatternBox> expr_form(std::uint32_t start, Kind kind, Result<ExprBox> expr) {
    if (!expr.ok()) return std::move(expr).error();
    PatternBox node = make_pattern(kind);
    node->expr = std::move(*expr);
    return finish(start, std::move(node));
  }

  // `&pattern`, `&mut pattern`.
  Result<PatternBox> reference(std::uint32_t start) {
    r_.next();
    PatternBox node = make_pattern(Kind::Reference);
    node->mutable_ = detail::take_keyword(r_, "mut");
    ORVEK_TRY(PatternBox inner, single(false));
    node->children.push_back(std::move(*inner));
    return finish(start, std::move(node));
  }

  // `..` alone, or a range without a start: `..=b`, `..b`.
  Result<PatternBox> rest_or_range_to(std::uint32_t start) {
    const ExprOp limits = detail::peek_range_limits(r_);
    detail::skip_op(r_, limits);
    if (limits == ExprOp::RangeHalfOpen && !peek_range_end(r_)) {
      return finish(start, make_pattern(Kind::Rest));
    }
    PatternBox node = make_pattern(Kind::Range);
    node->range_limits = limits;
    ORVEK_RETURN_IF_ERROR(range_end(*node));
    return finish(start, std::move(node));
  }

  // `start..`, `start..end`, `start..=end`, `start...end`.
  Result<PatternBox> range(std::uint32_t start, PatternBox from) {
    PatternBox node = make_pattern(Kind::Range);
    node->range_limits = detail::peek_range_limits(r_);
    node->range_has_start = true;
    detail::skip_op(r_, node->range_limits);
    node->children.push_back(std::move(*from));
    if (node->range_limits != ExprOp::RangeHalfOpen || peek_range_end(r_)) {
      ORVEK_RETURN_IF_ERROR(range_end(*node));
    }
    return finish(start, std::move(node));
  }

  // A range's end into `node`: a literal, a path or a const block.
  Status range_end(PatternNode& node) {
    const std::uint32_t start = r_.position();
    Result<PatternBox> end =
        peek_literal_start(r_) ? expr_form(start, Kind::Literal, detail::parse_literal_expr(r_))
        : detail::peek_const_block(r_)
            ? expr_form(start, Kind::Const, detail::parse_const_block_expr(r_))
        : detail::peek_path_start(r_) ? expr_form(start, Kind::Path, detail::parse_path_expr(r_))
                                      : Result<PatternBox>(r_.error("expected pattern"));
    if (!end.ok()) return std::move(end).error();
    node.children.push_back(std::move(**end));
    return Unit{};
  }

  // A path, then `!(...)` (a macro), `(...)` (a tuple struct) or `{...}` (a struct).
  Result<PatternBox> path_form(std::uint32_t start) {
    ORVEK_TRY(ExprBox path, detail::parse_path_expr(r_));
    // Unlike an expression, a pattern takes an invisible group after `!` as well.
    if (!path->qself && r_.peek_punct("!") && r_.peek(1) && r_.peek(1)->group()) {
      PatternBox node = make_pattern(Kind::Macro);
      node->macro = detail::take_macro_call(r_, start, std::move(*path->path));
      return finish(start, std::move(node));
    }
    PatternBox node = make_pattern(Kind::Path);
    node->expr = std::move(path);
    if (r_.peek_group(GroupDelimiter::Parenthesis)) {
      node->kind = Kind::TupleStruct;
      ORVEK_TRY(TokenReader inner, r_.parse_group(GroupDelimiter::Parenthesis));
      ORVEK_RETURN_IF_ERROR(elements(inner, node->children));
    } else if (r_.peek_group(GroupDelimiter::Brace)) {
      node->kind = Kind::Struct;
      ORVEK_RETURN_IF_ERROR(struct_fields(*node));
    }
    return finish(start, std::move(node));
  }

  Result<PatternBox> group_form(std::uint32_t start, GroupDelimiter delimiter) {
    ORVEK_TRY(TokenReader inner, r_.parse_group(delimiter));
    PatternBox node = make_pattern(Kind::Tuple);
    if (delimiter == GroupDelimiter::Invisible) {
      node->kind = Kind::Group;
      ORVEK_TRY(PatternBox held, PatternParser(inner).with_alternatives());
      node->children.push_back(std::move(*held));
      ORVEK_RETURN_IF_ERROR(detail::expect_end(inner));
      return finish(start, std::move(node));
    }
    ORVEK_TRY(bool trailing, elements(inner, node->children));
    if (delimiter == GroupDelimiter::Bracket) {
      node->kind = Kind::Slice;
    } else if (node->children.size() == 1 && !trailing && node->children[0].kind != Kind::Rest) {
      node->kind = Kind::Paren;  // `(p)`; `(..)` is a tuple
    }
    return finish(start, std::move(node));
  }

  // Patterns separated by commas to the end of `inner`; true when a comma ends the list.
  static Result<bool> elements(TokenReader& inner, std::vector<PatternNode>& out) {
    return detail::parse_comma_list(
        inner, out, [](TokenReader& in) { return PatternParser(in).with_alternatives(); });
  }

  // `{ a, ref mut b, c: pattern, 0: pattern, .. }`.
  Status struct_fields(PatternNode& node) {
    ORVEK_TRY(TokenReader inner, r_.parse_group(GroupDelimiter::Brace));
    return detail::parse_struct_fields(inner, node.fields, node.rest, struct_field,
                                       detail::expect_end);
  }

  static Status struct_field(TokenReader& inner, FieldPatternNode& field) {
    if (detail::take_tuple_index(inner, field.member)) {
      // `0: pattern`
    } else if (detail::peek_single_colon(inner, 1)) {
      ORVEK_TRY(IdentToken name, inner.parse_ident());
      field.member = std::move(name);
    } else {
      field.shorthand = true;
      ORVEK_TRY(PatternBox binding, PatternParser(inner).binding(inner.position()));
      field.member = *binding->ident;
      field.pattern = std::move(*binding);
      return Unit{};
    }
    ORVEK_RETURN_IF_ERROR(inner.expect_punct(":"));
    ORVEK_TRY(PatternBox pattern, PatternParser(inner).with_alternatives());
    field.pattern = std::move(*pattern);
    return Unit{};
  }

  // Borrowed, not owned. Each parser made on the same reader carries on where the last one
  // stopped, and the reader must outlive them.
  TokenReader& r_;
};

}  // namespace

namespace detail {

Result<PatternBox> parse_pattern_in(TokenReader& reader, bool alternatives) {
  PatternParser parser(reader);
  return alternatives ? parser.with_alternatives() : parser.single(true);
}

}  // namespace detail

Result<PatternNode> parse_pattern(TokenReader& reader) {
  ORVEK_TRY(PatternBox node, PatternParser(reader).with_alternatives());
  return std::move(*node);
}

Result<PatternNode> parse_pattern_single(TokenReader& reader) {
  ORVEK_TRY(PatternBox node, PatternParser(reader).single(true));
  return std::move(*node);
}

}  // namespace orvek
