// The parse position: a cursor over one token sequence (the macro input or one group's content).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/syntax/error.h"
#include "platform/tokens/tokens.h"

namespace orvek {

// A run of tokens of one shared sequence: what a syntax node was read from.
struct TokenSlice {
  SharedTokenSeq seq;  // null only for an empty slice
  std::uint32_t begin = 0;
  std::uint32_t end = 0;

  [[nodiscard]] bool empty() const { return begin == end; }
  [[nodiscard]] std::size_t size() const { return end - begin; }
  [[nodiscard]] const TokenNode* data() const { return seq ? seq->data() + begin : nullptr; }
  [[nodiscard]] const TokenNode* begin_ptr() const { return data(); }
  [[nodiscard]] const TokenNode* end_ptr() const { return data() + size(); }
  [[nodiscard]] const TokenNode& operator[](std::size_t i) const { return (*seq)[begin + i]; }
  // Appends the tokens, with their own spans, to `out`.
  void append_to(TokenSeq& out) const;
  [[nodiscard]] TokenSeq to_seq() const;
};

// A slice over a whole sequence.
[[nodiscard]] TokenSlice whole_slice(SharedTokenSeq seq);

// An error from the first of `tokens` (not empty) to the last.
[[nodiscard]] SyntaxError error_spanning_tokens(std::string text, const TokenSlice& tokens);

// Where a reader records the first token left unread in a group whose reader was released.
// Shared by a reader and the readers of the groups inside it.
struct LeftoverLog {
  std::optional<SourceSpan> first;
};

class TokenReader {
 public:
  // A reader over `seq`; `end_span` is where "unexpected end of input, ..." errors stand (the
  // closing delimiter of a group, the call site for a whole input).
  TokenReader(SharedTokenSeq seq, SourceSpan end_span,
              std::shared_ptr<LeftoverLog> log = std::make_shared<LeftoverLog>());

  [[nodiscard]] bool is_empty() const { return pos_ >= seq_->size(); }
  // The token `n` places ahead, or null past the end.
  [[nodiscard]] const TokenNode* peek(std::size_t n = 0) const {
    const std::size_t at = pos_ + n;
    return at < seq_->size() ? seq_->data() + at : nullptr;
  }
  // Consumes and returns the next token; null at the end.
  const TokenNode* next() {
    const TokenNode* token = peek();
    if (token) ++pos_;
    return token;
  }
  // The span of the next token, or the end span.
  [[nodiscard]] SourceSpan span() const;
  [[nodiscard]] SourceSpan end_span() const { return end_span_; }

  // True when the next tokens are the punctuation `op` ("::", "->", "#", "'", ...) with every
  // character but the last joint to the next, starting `n` tokens ahead.
  [[nodiscard]] bool peek_punct(std::string_view op, std::size_t n = 0) const;
  // True when the token `n` ahead is an identifier (raw or not) with exactly this text and
  // not raw: keywords are tested this way.
  [[nodiscard]] bool peek_keyword(std::string_view text, std::size_t n = 0) const;
  // True when the token `n` ahead is a group with this delimiter.
  [[nodiscard]] bool peek_group(GroupDelimiter delimiter, std::size_t n = 0) const;
  // True when the token `n` ahead starts a lifetime (`'` joint to an identifier), or is an
  // invisible group holding exactly one.
  [[nodiscard]] bool peek_lifetime(std::size_t n = 0) const;
  // When the token `n` ahead is an invisible group, the form in which a macro expansion hands
  // over each fragment it substitutes (`$x:literal`, `$x:path`, ...), a reader over what it
  // holds: the innermost content when groups hold nothing but one group each. Nullopt for
  // any other token.
  [[nodiscard]] std::optional<TokenReader> peek_invisible(std::size_t n = 0) const;

  // An error with `message` at the next token, or "unexpected end of input, " + `message` at
  // the end span when no token is left.
  [[nodiscard]] SyntaxError error(std::string_view message) const;

  // Consumes `op` or fails with "expected `op`".
  Status expect_punct(std::string_view op);
  // Consumes `op` and gives the span of its first character, or fails with "expected `op`".
  [[nodiscard]] Result<SourceSpan> parse_punct(std::string_view op);
  // Consumes the keyword or fails with "expected `text`".
  Status expect_keyword(std::string_view text);
  // Consumes an identifier that is not a reserved word or `_`, or fails with
  // "expected identifier".
  [[nodiscard]] Result<IdentToken> parse_ident();
  // Consumes any identifier, reserved words and `_` included.
  [[nodiscard]] Result<IdentToken> parse_any_ident();
  // Consumes a group with `delimiter` and gives a reader over its content that shares this
  // reader's leftover log; fails with "expected parentheses", "expected curly braces" or
  // "expected square brackets".
  [[nodiscard]] Result<TokenReader> parse_group(GroupDelimiter delimiter);
  // Like `parse_group`, also giving the group token itself.
  [[nodiscard]] Result<TokenReader> parse_group(GroupDelimiter delimiter,
                                                const DelimitedGroup** group);

  // The position, and the tokens consumed since an earlier position.
  [[nodiscard]] std::uint32_t position() const { return pos_; }
  [[nodiscard]] TokenSlice slice_from(std::uint32_t start) const;
  // The tokens not yet consumed.
  [[nodiscard]] TokenSlice rest() const;
  [[nodiscard]] const SharedTokenSeq& sequence() const { return seq_; }
  // A reader over the same sequence at `position` (at most its size), sharing the leftover
  // log: for looking at tokens already consumed.
  [[nodiscard]] TokenReader at_position(std::uint32_t position) const;
  [[nodiscard]] const std::shared_ptr<LeftoverLog>& leftover_log() const { return log_; }

  // Done with this reader: a token still unread is recorded as the log's first leftover
  // (when none is recorded yet).
  void release();

 private:
  // `'` joint to an identifier, as the tokens stand.
  [[nodiscard]] bool peek_written_lifetime(std::size_t n) const;

  SharedTokenSeq seq_;
  std::uint32_t pos_ = 0;
  SourceSpan end_span_;
  std::shared_ptr<LeftoverLog> log_;
};

// Parses the whole of `input` with `parser`. After the parser succeeds, a recorded leftover
// and then a token left at the top level fail with "unexpected token" at that token. A
// sequence passed as a temporary is moved into the reader, any other is copied.
template <class T>
[[nodiscard]] Result<T> parse_whole_input(const TokenSeq& input, SourceSpan call_site,
                                          const std::function<Result<T>(TokenReader&)>& parser);
template <class T>
[[nodiscard]] Result<T> parse_whole_input(TokenSeq&& input, SourceSpan call_site,
                                          const std::function<Result<T>(TokenReader&)>& parser);

// The same over a shared sequence.
template <class T>
[[nodiscard]] Result<T> parse_whole_input(SharedTokenSeq input, SourceSpan call_site,
                                          const std::function<Result<T>(TokenReader&)>& parser);

// Separated lists with their separators as written (a trailing one kept).
template <class T>
struct SeparatedList {
  std::vector<T> items;
  std::vector<SourceSpan> separators;  // separators[i] follows items[i]
  TokenSlice tokens;

  [[nodiscard]] bool has_trailing() const {
    return separators.size() == items.size() && !items.empty();
  }
};

// Parses `item (sep item)* sep?` up to the end of `reader`.
template <class T>
[[nodiscard]] Result<SeparatedList<T>> parse_separated_list(
    TokenReader& reader, std::string_view separator,
    const std::function<Result<T>(TokenReader&)>& item);

}  // namespace orvek

#include "platform/syntax/reader_inl.h"
