// The expression, pattern and block parsers on any token input: a node or a syntax error, never
// a crash. A node parsed from the whole input prints back as exactly that input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_call.h"
#include "platform/syntax/syntax.h"

namespace {

using orvek::fuzz::require;

constexpr std::size_t kMaxParseInput = 64 * 1024;

template <class Node>
void parse_and_check(const orvek::fuzz::FuzzInput& input, const orvek::SharedTokenSeq& tokens,
                     const std::function<orvek::Parsed<Node>(orvek::TokenReader&)>& parser) {
  orvek::Parsed<Node> node = orvek::parse_whole_input<Node>(tokens, input.call_site, parser);
  if (!node.ok()) {
    for (const orvek::SyntaxMessage& message : node.error().messages()) {
      require(!message.text.empty(), "empty message");
      require(message.start == input.call_site || input.map.knows(message.start.start),
              "error span from nowhere");
    }
    return;
  }
  orvek::TokenSeq printed;
  orvek::print_syntax_node(printed, *node);
  require(printed.size() == tokens->size(), "printed node has another token count");
  for (std::size_t i = 0; i < printed.size(); ++i) {
    require(printed[i].span() == (*tokens)[i].span(), "printed node differs from its input");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxParseInput) size = kMaxParseInput;
  orvek::fuzz::FuzzInput input;
  const std::uint32_t file =
      input.map.add_file("", std::string(reinterpret_cast<const char*>(data), size));
  orvek::LexResult lexed = orvek::lex_file(input.map, file);
  if (!lexed.ok()) return 0;
  input.call_site = input.map.add_span(file, 0, static_cast<std::uint32_t>(size));
  const auto tokens = std::make_shared<const orvek::TokenSeq>(std::move(lexed.tokens));

  parse_and_check<orvek::ExprNode>(input, tokens, orvek::parse_expr);
  parse_and_check<orvek::PatternNode>(input, tokens, orvek::parse_pattern);
  parse_and_check<orvek::BlockNode>(input, tokens, orvek::parse_block);
  return 0;
}
