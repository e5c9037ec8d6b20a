#include "platform/syntax/reader.h"

#include <string>
#include <utility>

#include "platform/syntax/internal.h"

namespace orvek {

void TokenSlice::append_to(TokenSeq& out) const {
  if (empty()) return;
  out.insert(out.end(), begin_ptr(), end_ptr());
}

TokenSeq TokenSlice::to_seq() const {
  TokenSeq out;
  append_to(out);
  return out;
}

// Needs at least one token, since it reads the first and the last.
SyntaxError error_spanning_tokens(std::string text, const TokenSlice& tokens) {
  return SyntaxError(std::move(text), tokens[0].span(), tokens[tokens.size() - 1].span());
}

TokenSlice whole_slice(SharedTokenSeq seq) {
  // Read before `seq` is moved into the slice, which would leave the pointer null.
  const auto size = static_cast<std::uint32_t>(seq->size());
  return {std::move(seq), 0, size};
}

TokenReader::TokenReader(SharedTokenSeq seq, SourceSpan end_span, std::shared_ptr<LeftoverLog> log)
    : seq_(std::move(seq)), end_span_(end_span), log_(std::move(log)) {}

TokenReader TokenReader::at_position(std::uint32_t position) const {
  TokenReader reader = *this;
  reader.pos_ = position;
  return reader;
}

SourceSpan TokenReader::span() const {
  const TokenNode* token = peek();
  return token ? token->span() : end_span_;
}

// Operators are stored one character to a token. All but the last must be joined to the next, so
// `| |` does not match `||`. What follows the last one is not checked, so `|` also matches the
// start of `||`.
bool TokenReader::peek_punct(std::string_view op, std::size_t n) const {
  for (std::size_t i = 0; i < op.size(); ++i) {
    const TokenNode* token = peek(n + i);
    const PunctToken* punct = token ? token->punct() : nullptr;
    if (!punct || punct->ch != op[i]) return false;
    if (i + 1 < op.size() && punct->join != PunctJoin::Joint) return false;
  }
  return !op.empty();
}

bool TokenReader::peek_keyword(std::string_view text, std::size_t n) const {
  const TokenNode* token = peek(n);
  const IdentToken* ident = token ? token->ident() : nullptr;
  // A raw identifier never counts as a keyword: `r#mut` is a name.
  return ident && !ident->raw && ident->text == text;
}

bool TokenReader::peek_group(GroupDelimiter delimiter, std::size_t n) const {
  const TokenNode* token = peek(n);
  const DelimitedGroup* group = token ? token->group() : nullptr;
  return group && group->delimiter == delimiter;
}

namespace {
const DelimitedGroup* invisible_group(const TokenNode* token) {
  const DelimitedGroup* group = token ? token->group() : nullptr;
  return group && group->delimiter == GroupDelimiter::Invisible ? group : nullptr;
}
}  // namespace

std::optional<TokenReader> TokenReader::peek_invisible(std::size_t n) const {
  const DelimitedGroup* group = invisible_group(peek(n));
  if (!group) return std::nullopt;
  while (group->tokens().size() == 1) {
    const DelimitedGroup* inner = invisible_group(group->tokens().data());
    if (!inner) break;
    group = inner;
  }
  return TokenReader(group->stream, group->close_span, log_);
}

bool TokenReader::peek_lifetime(std::size_t n) const {
  if (std::optional<TokenReader> held = peek_invisible(n)) {
    return held->peek_written_lifetime(0) && !held->peek(2);
  }
  return peek_written_lifetime(n);
}

bool TokenReader::peek_written_lifetime(std::size_t n) const {
  const TokenNode* quote = peek(n);
  const PunctToken* punct = quote ? quote->punct() : nullptr;
  if (!punct || punct->ch != '\'' || punct->join != PunctJoin::Joint) return false;
  const TokenNode* name = peek(n + 1);
  return name && name->ident();
}

// At the end of the input there is no token to point at, so the message gets a prefix and the end
// span.
SyntaxError TokenReader::error(std::string_view message) const {
  if (is_empty()) return SyntaxError("unexpected end of input, " + std::string(message), end_span_);
  return SyntaxError(std::string(message), span());
}

Status TokenReader::expect_punct(std::string_view op) {
  ORVEK_RETURN_IF_ERROR(parse_punct(op));
  return Unit{};
}

Result<SourceSpan> TokenReader::parse_punct(std::string_view op) {
  if (!peek_punct(op)) return error("expected `" + std::string(op) + "`");
  const SourceSpan first = span();
  pos_ += static_cast<std::uint32_t>(op.size());
  return first;
}

Status TokenReader::expect_keyword(std::string_view text) {
  if (!peek_keyword(text)) return error("expected `" + std::string(text) + "`");
  ++pos_;
  return Unit{};
}

Result<IdentToken> TokenReader::parse_ident() {
  const TokenNode* token = peek();
  const IdentToken* ident = token ? token->ident() : nullptr;
  if (!ident || !detail::is_name_ident(*ident)) {
    return error("expected identifier");
  }
  ++pos_;
  return *ident;
}

Result<IdentToken> TokenReader::parse_any_ident() {
  const TokenNode* token = peek();
  const IdentToken* ident = token ? token->ident() : nullptr;
  if (!ident) return error("expected identifier");
  ++pos_;
  return *ident;
}

namespace {
std::string_view expected_group_message(GroupDelimiter delimiter) {
  switch (delimiter) {
    case GroupDelimiter::Parenthesis:
      return "expected parentheses";
    case GroupDelimiter::Brace:
      return "expected curly braces";
    case GroupDelimiter::Bracket:
      return "expected square brackets";
    case GroupDelimiter::Invisible:
      return "expected invisible group";
  }
  return "expected group";
}
}  // namespace

Result<TokenReader> TokenReader::parse_group(GroupDelimiter delimiter) {
  const DelimitedGroup* group = nullptr;
  return parse_group(delimiter, &group);
}

Result<TokenReader> TokenReader::parse_group(GroupDelimiter delimiter,
                                             const DelimitedGroup** group) {
  if (!peek_group(delimiter)) return error(expected_group_message(delimiter));
  *group = next()->group();
  return TokenReader((*group)->stream, (*group)->close_span, log_);
}

TokenSlice TokenReader::slice_from(std::uint32_t start) const {
  return {seq_, start, pos_};
}

TokenSlice TokenReader::rest() const {
  return {seq_, pos_, static_cast<std::uint32_t>(seq_->size())};
}

void TokenReader::release() {
  // Nested readers share the log, so only the first leftover among them is kept. Moving to the end
  // afterwards makes a second call do nothing.
  if (!is_empty() && !log_->first) log_->first = span();
  pos_ = static_cast<std::uint32_t>(seq_->size());
}

}  // namespace orvek
