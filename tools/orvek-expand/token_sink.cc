#include "tools/orvek-expand/token_sink.h"

namespace orvek::expand {
namespace {

bool is_punct(const TokenNode& token, char ch) {
  return token.punct() != nullptr && token.punct()->ch == ch;
}

bool is_group(const TokenNode& token, GroupDelimiter delimiter) {
  return token.group() != nullptr && token.group()->delimiter == delimiter;
}

}  // namespace

void ItemSplitter::push(TokenNode token) {
  if (after_brace_ && (token.punct() == nullptr || is_punct(token, '#'))) flush();
  after_brace_ = is_group(token, GroupDelimiter::Brace);
  const bool inner_attribute = is_group(token, GroupDelimiter::Bracket) && item_.size() >= 2 &&
                               is_punct(item_.back(), '!') &&
                               is_punct(item_[item_.size() - 2], '#');
  const bool ends_item = is_punct(token, ';') || inner_attribute;
  item_.push_back(std::move(token));
  if (ends_item) flush();
}

void ItemSplitter::flush() {
  after_brace_ = false;
  if (item_.empty()) return;
  TokenSeq item = std::move(item_);
  item_.clear();
  on_item_(std::move(item));
}

}  // namespace orvek::expand
