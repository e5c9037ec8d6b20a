#include "tests/cases/runner/invisible_notation.h"

#include <memory>

namespace orvek::cases {
namespace {

bool is_marker(const TokenNode& token) {
  const PunctToken* punct = token.punct();
  return punct && punct->ch == '$' && punct->join == PunctJoin::Alone;
}

bool is_parenthesis(const TokenNode& token) {
  const DelimitedGroup* group = token.group();
  return group && group->delimiter == GroupDelimiter::Parenthesis;
}

}  // namespace

TokenSeq with_invisible_groups(const TokenSeq& tokens) {
  TokenSeq out;
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const DelimitedGroup* group = tokens[i].group();
    GroupDelimiter delimiter = group ? group->delimiter : GroupDelimiter::Parenthesis;
    if (is_marker(tokens[i]) && i + 1 < tokens.size() && is_parenthesis(tokens[i + 1])) {
      group = tokens[++i].group();
      delimiter = GroupDelimiter::Invisible;
    }
    if (!group) {
      out.push_back(tokens[i]);
      continue;
    }
    out.push_back(make_group(
        delimiter, std::make_shared<const TokenSeq>(with_invisible_groups(group->tokens())),
        group->open_span, group->close_span));
  }
  return out;
}

}  // namespace orvek::cases
