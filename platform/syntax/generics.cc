// Generic parameters, `for<...>` binders and where clauses.
#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace detail {

Result<std::vector<LifetimeNode>> parse_lifetime_bounds(TokenReader& reader) {
  std::vector<LifetimeNode> bounds;
  while (reader.peek_lifetime()) {
    ORVEK_TRY(LifetimeNode bound, parse_lifetime(reader));
    bounds.push_back(std::move(bound));
    if (!reader.peek_punct("+")) break;
    reader.next();
  }
  return bounds;
}

bool peek_for_lifetimes(const TokenReader& reader, std::size_t n) {
  return reader.peek_keyword("for", n) && reader.peek_punct("<", n + 1);
}

Result<GenericsNode> parse_for_lifetimes(TokenReader& reader) {
  ORVEK_RETURN_IF_ERROR(reader.expect_keyword("for"));
  if (!reader.peek_punct("<")) return reader.error("expected `<`");
  return parse_generics(reader);
}

}  // namespace detail

Result<GenericsNode> parse_generics(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  GenericsNode generics;
  if (reader.peek_punct("<") && !reader.peek_punct("<=")) {
    reader.next();
    ORVEK_RETURN_IF_ERROR(detail::parse_angle_list(reader, generics.params, parse_generic_param));
  }
  generics.tokens = reader.slice_from(start);
  return generics;
}

Result<GenericParamNode> parse_generic_param(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  GenericParamNode param;
  ORVEK_TRY(param.attrs, parse_outer_attributes(reader));
  const std::uint32_t head_start = reader.position();
  std::uint32_t bounds_start = head_start;
  bool has_bounds = false;
  if (reader.peek_lifetime()) {
    param.kind = GenericParamNode::Kind::Lifetime;
    ORVEK_TRY(LifetimeNode lifetime, parse_lifetime(reader));
    param.name = lifetime.name;
    param.lifetime = std::move(lifetime);
    if (detail::peek_single_colon(reader)) {
      reader.next();
      has_bounds = true;
      bounds_start = reader.position();
      ORVEK_RETURN_IF_ERROR(detail::parse_lifetime_bounds(reader));
    }
  } else if (reader.peek_keyword("const")) {
    param.kind = GenericParamNode::Kind::Const;
    reader.next();
    ORVEK_TRY(param.name, reader.parse_ident());
    ORVEK_RETURN_IF_ERROR(reader.parse_punct(":"));
    ORVEK_RETURN_IF_ERROR(parse_type(reader));
  } else {
    param.kind = GenericParamNode::Kind::Type;
    ORVEK_TRY(param.name, reader.parse_ident());
    if (detail::peek_single_colon(reader)) {
      reader.next();
      has_bounds = true;
      bounds_start = reader.position();
      ORVEK_TRY(param.type_bounds, detail::parse_bounds(reader, true));
    }
  }
  if (has_bounds) param.bounds = reader.slice_from(bounds_start);
  param.head = reader.slice_from(head_start);
  if (param.kind != GenericParamNode::Kind::Lifetime && detail::peek_single_eq(reader)) {
    reader.next();
    const std::uint32_t default_start = reader.position();
    if (param.kind == GenericParamNode::Kind::Const) {
      ORVEK_RETURN_IF_ERROR(parse_generic_arg(reader));
    } else {
      ORVEK_RETURN_IF_ERROR(parse_type(reader));
    }
    param.default_value = reader.slice_from(default_start);
  }
  param.tokens = reader.slice_from(start);
  return param;
}

Result<std::optional<WhereClauseNode>> parse_where_clause(TokenReader& reader) {
  if (!reader.peek_keyword("where")) return std::optional<WhereClauseNode>();
  const std::uint32_t start = reader.position();
  reader.next();
  const std::uint32_t predicates_start = reader.position();
  WhereClauseNode clause;
  while (!reader.is_empty() && !reader.peek_group(GroupDelimiter::Brace) &&
         !reader.peek_punct(";") && !detail::peek_single_eq(reader)) {
    ORVEK_TRY(WherePredicateNode predicate, parse_where_predicate(reader));
    clause.predicates.items.push_back(std::move(predicate));
    if (!reader.peek_punct(",")) break;
    clause.predicates.separators.push_back(reader.next()->span());
  }
  clause.predicates.tokens = reader.slice_from(predicates_start);
  clause.tokens = reader.slice_from(start);
  return std::optional<WhereClauseNode>(std::move(clause));
}

Result<WherePredicateNode> parse_where_predicate(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  if (reader.peek_lifetime()) {
    ORVEK_RETURN_IF_ERROR(parse_lifetime(reader));
    ORVEK_RETURN_IF_ERROR(reader.parse_punct(":"));
    ORVEK_RETURN_IF_ERROR(detail::parse_lifetime_bounds(reader));
  } else {
    if (detail::peek_for_lifetimes(reader)) {
      ORVEK_RETURN_IF_ERROR(detail::parse_for_lifetimes(reader));
    }
    ORVEK_RETURN_IF_ERROR(parse_type(reader));
    ORVEK_RETURN_IF_ERROR(reader.parse_punct(":"));
    ORVEK_RETURN_IF_ERROR(detail::parse_bounds(reader, true));
  }
  return WherePredicateNode{reader.slice_from(start)};
}

// The pointers refer to elements of `generics.params`, in declaration order, so they are valid
// only while `generics` lives and its vector is not changed.
std::vector<const GenericParamNode*> generic_lifetimes(const GenericsNode& generics) {
  std::vector<const GenericParamNode*> lifetimes;
  for (const GenericParamNode& param : generics.params) {
    if (param.kind == GenericParamNode::Kind::Lifetime) lifetimes.push_back(&param);
  }
  return lifetimes;
}

}  // namespace orvek
