// The expression, pattern and block parsers on any token input: a node or a syntax error, never
// a crash. A node parsed from the whole input prints back as exactly that input.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using orvek::fuzz::no_further_check;
  using orvek::fuzz::parse_and_check;
  orvek::fuzz::FuzzInput input;
  const orvek::SharedTokenSeq tokens = orvek::fuzz::lex_parse_input(data, size, input);
  if (!tokens) return 0;

  parse_and_check<orvek::ExprNode>(input, tokens, orvek::parse_expr,
                                   no_further_check<orvek::ExprNode>);
  parse_and_check<orvek::PatternNode>(input, tokens, orvek::parse_pattern,
                                      no_further_check<orvek::PatternNode>);
  parse_and_check<orvek::BlockNode>(input, tokens, orvek::parse_block,
                                    no_further_check<orvek::BlockNode>);
  return 0;
}
