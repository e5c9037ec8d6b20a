#include "platform/quote/quote.h"

namespace orvek {

QuoteValue::QuoteValue(TokenSeq tokens) : tokens_(std::move(tokens)) {}

QuoteValue::QuoteValue(const TokenNode& token) : tokens_{token} {}

QuoteValue::QuoteValue(const IdentToken& ident) : tokens_{TokenNode{ident}} {}

QuoteValue::QuoteValue(const LiteralToken& literal) : tokens_{TokenNode{literal}} {}

QuoteValue::QuoteValue(std::vector<QuoteValue> list) : is_list_(true), list_(std::move(list)) {}

}  // namespace orvek
