// Shared by the parser fuzz targets: a whole-input parse whose node prints back as its input and
// whose errors stand at input spans.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "fuzz/fuzz_call.h"
#include "platform/syntax/syntax.h"

namespace orvek::fuzz {

// The input lexed as one file, cut to its first `kMaxInput` bytes; null when it does not lex.
inline SharedTokenSeq lex_parse_input(const std::uint8_t* data, std::size_t size,
                                      FuzzInput& input) {
  if (!lex_input({reinterpret_cast<const char*>(data), std::min(size, kMaxInput)}, input)) {
    return nullptr;
  }
  return std::make_shared<const TokenSeq>(std::move(input.tokens));
}

inline void check_error(const FuzzInput& input, const orvek::SyntaxError& error) {
  for (const orvek::SyntaxMessage& message : error.messages()) {
    require(!message.text.empty(), "empty message");
    require(from_input(input, message.start) && from_input(input, message.end),
            "error span from nowhere");
  }
}

template <class Node>
void print_back(orvek::TokenSeq& out, const Node& node) {
  orvek::print_syntax_node(out, node);
}

inline void print_back(orvek::TokenSeq& out, const std::vector<orvek::AttributeNode>& attrs) {
  for (const orvek::AttributeNode& attr : attrs) orvek::print_syntax_node(out, attr);
}

// The node's tokens are the whole input, token for token.
template <class Node>
void check_round_trip(const orvek::TokenSeq& input, const Node& node) {
  orvek::TokenSeq printed;
  print_back(printed, node);
  require(printed.size() == input.size(), "printed node has another token count");
  for (std::size_t i = 0; i < printed.size(); ++i) {
    require(printed[i].span() == input[i].span(), "printed node differs from its input");
  }
}

template <class Node>
void no_further_check(const Node&) {}

template <class Node>
void parse_and_check(const FuzzInput& input, const orvek::SharedTokenSeq& tokens,
                     const std::function<orvek::Result<Node>(orvek::TokenReader&)>& parser,
                     const std::function<void(const Node&)>& check) {
  orvek::Result<Node> node = orvek::parse_whole_input<Node>(tokens, input.call_site, parser);
  if (!node.ok()) {
    check_error(input, node.error());
    return;
  }
  check_round_trip(*tokens, *node);
  check(*node);
}

}  // namespace orvek::fuzz
