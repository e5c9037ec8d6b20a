// Types, bounds and return types.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/nesting.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

using detail::parse_type_into;

// Parses types and their bounds, and walks the types nested in a parsed one. `parse_type_into` is
// the centre: it counts nesting, picks a form parser by the first token and then records the
// tokens read, and the form parsers call it again for element types. `allow_plus` travels along to
// say whether a `+` may continue the type as a bound list; where it is false, the `+` stays in the
// reader for the caller. Bounds and paths lead back to types through generic arguments, and
// `for_each_nested_type` follows the same links over the finished nodes.
bool peek_bare_fn_start(const TokenReader& reader, std::size_t n) {
  return reader.peek_keyword("fn", n) || reader.peek_keyword("unsafe", n) ||
         reader.peek_keyword("extern", n);
}

// Decides whether `parse_bounds` reads another bound, so it has to accept each form that
// `parse_type_param_bound` can start with. A form missing here would end the list early without an
// error.
bool peek_bound_start(const TokenReader& reader) {
  return reader.peek_lifetime() || reader.peek_punct("?") || reader.peek_punct("~") ||
         reader.peek_group(GroupDelimiter::Parenthesis) ||
         reader.peek_group(GroupDelimiter::Invisible) || detail::peek_for_lifetimes(reader) ||
         reader.peek_keyword("const") || reader.peek_keyword("async") ||
         reader.peek_keyword("use") || detail::peek_unqualified_path(reader, PathStyle::Type);
}

// Each parser below fills in `node` for the form it reads; the caller sets the tokens.

// The type that follows a reference's or a pointer's prefix, which takes no bounds.
Status parse_pointee(TokenReader& reader, TypeNode& node, TypeNode::Kind kind) {
  node.kind = kind;
  return parse_type_into(reader, false, node.elems.emplace_back());
}

Status parse_reference(TokenReader& reader, TypeNode& node) {
  reader.next();  // `&`
  if (reader.peek_lifetime()) {
    ORVEK_TRY(node.lifetime, parse_lifetime(reader));
  }
  if (detail::take_keyword(reader, "mut")) node.mutable_ = true;
  return parse_pointee(reader, node, TypeNode::Kind::Reference);
}

Status parse_pointer(TokenReader& reader, TypeNode& node) {
  reader.next();  // `*`
  if (reader.peek_keyword("mut")) {
    node.mutable_ = true;
  } else if (!reader.peek_keyword("const")) {
    return detail::expected_one_of(reader, {"`const`", "`mut`"});
  }
  reader.next();
  return parse_pointee(reader, node, TypeNode::Kind::Pointer);
}

// `()`, `(T)`, `(T,)`, `(A, B)`.
Status parse_paren_or_tuple(TokenReader& reader, TypeNode& node) {
  ORVEK_TRY(TokenReader inner, reader.parse_group(GroupDelimiter::Parenthesis));
  ORVEK_TRY(bool trailing, detail::parse_type_list(inner, node.elems));
  node.kind = node.elems.size() == 1 && !trailing ? TypeNode::Kind::Paren : TypeNode::Kind::Tuple;
  return Unit{};
}

// `[T]` or `[T; N]`.
Status parse_slice_or_array(TokenReader& reader, TypeNode& node) {
  ORVEK_TRY(TokenReader inner, reader.parse_group(GroupDelimiter::Bracket));
  ORVEK_RETURN_IF_ERROR(parse_type_into(inner, true, node.elems.emplace_back()));
  node.kind = TypeNode::Kind::Slice;
  if (inner.is_empty()) return Unit{};
  ORVEK_RETURN_IF_ERROR(inner.parse_punct(";"));
  ORVEK_TRY(ExprNode length, parse_expr(inner));
  ORVEK_RETURN_IF_ERROR(detail::expect_end(inner));
  node.kind = TypeNode::Kind::Array;
  node.length = std::make_shared<const ExprNode>(std::move(length));
  return Unit{};
}

// A type inside an invisible group, as a macro expansion hands it over.
Status parse_invisible_group(TokenReader& reader, TypeNode& node) {
  ORVEK_TRY(TokenReader inner, reader.parse_group(GroupDelimiter::Invisible));
  ORVEK_RETURN_IF_ERROR(parse_type_into(inner, true, node.elems.emplace_back()));
  node.kind = TypeNode::Kind::Group;
  return detail::expect_end(inner);
}

// `impl` or `dyn` and one bound (no `+`) or a `+` list, as `allow_plus` says.
Status parse_bounded(TokenReader& reader, bool allow_plus, TypeNode& node, TypeNode::Kind kind) {
  reader.next();
  node.kind = kind;
  if (!peek_bound_start(reader)) return reader.error("expected trait bound");
  ORVEK_TRY(node.bounds, detail::parse_bounds(reader, allow_plus));
  return Unit{};
}

