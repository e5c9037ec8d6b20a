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

void GroupSink::push(TokenNode token) {
  copy_kept();
  tokens_.push_back(std::move(token));
}

void GroupSink::keep(const TokenSeq& tokens, std::size_t i) {
  if (!copied_ && &tokens == &original_ && i == kept_) {
    ++kept_;
    return;
  }
  copy_kept();
  tokens_.push_back(tokens[i]);
}

TokenSeq GroupSink::take() {
  copy_kept();
  return std::move(tokens_);
}

void GroupSink::copy_kept() {
  if (copied_) return;
  copied_ = true;
  tokens_.assign(original_.begin(), original_.begin() + static_cast<std::ptrdiff_t>(kept_));
}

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
