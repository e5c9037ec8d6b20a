// Where expanded tokens go, one at a time: the content of a group being rebuilt, or the items
// of the file, printed as each is complete.
#pragma once

#include <functional>
#include <utility>

#include "platform/tokens/tokens.h"

namespace orvek::expand {

class TokenSink {
 public:
  virtual ~TokenSink() = default;
  virtual void push(TokenNode token) = 0;
};

// Collects the tokens in a sequence.
class SeqSink final : public TokenSink {
 public:
  void push(TokenNode token) override { tokens.push_back(std::move(token)); }

  TokenSeq tokens;
};

// Cuts a run of top-level tokens into items and hands each on when it is complete. An item ends
// with `;`, with a brace group that no punctuation continues (`= { .. };`, `{ .. } + 1`), or
// with an inner attribute.
class ItemSplitter final : public TokenSink {
 public:
  using ItemSink = std::function<void(TokenSeq&&)>;
  explicit ItemSplitter(ItemSink on_item) : on_item_(std::move(on_item)) {}

  void push(TokenNode token) override;
  // Hands on what is left: the tokens after the last complete item.
  void finish() { flush(); }

 private:
  void flush();

  ItemSink on_item_;
  TokenSeq item_;
  bool after_brace_ = false;  // the last token is a brace group, which may end the item
};

}  // namespace orvek::expand
