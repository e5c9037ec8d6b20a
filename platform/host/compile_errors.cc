/*
 * Finds `compile_error!` invocations by their token shape alone: `collect` walks the stream depth
 * first, asks `invocation_at` about each position it reaches, and descends into groups that are
 * not part of a match.
 */
#include "platform/host/compile_errors.h"

#include <optional>

#include "platform/tokens/literal_value.h"

namespace orvek {
namespace {

// The message of `compile_error ! group` starting at tokens[i], if that is one.
std::optional<std::string> invocation_at(const TokenSeq& tokens, std::size_t i) {
  if (i + 2 >= tokens.size()) return std::nullopt;
  const IdentToken* name = tokens[i].ident();
  const PunctToken* bang = tokens[i + 1].punct();
  const DelimitedGroup* group = tokens[i + 2].group();
  // A raw `r#compile_error` does not count, and the group must hold exactly one token.
  if (name == nullptr || name->raw || name->text != "compile_error" || bang == nullptr ||
      bang->ch != '!' || group == nullptr || group->tokens().size() != 1) {
    return std::nullopt;
  }
  const LiteralToken* literal = group->tokens()[0].literal();
  if (literal == nullptr || !is_str_literal_kind(literal->kind)) {
    return std::nullopt;
  }
  return literal_value(*literal);
}

void collect(const TokenSeq& tokens, std::vector<CompileErrorInvocation>& found) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (std::optional<std::string> message = invocation_at(tokens, i)) {
      found.push_back({std::move(*message), tokens[i].span(), tokens[i + 2].span()});
      // Skips the `!` and the group: with the loop's own increment a match at 0 continues at 3, so
      // the matched group is not searched again.
      i += 2;
    } else if (const DelimitedGroup* group = tokens[i].group()) {
      collect(group->tokens(), found);
    }
  }
}

}  // namespace

std::vector<CompileErrorInvocation> find_compile_errors(const TokenSeq& tokens) {
  std::vector<CompileErrorInvocation> found;
  collect(tokens, found);
  return found;
}

}  // namespace orvek