// A bare trait object written without `dyn`: `'a + Trait`, `for<'a> Trait<'a>`.
Status parse_bare_bounds(TokenReader& reader, bool allow_plus, TypeNode& node) {
  node.kind = TypeNode::Kind::TraitObject;
  ORVEK_TRY(node.bounds, detail::parse_bounds(reader, allow_plus));
  return Unit{};
}

// `for<'a> unsafe extern "C" fn(a: A, ...) -> R`.
Status parse_bare_fn(TokenReader& reader, TypeNode& node) {
  node.kind = TypeNode::Kind::BareFn;
  if (detail::peek_for_lifetimes(reader)) {
    ORVEK_RETURN_IF_ERROR(detail::parse_for_lifetimes(reader));
  }
  detail::take_keyword(reader, "unsafe");
  if (detail::take_keyword(reader, "extern")) {
    const TokenNode* abi = reader.peek();
    if (abi && abi->literal()) {
      ORVEK_RETURN_IF_ERROR(parse_str_literal(reader));
    }
  }
  ORVEK_RETURN_IF_ERROR(reader.expect_keyword("fn"));
  ORVEK_TRY(TokenReader params, reader.parse_group(GroupDelimiter::Parenthesis));
  while (!params.is_empty()) {
    ORVEK_RETURN_IF_ERROR(parse_outer_attributes(params));
    const TokenNode* first = params.peek();
    const bool named =
        first && first->ident() && detail::peek_single_colon(params, 1) &&
        (first->ident()->text == "_" || detail::is_path_segment_ident(*first->ident()));
    if (named) {
      params.next();
      params.next();
    }
    if (params.peek_punct("...")) {
      for (int i = 0; i < 3; ++i) params.next();
    } else {
      ORVEK_RETURN_IF_ERROR(parse_type_into(params, true, node.elems.emplace_back()));
    }
    if (params.is_empty()) break;
    ORVEK_RETURN_IF_ERROR(params.parse_punct(","));
  }
  if (reader.peek_punct("->")) {
    reader.next();
    reader.next();
    auto output = std::make_shared<TypeNode>();
    ORVEK_RETURN_IF_ERROR(parse_type_into(reader, false, *output));
    node.output = std::move(output);
  }
  return Unit{};
}

// A path type, a macro invocation in type position, or a bare trait object that starts with a
// path (`Trait + Send`).
Status parse_path_type(TokenReader& reader, bool allow_plus, TypeNode& node) {
  const std::uint32_t start = reader.position();
  ORVEK_TRY(PathNode path, parse_path(reader, PathStyle::Type));
  if (detail::peek_macro_bang(reader) &&
      std::none_of(path.segments.begin(), path.segments.end(),
                   [](const PathSegmentNode& segment) { return segment.args != nullptr; })) {
    node.kind = TypeNode::Kind::Macro;
    node.macro = detail::take_macro_call(reader, start, std::move(path));
    return Unit{};
  }
  if (allow_plus && reader.peek_punct("+")) {
    TypeParamBoundNode& first = node.bounds.emplace_back();
    first.tokens = path.tokens;
    first.trait_path = std::move(path);
    reader.next();
    ORVEK_TRY(auto rest, detail::parse_bounds(reader, true));
    for (TypeParamBoundNode& bound : rest) node.bounds.push_back(std::move(bound));
    node.kind = TypeNode::Kind::TraitObject;
    return Unit{};
  }
  node.kind = TypeNode::Kind::Path;
  node.path = std::move(path);
  return Unit{};
}

Status parse_punct_type(TokenReader& reader, bool allow_plus, TypeNode& node, char ch) {
  switch (ch) {
    case '&':
      return parse_reference(reader, node);
    case '*':
      return parse_pointer(reader, node);
    case '!':
      reader.next();
      node.kind = TypeNode::Kind::Never;
      return Unit{};
    case '<': {
      ORVEK_TRY(node, parse_qualified_path(reader, PathStyle::Type));
      return Unit{};
    }
    case ':':
      if (reader.peek_punct("::")) return parse_path_type(reader, allow_plus, node);
      break;
    case '\'':
      if (reader.peek_lifetime()) return parse_bare_bounds(reader, allow_plus, node);
      break;
    default:
      break;
  }
  return reader.error("expected type");
}

