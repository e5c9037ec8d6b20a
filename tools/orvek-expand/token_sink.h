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
  // A token that the expansion made.
  virtual void push(TokenNode token) = 0;
  // `tokens[i]`, passed on as it is.
  virtual void keep(const TokenSeq& tokens, std::size_t i) { push(tokens[i]); }
};

// The content of a group, rebuilt only once the expansion changes it: while every token is
// kept in order, nothing is copied and the group stays the one shared group it was.
class GroupSink final : public TokenSink {
 public:
  explicit GroupSink(const TokenSeq& original) : original_(original) {}

  void push(TokenNode token) override;
  void keep(const TokenSeq& tokens, std::size_t i) override;
  [[nodiscard]] bool changed() const { return copied_ || kept_ != original_.size(); }
  // The new content, once `changed()`.
  [[nodiscard]] TokenSeq take();

 private:
  // Leaves the unchanged start and copies it, as something else comes after it.
  void copy_kept();

  const TokenSeq& original_;
  std::size_t kept_ = 0;  // how many tokens of the original are kept, in order, so far
  bool copied_ = false;
  TokenSeq tokens_;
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
