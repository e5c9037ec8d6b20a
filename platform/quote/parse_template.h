// A template's expansion read back as one syntax node, for the fixed generic parameters,
// bounds and attributes that generators add:
//   static const Template kTcx{"'tcx"};
//   add_impl_generic_param(shape, parse_template<GenericParamNode>(kTcx, call.call_site()));
#pragma once

#include <initializer_list>

#include "platform/quote/quote.h"
#include "platform/syntax/syntax.h"

namespace orvek {

// The expansion must read as the whole node: one that does not is a fault as for a template,
// and a release build then gets an empty node. Defined for GenericParamNode,
// WherePredicateNode and AttributeNode.
template <class Node>
[[nodiscard]] Node parse_template(const Template& tmpl, SourceSpan span,
                                  std::initializer_list<QuoteBinding> bindings = {});

template <>
GenericParamNode parse_template(const Template& tmpl, SourceSpan span,
                                std::initializer_list<QuoteBinding> bindings);
template <>
WherePredicateNode parse_template(const Template& tmpl, SourceSpan span,
                                  std::initializer_list<QuoteBinding> bindings);
template <>
AttributeNode parse_template(const Template& tmpl, SourceSpan span,
                             std::initializer_list<QuoteBinding> bindings);

}  // namespace orvek
