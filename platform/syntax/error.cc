/*
 * Turns each message of a syntax error into its own `compile_error!` call, so that compiling the
 * resulting tokens reports the message texts to the user.
 */
#include "platform/syntax/error.h"

namespace orvek {

TokenSeq syntax_error_to_tokens(const SyntaxError& error) {
  TokenSeq out;
  for (const SyntaxMessage& message : error.messages()) {
    out.push_back(make_ident("compile_error", message.start));
    out.push_back(make_punct('!', PunctJoin::Alone, message.start));
    TokenSeq inner;
    inner.push_back(make_string_literal(message.text, message.end));
    out.push_back(make_group(GroupDelimiter::Brace, std::move(inner), message.end));
  }
  return out;
}

}  // namespace orvek
