// Paths, their generic arguments, lifetimes and qualified paths.
#include <memory>
#include <string>
#include <utility>

#include "platform/syntax/expr_internal.h"
#include "platform/syntax/fragment.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace detail {

// `self`, `super`, `crate` and `Self` are listed beside ordinary names because each may stand as a
// segment, as in `super::x`.
bool is_path_segment_ident(const IdentToken& ident) {
  const std::string_view text = ident.text;
  return is_name_ident(ident) || text == "self" || text == "super" || text == "crate" ||
         text == "Self";
}

// Looks `n` tokens ahead and consumes nothing. A leading `::` is enough by itself; what follows it
// is checked when the path is parsed.
bool peek_unqualified_path(const TokenReader& reader, PathStyle style, std::size_t n) {
  if (reader.peek_punct("::", n)) return true;
  const TokenNode* token = reader.peek(n);
  const IdentToken* ident = token ? token->ident() : nullptr;
  if (!ident) return false;
  // Attribute and visibility paths take any identifier (`#[r#type]`, `#[unsafe(...)]`).
  return style == PathStyle::Module || is_path_segment_ident(*ident);
}

namespace {

// True when the token `n` ahead can name a segment of a path of this style.
bool peek_segment(const TokenReader& reader, PathStyle style, std::size_t n) {
  // Taking the `::` case out leaves just identifiers, which is why parse_path_segments may
  // dereference ident() without a check of its own.
  return peek_unqualified_path(reader, style, n) && !reader.peek_punct("::", n);
}

// `(A, B) -> C` after a segment of a type path.
Result<GenericArgsNode> parse_parenthesized_args(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  GenericArgsNode args;
  args.kind = GenericArgsNode::Kind::Parenthesized;
  ORVEK_TRY(TokenReader inputs, reader.parse_group(GroupDelimiter::Parenthesis));
  ORVEK_RETURN_IF_ERROR(parse_type_list(inputs, args.inputs));
  if (reader.peek_punct("->")) {
    ORVEK_RETURN_IF_ERROR(reader.parse_punct("->"));
    auto output = std::make_shared<TypeNode>();
    ORVEK_RETURN_IF_ERROR(parse_type_into(reader, false, *output));
    args.output = std::move(output);
  }
  args.tokens = reader.slice_from(start);
  return args;
}

}  // namespace

Status parse_path_segments(TokenReader& reader, PathStyle style, PathNode& path) {
  if (!peek_segment(reader, style, 0)) return reader.error("expected identifier");
  while (true) {
    const std::uint32_t start = reader.position();
    PathSegmentNode& segment = path.segments.emplace_back();
    segment.ident = *reader.next()->ident();
    if (style == PathStyle::Type && reader.peek_punct("<") && !reader.peek_punct("<=")) {
      ORVEK_TRY(GenericArgsNode args, parse_angle_bracketed_args(reader));
      segment.args = std::make_shared<const GenericArgsNode>(std::move(args));
    } else if (style == PathStyle::Type && reader.peek_group(GroupDelimiter::Parenthesis)) {
      ORVEK_TRY(GenericArgsNode args, parse_parenthesized_args(reader));
      segment.args = std::make_shared<const GenericArgsNode>(std::move(args));
    } else if (style != PathStyle::Module && reader.peek_punct("::") && reader.peek_punct("<", 2)) {
      ORVEK_TRY(GenericArgsNode args, parse_angle_bracketed_args(reader));
      segment.args = std::make_shared<const GenericArgsNode>(std::move(args));
    }
    segment.tokens = reader.slice_from(start);
    if (!reader.peek_punct("::") || !peek_segment(reader, style, 2)) return Unit{};
    reader.next();
    reader.next();
  }
}

// Constants that show from their first token: `3`, `true`, `-1` or `{ N }`. A bare name is not
// among them, so the `N` in `Foo<N>` is read as a type.
bool peek_const_arg(const TokenReader& reader) {
  return detail::peek_literal_or_bool(reader) || reader.peek_group(GroupDelimiter::Brace) ||
         reader.peek_punct("-");
}

Result<ExprNode> parse_const_arg(TokenReader& reader) {
  if (!reader.peek_group(GroupDelimiter::Brace)) {
    ORVEK_TRY(ExprBox literal, parse_literal_expr(reader));
    return std::move(*literal);
  }
  // A block is read as one, so that the `>` after it closes the arguments.
  const std::uint32_t start = reader.position();
  ExprNode expr;
  expr.kind = ExprNode::Kind::Block;
  ORVEK_TRY(BlockNode block, parse_block(reader));
  expr.block = std::make_shared<const BlockNode>(std::move(block));
  expr.tokens = reader.slice_from(start);
  return expr;
}

}  // namespace detail

Result<PathNode> parse_path(TokenReader& reader, PathStyle style) {
  if (auto held = detail::parse_held_fragment<PathNode>(
          reader, [style](TokenReader& inner) { return parse_path(inner, style); })) {
    return *held;
  }
  const std::uint32_t start = reader.position();
  PathNode path;
  if (reader.peek_punct("::")) {
    path.leading_colon = true;
    reader.next();
    reader.next();
  }
  ORVEK_RETURN_IF_ERROR(detail::parse_path_segments(reader, style, path));
  path.tokens = reader.slice_from(start);
  return path;
}

// False for `::text`, for longer paths and for a name with arguments, since path_single_ident
// gives null for these.
bool path_is_ident(const PathNode& path, std::string_view text) {
  const IdentToken* ident = path_single_ident(path);
  return ident && ident->text == text;
}

