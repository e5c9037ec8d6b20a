/*
 * Turns a token sequence into one line of text for comparison in tests, recursing into groups and
 * adding spans that differ from kSite.
 */
#include "tests/unit/quote/dump.h"

namespace orvek::testing {
namespace {

void append_span(std::string& out, SourceSpan span) {
  // Template tokens carry this span, so leaving it out makes spliced tokens stand out. Otherwise
  // {1, 1} prints `@1` and {20, 21} prints `@20-21`.
  if (span == kSite) return;
  out += '@' + std::to_string(span.start);
  if (span.end != span.start) out += '-' + std::to_string(span.end);
}

void dump_into(std::string& out, const TokenSeq& tokens) {
  // Starts true so that no space precedes the first token; afterwards only joint punctuation sets
  // it.
  bool glue = true;
  for (const TokenNode& token : tokens) {
    if (!glue) out += ' ';
    glue = false;
    if (const DelimitedGroup* group = token.group()) {
      const bool invisible = group->delimiter == GroupDelimiter::Invisible;
      out += invisible ? "<<" : std::string(1, open_char(group->delimiter));
      append_span(out, group->open_span);
      // An empty group prints as `()` with no inner spaces.
      if (!group->tokens().empty()) {
        out += ' ';
        dump_into(out, group->tokens());
        out += ' ';
      }
      out += invisible ? ">>" : std::string(1, close_char(group->delimiter));
      append_span(out, group->close_span);
    } else if (const IdentToken* ident = token.ident()) {
      out += (ident->raw ? "r#" : "") + ident->text;
      append_span(out, ident->span);
    } else if (const PunctToken* punct = token.punct()) {
      out += punct->ch;
      append_span(out, punct->span);
      glue = punct->join == PunctJoin::Joint;
    } else {
      // Reached only after the other three kinds are ruled out, so the literal is dereferenced
      // unchecked.
      out += token.literal()->text;
      append_span(out, token.span());
    }
  }
}

}  // namespace

std::string dump(const TokenSeq& tokens) {
  std::string out;
  dump_into(out, tokens);
  return out;
}

}  // namespace orvek::testing
