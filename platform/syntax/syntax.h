// The syntax-tree library: the entry header of platform/syntax.
//
// Parsers read from a `TokenReader` and give a node or a `SyntaxError`; they never throw. A
// node keeps the tokens it was read from (nodes.h). Messages follow one wording: "expected
// identifier", "expected `:`", "expected curly braces", with "unexpected end of input, " in
// front at the end of a group or of the whole input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/syntax/error.h"
#include "platform/syntax/nodes.h"
#include "platform/syntax/reader.h"
#include "platform/tokens/tokens.h"

namespace orvek {

// ----- items and their parts (item.cc, generics.cc, vis.cc) ---------------------------------

// The whole input as one struct, enum or union item; leftovers give "unexpected token".
[[nodiscard]] Result<DeriveTargetItem> parse_derive_target(TokenSeq input, SourceSpan call_site);
[[nodiscard]] Result<DeriveTargetItem> parse_derive_item(TokenReader& reader);
[[nodiscard]] Result<VisibilityNode> parse_visibility(TokenReader& reader);
// `<...>` if present (no where clause).
[[nodiscard]] Result<GenericsNode> parse_generics(TokenReader& reader);
[[nodiscard]] Result<GenericParamNode> parse_generic_param(TokenReader& reader);
// `where ...` if present, up to a `{`, `;` or `=` (or the end of the reader).
[[nodiscard]] Result<std::optional<WhereClauseNode>> parse_where_clause(TokenReader& reader);
[[nodiscard]] Result<WherePredicateNode> parse_where_predicate(TokenReader& reader);

// The lifetime parameters of `generics`, in declaration order.
[[nodiscard]] std::vector<const GenericParamNode*> generic_lifetimes(const GenericsNode& generics);

// ----- attributes (attr.cc) -----------------------------------------------------------------

// Zero or more `#[...]` attributes (doc comments arrive as such); `#!` fails with
// "expected square brackets" at the `!`.
[[nodiscard]] Result<std::vector<AttributeNode>> parse_outer_attributes(TokenReader& reader);
[[nodiscard]] Result<std::vector<AttributeNode>> parse_inner_attributes(TokenReader& reader);
// The attribute read as a meta item: a path, `path(nested, ...)` or `path = literal`.
[[nodiscard]] Result<AttrMeta> attribute_meta(const AttributeNode& attribute);
[[nodiscard]] const PathNode& meta_path(const AttrMeta& meta);

// ----- paths (path.cc) ----------------------------------------------------------------------

enum class PathStyle : std::uint8_t {
  Type,        // generic arguments without `::` (`Vec<T>`)
  Expression,  // generic arguments only with a turbofish (`Vec::<T>`)
  Module,      // no generic arguments (attributes, visibilities)
};

[[nodiscard]] Result<PathNode> parse_path(TokenReader& reader, PathStyle style);
// True only for a path of exactly one identifier, without `::` or generic arguments.
[[nodiscard]] bool path_is_ident(const PathNode& path, std::string_view text);
// That identifier, or null for any other path.
[[nodiscard]] const IdentToken* path_single_ident(const PathNode& path);
// The segments' identifiers joined by `::`, with a leading `::` when the path has one
// (`::a::b::C`); generic arguments are not written.
[[nodiscard]] std::string path_text(const PathNode& path);
// `<...>`, or `::<...>` (a turbofish).
[[nodiscard]] Result<GenericArgsNode> parse_angle_bracketed_args(TokenReader& reader);
// One argument of an angle-bracketed list: a lifetime, a type, a constant (a literal, `-` and
// a literal, a block), a binding `Item = T` or a constraint `Item: Bound`.
[[nodiscard]] Result<GenericArgNode> parse_generic_arg(TokenReader& reader);
[[nodiscard]] Result<LifetimeNode> parse_lifetime(TokenReader& reader);
// `<T as Trait>::rest` or `<T>::rest`, the reader at `<`: a path type with its qualified self
// (TypeNode::qself); `style` says how the segments after `>::` take generic arguments.
[[nodiscard]] Result<TypeNode> parse_qualified_path(TokenReader& reader, PathStyle style);

// ----- types (ty.cc) ------------------------------------------------------------------------

[[nodiscard]] Result<TypeNode> parse_type(TokenReader& reader);
// A type where no bare `+` bound list may follow (the type of a cast, a reference's referent).
[[nodiscard]] Result<TypeNode> parse_type_no_bounds(TokenReader& reader);
[[nodiscard]] Result<std::optional<ReturnTypeNode>> parse_return_type(TokenReader& reader);
[[nodiscard]] Result<TypeParamBoundNode> parse_type_param_bound(TokenReader& reader);
// Calls `visit` on `type` and on every type nested in it (generic arguments, elements,
// bounds, qualified self), depth first in source order.
void for_each_nested_type(const TypeNode& type, const std::function<void(const TypeNode&)>& visit);
// The type that the invisible groups around `type` hold: what a macro expansion's `$t:ty`
// stands for; `type` itself when no group is around it.
[[nodiscard]] const TypeNode& type_inside_groups(const TypeNode& type);

// ----- literals (lit.cc) --------------------------------------------------------------------

// A literal token, or `true` / `false`; a `-` before a number is not part of it.
[[nodiscard]] Result<LiteralNode> parse_literal(TokenReader& reader);
// A string literal (plain or raw), or "expected string literal".
[[nodiscard]] Result<StrLiteralNode> parse_str_literal(TokenReader& reader);
// The value of a string literal, escapes resolved.
[[nodiscard]] std::string string_literal_value(const StrLiteralNode& literal);
// The value of any string-like literal token (string, raw, byte, C strings), escapes resolved;
// false when the token is not one or holds an invalid escape.
[[nodiscard]] bool literal_string_value(const LiteralToken& token, std::string& value);

// ----- expressions, patterns, statements (expr.cc, pat.cc, stmt.cc) --------------------------

// One expression, assignments and ranges included; it ends before the first token that cannot
// continue it (`,`, `;`, `=>`, the end of the group), which is left in the reader. Nesting
// deeper than 256 levels fails with "nesting too deep".
[[nodiscard]] Result<ExprNode> parse_expr(TokenReader& reader);
// The expression that the invisible groups around `expr` hold; `expr` itself when no group is
// around it.
[[nodiscard]] const ExprNode& expr_inside_groups(const ExprNode& expr);
// A pattern with top-level `|` alternatives allowed.
[[nodiscard]] Result<PatternNode> parse_pattern(TokenReader& reader);
// A pattern without top-level alternatives (closure parameters).
[[nodiscard]] Result<PatternNode> parse_pattern_single(TokenReader& reader);
// A brace group whose content parses as statements: inner attributes, then `let`, items
// (read only as far as their end), expression statements, macro statements and `;`.
[[nodiscard]] Result<BlockNode> parse_block(TokenReader& reader);
// The operator as written (`+`, `&mut`, `..=`); empty for ExprOp::None.
[[nodiscard]] std::string_view expr_op_spelling(ExprOp op);

// ----- templates (template.cc) ---------------------------------------------------------------

// A generator's fixed tokens (a template's expansion) read back as one node; `call_site` for
// a failure, which is an internal fault returned as the error.
[[nodiscard]] Result<GenericParamNode> parse_generic_param_tokens(TokenSeq tokens,
                                                                  SourceSpan call_site);
[[nodiscard]] Result<WherePredicateNode> parse_where_predicate_tokens(TokenSeq tokens,
                                                                      SourceSpan call_site);
[[nodiscard]] Result<AttributeNode> parse_attribute_tokens(TokenSeq tokens, SourceSpan call_site);

}  // namespace orvek