// The pointer leads into `path`, so it is good only while the path lives and its segments are
// unchanged. `a` qualifies; `::a`, `a::b` and `a<T>` give null.
const IdentToken* path_single_ident(const PathNode& path) {
  if (path.leading_colon || path.segments.size() != 1 || path.segments[0].args) return nullptr;
  return &path.segments[0].ident;
}

// Arguments are dropped, so `::a::b<T>` gives `::a::b`. Paths that differ only in their arguments
// share one text.
std::string path_text(const PathNode& path) {
  std::string text;
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    if (i > 0 || path.leading_colon) text += "::";
    text += path.segments[i].ident.text;
  }
  return text;
}

// Arguments nest through the types, bounds and blocks they hold, which bound the nesting.
Result<GenericArgsNode> parse_angle_bracketed_args(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  GenericArgsNode args;
  if (reader.peek_punct("::")) {
    args.turbofish = true;
    reader.next();
    reader.next();
  }
  ORVEK_RETURN_IF_ERROR(reader.expect_punct("<"));
  ORVEK_RETURN_IF_ERROR(detail::parse_angle_list(reader, args.args, parse_generic_arg));
  args.tokens = reader.slice_from(start);
  return args;
}

namespace {

// What an argument or a binding stands for: a constant (`value`) or a type (`type`).
Status parse_arg_value(TokenReader& reader, GenericArgNode& arg) {
  if (detail::peek_const_arg(reader)) {
    ORVEK_TRY(ExprNode value, detail::parse_const_arg(reader));
    arg.value = std::make_shared<const ExprNode>(std::move(value));
  } else {
    auto type = std::make_shared<TypeNode>();
    ORVEK_RETURN_IF_ERROR(detail::parse_type_into(reader, true, *type));
    arg.type = std::move(type);
  }
  return Unit{};
}

}  // namespace

Result<GenericArgNode> parse_generic_arg(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  GenericArgNode arg;
  if (reader.peek_lifetime()) {
    arg.kind = GenericArgNode::Kind::Lifetime;
    ORVEK_TRY(arg.lifetime, parse_lifetime(reader));
    arg.tokens = reader.slice_from(start);
    return arg;
  }
  // `Item = T`, `Item<'a> = T` and `Item: Bound` are told apart from a type by the token after
  // the name and its arguments.
  const TokenNode* first = reader.peek();
  if (first && first->ident() && detail::is_path_segment_ident(*first->ident())) {
    std::size_t after = 1;
    if (reader.peek_punct("<", 1)) after = detail::skip_angle_brackets(reader, 1);
    const bool binding = after != 0 && detail::peek_single_eq(reader, after);
    const bool constraint = after != 0 && detail::peek_single_colon(reader, after);
    if (binding || constraint) {
      arg.name = *reader.next()->ident();
      if (reader.peek_punct("<")) {
        ORVEK_TRY(GenericArgsNode name_args, parse_angle_bracketed_args(reader));
        arg.name_args = std::make_shared<const GenericArgsNode>(std::move(name_args));
      }
      reader.next();  // `=` or `:`
      if (constraint) {
        arg.kind = GenericArgNode::Kind::Constraint;
        ORVEK_TRY(arg.bounds, detail::parse_bounds(reader, true));
      } else {
        arg.kind = GenericArgNode::Kind::Binding;
        ORVEK_RETURN_IF_ERROR(parse_arg_value(reader, arg));
      }
      arg.tokens = reader.slice_from(start);
      return arg;
    }
  }
  ORVEK_RETURN_IF_ERROR(parse_arg_value(reader, arg));
  arg.kind = arg.value ? GenericArgNode::Kind::Const : GenericArgNode::Kind::Type;
  arg.tokens = reader.slice_from(start);
  return arg;
}

Result<LifetimeNode> parse_lifetime(TokenReader& reader) {
  if (auto held = detail::parse_held_fragment<LifetimeNode>(reader, parse_lifetime)) return *held;
  if (!reader.peek_lifetime()) return reader.error("expected lifetime");
  const std::uint32_t start = reader.position();
  LifetimeNode lifetime;
  lifetime.apostrophe = reader.next()->span();
  lifetime.name = *reader.next()->ident();
  lifetime.tokens = reader.slice_from(start);
  return lifetime;
}

Result<TypeNode> parse_qualified_path(TokenReader& reader, PathStyle style) {
  const std::uint32_t start = reader.position();
  TypeNode node;
  node.kind = TypeNode::Kind::Path;
  ORVEK_RETURN_IF_ERROR(reader.expect_punct("<"));
  auto self_type = std::make_shared<TypeNode>();
  ORVEK_RETURN_IF_ERROR(detail::parse_type_into(reader, true, *self_type));
  node.qself = std::move(self_type);
  PathNode path;
  if (detail::take_keyword(reader, "as")) {
    ORVEK_TRY(path, parse_path(reader, PathStyle::Type));
    node.qself_position = static_cast<std::uint32_t>(path.segments.size());
  }
  ORVEK_RETURN_IF_ERROR(reader.expect_punct(">"));
  ORVEK_RETURN_IF_ERROR(reader.expect_punct("::"));
  ORVEK_RETURN_IF_ERROR(detail::parse_path_segments(reader, style, path));
  path.tokens = reader.slice_from(start);
  node.path = std::move(path);
  node.tokens = reader.slice_from(start);
  return node;
}

}  // namespace orvek