Status parse_keyword_type(TokenReader& reader, bool allow_plus, TypeNode& node,
                          std::string_view word) {
  if (word == "impl") return parse_bounded(reader, allow_plus, node, TypeNode::Kind::ImplTrait);
  if (word == "dyn") return parse_bounded(reader, allow_plus, node, TypeNode::Kind::TraitObject);
  if (word == "for" && reader.peek_punct("<", 1)) {
    // `for<'a> fn(..)` is a function pointer, `for<'a> Trait` a bare trait object.
    const std::size_t after = detail::skip_angle_brackets(reader, 1);
    if (after != 0 && !peek_bare_fn_start(reader, after)) {
      return parse_bare_bounds(reader, allow_plus, node);
    }
    return parse_bare_fn(reader, node);
  }
  if (peek_bare_fn_start(reader, 0)) return parse_bare_fn(reader, node);
  return reader.error("expected type");
}

Status parse_type_by_first_token(TokenReader& reader, bool allow_plus, TypeNode& node) {
  const TokenNode* token = reader.peek();
  if (!token) return reader.error("expected type");
  if (const IdentToken* ident = token->ident()) {
    if (!ident->raw && ident->text == "_") {
      reader.next();
      node.kind = TypeNode::Kind::Infer;
      return Unit{};
    }
    if (detail::is_path_segment_ident(*ident)) return parse_path_type(reader, allow_plus, node);
    return parse_keyword_type(reader, allow_plus, node, ident->text);
  }
  if (const PunctToken* punct = token->punct()) {
    return parse_punct_type(reader, allow_plus, node, punct->ch);
  }
  if (const DelimitedGroup* group = token->group()) {
    switch (group->delimiter) {
      case GroupDelimiter::Parenthesis:
        return parse_paren_or_tuple(reader, node);
      case GroupDelimiter::Bracket:
        return parse_slice_or_array(reader, node);
      case GroupDelimiter::Invisible:
        return parse_invisible_group(reader, node);
      case GroupDelimiter::Brace:
        break;
    }
  }
  return reader.error("expected type");
}

}  // namespace

namespace detail {

Status parse_type_into(TokenReader& reader, bool allow_plus, TypeNode& node) {
  NestingGuard guard;
  if (guard.too_deep()) return guard.error(reader);
  const std::uint32_t start = reader.position();
  ORVEK_RETURN_IF_ERROR(parse_type_by_first_token(reader, allow_plus, node));
  node.tokens = reader.slice_from(start);
  return Unit{};
}

Result<bool> parse_type_list(TokenReader& inner, std::vector<TypeNode>& out) {
  bool trailing = false;
  while (!inner.is_empty()) {
    ORVEK_RETURN_IF_ERROR(parse_type_into(inner, true, out.emplace_back()));
    trailing = false;
    if (inner.is_empty()) break;
    ORVEK_RETURN_IF_ERROR(inner.parse_punct(","));
    trailing = true;
  }
  return trailing;
}

}  // namespace detail

namespace {

Result<TypeNode> parse_type_impl(TokenReader& reader, bool allow_plus) {
  TypeNode node;
  ORVEK_RETURN_IF_ERROR(parse_type_into(reader, allow_plus, node));
  return node;
}

}  // namespace

Result<TypeNode> parse_type(TokenReader& reader) {
  return parse_type_impl(reader, true);
}

Result<TypeNode> parse_type_no_bounds(TokenReader& reader) {
  return parse_type_impl(reader, false);
}

Result<std::optional<ReturnTypeNode>> parse_return_type(TokenReader& reader) {
  if (!reader.peek_punct("->")) return std::optional<ReturnTypeNode>();
  const std::uint32_t start = reader.position();
  reader.next();
  reader.next();
  ORVEK_TRY(TypeNode type, parse_type(reader));
  return std::optional<ReturnTypeNode>(ReturnTypeNode{reader.slice_from(start), std::move(type)});
}

