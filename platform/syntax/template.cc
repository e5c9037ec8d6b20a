// Nodes parsed from fixed source text that generators write.
#include <functional>
#include <memory>
#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"
#include "platform/tokens/lexer.h"

namespace orvek {

namespace {

template <class T>
Parsed<T> parse_text(std::string_view text, SourceSpan span,
                     const std::function<Parsed<T>(TokenReader&)>& parser) {
  LexResult lexed = lex_fragment(text, span);
  if (!lexed.ok()) return SyntaxError(lexed.errors.front().message, span);
  return parse_whole_input<T>(std::make_shared<const TokenSeq>(std::move(lexed.tokens)), span,
                              parser);
}

Parsed<AttributeNode> parse_outer_attribute(TokenReader& reader) {
  return detail::parse_attribute(reader, AttrStyle::Outer);
}

Parsed<PathNode> parse_type_path(TokenReader& reader) {
  return parse_path(reader, PathStyle::Type);
}

}  // namespace

Parsed<GenericParamNode> parse_template_generic_param(std::string_view text, SourceSpan span) {
  return parse_text<GenericParamNode>(text, span, parse_generic_param);
}

Parsed<WherePredicateNode> parse_template_where_predicate(std::string_view text, SourceSpan span) {
  return parse_text<WherePredicateNode>(text, span, parse_where_predicate);
}

Parsed<TypeNode> parse_template_type(std::string_view text, SourceSpan span) {
  return parse_text<TypeNode>(text, span, parse_type);
}

Parsed<PathNode> parse_template_path(std::string_view text, SourceSpan span) {
  return parse_text<PathNode>(text, span, parse_type_path);
}

Parsed<LifetimeNode> parse_template_lifetime(std::string_view text, SourceSpan span) {
  return parse_text<LifetimeNode>(text, span, parse_lifetime);
}

Parsed<GenericArgsNode> parse_template_generic_args(std::string_view text, SourceSpan span) {
  return parse_text<GenericArgsNode>(text, span, parse_angle_bracketed_args);
}

Parsed<GenericArgNode> parse_template_generic_arg(std::string_view text, SourceSpan span) {
  return parse_text<GenericArgNode>(text, span, parse_generic_arg);
}

Parsed<AttributeNode> parse_attribute_tokens(const TokenSeq& tokens, SourceSpan call_site) {
  return parse_whole_input<AttributeNode>(tokens, call_site, parse_outer_attribute);
}

}  // namespace orvek
