#include "platform/quote/quote.h"

namespace orvek {

QuoteValue::QuoteValue(TokenSeq&& tokens) : held_(std::move(tokens)), tokens_(held_) {}

// The caller's sequence must outlive this value.
QuoteValue::QuoteValue(const TokenSeq& tokens) : tokens_(tokens) {}

QuoteValue::QuoteValue(const TokenNode& token) : held_{token}, tokens_(held_) {}

QuoteValue::QuoteValue(const IdentToken& ident) : held_{TokenNode{ident}}, tokens_(held_) {}

QuoteValue::QuoteValue(const LiteralToken& literal) : held_{TokenNode{literal}}, tokens_(held_) {}

QuoteValue::QuoteValue(std::vector<QuoteValue> list) : is_list_(true), list_(std::move(list)) {}

QuoteValue QuoteValue::spanned_by_expansion(const TokenNode& literal) {
  QuoteValue value(literal);
  value.takes_expansion_span_ = true;
  return value;
}

QuoteValue QuoteValue::usize(std::uint64_t value) {
  return spanned_by_expansion(make_integer_literal(value, "usize", SourceSpan{}));
}

QuoteValue QuoteValue::u32(std::uint32_t value) {
  return spanned_by_expansion(make_integer_literal(value, "u32", SourceSpan{}));
}

QuoteValue QuoteValue::str(std::string_view value) {
  return spanned_by_expansion(make_string_literal(value, SourceSpan{}));
}

// A copy holds its own copy of held tokens; borrowed ones stay borrowed.
QuoteValue::QuoteValue(const QuoteValue& other)
    : is_list_(other.is_list_),
      takes_expansion_span_(other.takes_expansion_span_),
      held_(other.held_),
      tokens_(other.tokens_),
      list_(other.list_) {
  if (!other.held_.empty()) tokens_ = held_;
}

QuoteValue& QuoteValue::operator=(const QuoteValue& other) {
  // Goes through the copy constructor, which re-points `tokens_`; a memberwise copy would leave it
  // viewing the other value's `held_`.
  if (this != &other) *this = QuoteValue(other);
  return *this;
}

}  // namespace orvek