Result<TypeParamBoundNode> parse_type_param_bound(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  TypeParamBoundNode bound;
  if (reader.peek_lifetime()) {
    bound.kind = TypeParamBoundNode::Kind::Lifetime;
    ORVEK_TRY(bound.lifetime, parse_lifetime(reader));
    bound.tokens = reader.slice_from(start);
    return bound;
  }
  // `(?Sized)`, or a bound that a macro expansion hands over in an invisible group.
  const TokenNode* first = reader.peek();
  const DelimitedGroup* group = first ? first->group() : nullptr;
  if (group && (group->delimiter == GroupDelimiter::Parenthesis ||
                group->delimiter == GroupDelimiter::Invisible)) {
    // A bound nests in itself only here; a trait's arguments hold types, which are bounded.
    detail::NestingGuard guard;
    if (guard.too_deep()) return guard.error(reader);
    ORVEK_TRY(TokenReader inner, reader.parse_group(group->delimiter));
    ORVEK_TRY(TypeParamBoundNode parenthesized, parse_type_param_bound(inner));
    ORVEK_RETURN_IF_ERROR(detail::expect_end(inner));
    parenthesized.tokens = reader.slice_from(start);
    return parenthesized;
  }
  // Modifiers: `?Sized`, `~const`, `const`, `async`, `for<'a>`.
  while (true) {
    if (reader.peek_punct("?") || reader.peek_keyword("const") || reader.peek_keyword("async")) {
      reader.next();
    } else if (reader.peek_punct("~") && reader.peek_keyword("const", 1)) {
      reader.next();
      reader.next();
    } else if (detail::peek_for_lifetimes(reader)) {
      ORVEK_RETURN_IF_ERROR(detail::parse_for_lifetimes(reader));
    } else {
      break;
    }
  }
  if (reader.peek_keyword("use") && reader.peek_punct("<", 1)) {
    // Precise capturing, `use<'a, T>`: kept as a one-segment path named `use`.
    const std::uint32_t use_start = reader.position();
    PathNode path;
    PathSegmentNode segment;
    segment.ident = *reader.next()->ident();
    ORVEK_TRY(GenericArgsNode args, parse_angle_bracketed_args(reader));
    segment.args = std::make_shared<const GenericArgsNode>(std::move(args));
    segment.tokens = reader.slice_from(use_start);
    path.tokens = segment.tokens;
    path.segments.push_back(std::move(segment));
    bound.trait_path = std::move(path);
  } else {
    ORVEK_TRY(bound.trait_path, parse_path(reader, PathStyle::Type));
  }
  bound.kind = TypeParamBoundNode::Kind::Trait;
  bound.tokens = reader.slice_from(start);
  return bound;
}

namespace detail {

Result<std::vector<TypeParamBoundNode>> parse_bounds(TokenReader& reader, bool allow_plus) {
  std::vector<TypeParamBoundNode> bounds;
  while (peek_bound_start(reader)) {
    ORVEK_TRY(TypeParamBoundNode bound, parse_type_param_bound(reader));
    bounds.push_back(std::move(bound));
    if (!allow_plus || !reader.peek_punct("+")) break;
    reader.next();
  }
  return bounds;
}

}  // namespace detail

namespace {

// Declared ahead because arguments hold bounds and bounds hold paths with arguments, so these
// functions call each other in a circle.
void visit_bound(const TypeParamBoundNode& bound,
                 const std::function<void(const TypeNode&)>& visit);

void visit_path(const PathNode& path, const std::function<void(const TypeNode&)>& visit);

// Covers both argument forms: the angle-bracketed list in `args`, with its bindings and
// constraints, and the inputs and output of `Fn(A) -> B`. An argument that holds no type and no
// bounds, such as a lifetime, adds no visit.
void visit_args(const GenericArgsNode& args, const std::function<void(const TypeNode&)>& visit) {
  for (const GenericArgNode& arg : args.args) {
    if (arg.name_args) visit_args(*arg.name_args, visit);
    if (arg.type) for_each_nested_type(*arg.type, visit);
    for (const TypeParamBoundNode& bound : arg.bounds) visit_bound(bound, visit);
  }
  for (const TypeNode& input : args.inputs) for_each_nested_type(input, visit);
  if (args.output) for_each_nested_type(*args.output, visit);
}

void visit_path(const PathNode& path, const std::function<void(const TypeNode&)>& visit) {
  for (const PathSegmentNode& segment : path.segments) {
    if (segment.args) visit_args(*segment.args, visit);
  }
}

void visit_bound(const TypeParamBoundNode& bound,
                 const std::function<void(const TypeNode&)>& visit) {
  // A lifetime bound has no trait path and therefore nothing to visit.
  if (bound.trait_path) visit_path(*bound.trait_path, visit);
}

}  // namespace

const TypeNode& type_inside_groups(const TypeNode& type) {
  const TypeNode* inside = &type;
  while (inside->kind == TypeNode::Kind::Group) inside = &inside->elems[0];
  return *inside;
}

// Visits the outer type before its parts: `Vec<(A, B)>` gives `Vec<(A, B)>`, `(A, B)`, `A`, `B`.
// An array's length expression and a macro's tokens are not entered, so types written inside them
// are not reported.
void for_each_nested_type(const TypeNode& type, const std::function<void(const TypeNode&)>& visit) {
  visit(type);
  if (type.qself) for_each_nested_type(*type.qself, visit);
  if (type.path) visit_path(*type.path, visit);
  for (const TypeNode& elem : type.elems) for_each_nested_type(elem, visit);
  if (type.output) for_each_nested_type(*type.output, visit);
  for (const TypeParamBoundNode& bound : type.bounds) visit_bound(bound, visit);
}

}  // namespace orvek
