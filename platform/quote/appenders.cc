// The explicit appenders and interpolations of quote.h.
#include <cassert>
#include <cctype>

#include "platform/quote/internal.h"
#include "platform/quote/quote.h"
#include "platform/tokens/lexer.h"

namespace orvek {

// The prefix moves from the text into the raw flag: `r#type` becomes the text `type` with raw set.
void append_ident_token(TokenSeq& out, std::string_view text, SourceSpan span) {
  const bool raw = text.starts_with("r#");
  if (raw) text.remove_prefix(2);
  out.push_back(make_ident(text, span, raw));
}

void append_punct_token(TokenSeq& out, std::string_view op, SourceSpan span) {
  assert(!op.empty());
  for (std::size_t i = 0; i < op.size(); ++i) {
    assert(std::ispunct(static_cast<unsigned char>(op[i])));
    // For `=>` this gives a joint `=` and an alone `>`; a single character is alone.
    out.push_back(make_punct(op[i], i + 1 < op.size() ? PunctJoin::Joint : PunctJoin::Alone, span));
  }
}

void append_punct_token_spanned(TokenSeq& out, char ch, PunctJoin join, SourceSpan span) {
  out.push_back(make_punct(ch, join, span));
}

void append_group_token(TokenSeq& out, GroupDelimiter delimiter, TokenSeq inner, SourceSpan span) {
  out.push_back(make_group(delimiter, std::move(inner), span));
}

void append_group_token_spanned(TokenSeq& out, GroupDelimiter delimiter, TokenSeq inner,
                                SourceSpan open_span, SourceSpan close_span) {
  // The content is moved into a shared constant sequence, the form make_group takes when the two
  // delimiters have separate spans.
  out.push_back(make_group(delimiter, std::make_shared<const TokenSeq>(std::move(inner)), open_span,
                           close_span));
}

void append_lexed_text(TokenSeq& out, std::string_view text, SourceSpan span) {
  LexResult lexed = lex_fragment(text, span);
  if (!lexed.ok())
    detail::quote_fault(text, "the text does not lex: " + lexed.errors.front().message);
  concat_token_streams(out, std::move(lexed.tokens));
}

void append_lifetime_token(TokenSeq& out, std::string_view name, SourceSpan span) {
  // At most one quote is removed, so `'a` and `a` give the same two tokens.
  if (name.starts_with('\'')) name.remove_prefix(1);
  out.push_back(make_punct('\'', PunctJoin::Joint, span));
  out.push_back(make_ident(name, span));
}

void append_underscore_token(TokenSeq& out, SourceSpan span) {
  out.push_back(make_ident("_", span));
}

void interpolate_token_stream(TokenSeq& out, const TokenSeq& tokens) {
  concat_token_streams(out, tokens);
}

void interpolate_ident(TokenSeq& out, const IdentToken& ident) {
  out.push_back(TokenNode{ident});
}

void interpolate_string_literal(TokenSeq& out, std::string_view value, SourceSpan span) {
  out.push_back(make_string_literal(value, span));
}

// Scans the format once from left to right and does not rescan inserted text, so braces are only
// looked for in the format itself. With an identifier `a`, "{}_{}" gives `a_a`.
IdentToken make_formatted_ident(std::string_view format, const IdentToken& ident) {
  std::string text;
  text.reserve(format.size() + ident.text.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    // At the last character compare() sees just one character, so a trailing `{` does not match
    // and is copied as it is.
    if (format.compare(i, 2, "{}") == 0) {
      text += ident.text;
      ++i;
    } else {
      text += format[i];
    }
  }
  // Worked out before `text` is moved from on the next line. A raw `type` formatted with "{}_x"
  // gives `type_x`, which is not reserved, so the raw flag is dropped.
  const bool raw = ident.raw && is_reserved_word(text);
  return IdentToken{std::move(text), raw, ident.span};
}

}  // namespace orvek
