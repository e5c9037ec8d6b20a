#include "platform/quote/parse_template.h"

#include <string>
#include <utility>

#include "platform/quote/internal.h"

namespace orvek {
namespace {

template <class Node>
Node node_or_fault(const Template& tmpl, Result<Node> node) {
  if (node) return std::move(node).value();
  detail::quote_fault(tmpl.text(), "the expansion does not read as one node: " +
                                       node.error().messages().front().text);
  return Node{};
}

}  // namespace

template <>
GenericParamNode parse_template(const Template& tmpl, SourceSpan span,
                                std::initializer_list<QuoteBinding> bindings) {
  return node_or_fault(tmpl, parse_generic_param_tokens(tmpl.expand(span, bindings), span));
}

template <>
WherePredicateNode parse_template(const Template& tmpl, SourceSpan span,
                                  std::initializer_list<QuoteBinding> bindings) {
  return node_or_fault(tmpl, parse_where_predicate_tokens(tmpl.expand(span, bindings), span));
}

template <>
AttributeNode parse_template(const Template& tmpl, SourceSpan span,
                             std::initializer_list<QuoteBinding> bindings) {
  return node_or_fault(tmpl, parse_attribute_tokens(tmpl.expand(span, bindings), span));
}

}  // namespace orvek
