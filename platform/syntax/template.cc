// Nodes read back from the fixed tokens that generators write.
#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

Result<AttributeNode> parse_outer_attribute(TokenReader& reader) {
  return detail::parse_attribute(reader, AttrStyle::Outer);
}

}  // namespace

Result<GenericParamNode> parse_generic_param_tokens(TokenSeq tokens, SourceSpan call_site) {
  return parse_whole_input<GenericParamNode>(std::move(tokens), call_site, parse_generic_param);
}

Result<WherePredicateNode> parse_where_predicate_tokens(TokenSeq tokens, SourceSpan call_site) {
  return parse_whole_input<WherePredicateNode>(std::move(tokens), call_site, parse_where_predicate);
}

Result<AttributeNode> parse_attribute_tokens(TokenSeq tokens, SourceSpan call_site) {
  return parse_whole_input<AttributeNode>(std::move(tokens), call_site, parse_outer_attribute);
}

}  // namespace orvek
