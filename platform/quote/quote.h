// Quasi-quotation: the entry header of platform/quote.
//
// A generator writes its output as template text:
//   static const Template kDecode{"fn decode(__decoder: &mut #D) -> Self { #inner }"};
//   return kDecode.expand(call.call_site(), {{"D", decoder_type}, {"inner", inner}});
// `#name` takes a bound value; `#( ... )*` repeats its content once per element of the lists
// bound to the names inside it (scalars repeat as they are), with the separator written before
// the `*` (`#( ... ),*`) between the pieces. Repetitions nest. `#[` and `#!` are plain tokens.
// The text is lexed once, at first use; every template token carries the span given to
// `expand`, and interpolated tokens keep their own spans.
#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek {

// What `#name` stands for: a token sequence, or a list of values for a repetition.
class QuoteValue {
 public:
  QuoteValue() = default;
  QuoteValue(TokenSeq tokens);           // NOLINT: implicit by design
  QuoteValue(const TokenNode& token);    // NOLINT
  QuoteValue(const IdentToken& ident);   // NOLINT
  QuoteValue(const LiteralToken& literal);  // NOLINT
  QuoteValue(std::vector<QuoteValue> list);  // NOLINT
  // Any syntax node: its tokens as written.
  template <class Node, class = decltype(std::declval<const Node&>().tokens.append_to(
                            std::declval<TokenSeq&>()))>
  QuoteValue(const Node& node) {  // NOLINT
    TokenSeq tokens;
    node.tokens.append_to(tokens);
    *this = QuoteValue(std::move(tokens));
  }
  // A list of anything a value can be made of.
  template <class T>
  static QuoteValue list(const std::vector<T>& items) {
    std::vector<QuoteValue> values;
    values.reserve(items.size());
    for (const T& item : items) values.emplace_back(item);
    return QuoteValue(std::move(values));
  }

  [[nodiscard]] bool is_list() const { return is_list_; }
  [[nodiscard]] const TokenSeq& tokens() const { return tokens_; }
  [[nodiscard]] const std::vector<QuoteValue>& elements() const { return list_; }

 private:
  bool is_list_ = false;
  TokenSeq tokens_;
  std::vector<QuoteValue> list_;
};

struct QuoteBinding {
  std::string_view name;
  QuoteValue value;
};

namespace detail {
struct CompiledTemplate;
}

class Template {
 public:
  explicit Template(std::string_view text);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // The template with its names bound; every template token spanned `span`.
  [[nodiscard]] TokenSeq expand(SourceSpan span, std::initializer_list<QuoteBinding> bindings) const;
  [[nodiscard]] TokenSeq expand(SourceSpan span, const std::vector<QuoteBinding>& bindings) const;
  // The same, appended to `out`.
  void expand_into(TokenSeq& out, SourceSpan span, std::initializer_list<QuoteBinding> bindings) const;
  void expand_into(TokenSeq& out, SourceSpan span, const std::vector<QuoteBinding>& bindings) const;

 private:
  const detail::CompiledTemplate& compiled() const;
  std::string text_;
  mutable std::unique_ptr<detail::CompiledTemplate> compiled_;
  mutable std::once_flag once_;
};

// ----- explicit appenders, for tokens whose span or form a template cannot give ----------------

void append_ident_token(TokenSeq& out, std::string_view text, SourceSpan span);
// Punctuation `op` ("::", "=>", ",", "$"), every character but the last joint to the next.
void append_punct_token(TokenSeq& out, std::string_view op, SourceSpan span);
// One punctuation character with its jointness given.
void append_punct_token_spanned(TokenSeq& out, char ch, PunctJoin join, SourceSpan span);
void append_group_token(TokenSeq& out, GroupDelimiter delimiter, TokenSeq inner, SourceSpan span);
// A group whose delimiters carry different spans.
void append_group_token_spanned(TokenSeq& out, GroupDelimiter delimiter, TokenSeq inner,
                                SourceSpan open_span, SourceSpan close_span);
// `text` lexed (it must lex), every token spanned `span`.
void append_lexed_text(TokenSeq& out, std::string_view text, SourceSpan span);
// `'name`: a joint `'` and the identifier.
void append_lifetime_token(TokenSeq& out, std::string_view name, SourceSpan span);
void append_underscore_token(TokenSeq& out, SourceSpan span);
void interpolate_token_stream(TokenSeq& out, const TokenSeq& tokens);
void interpolate_ident(TokenSeq& out, const IdentToken& ident);
// A new string literal with value `value`.
void interpolate_string_literal(TokenSeq& out, std::string_view value, SourceSpan span);
// An integer literal with `suffix` ("u32", "usize", or "" for none), such as `7u32`.
void interpolate_integer_literal(TokenSeq& out, std::uint64_t value, std::string_view suffix,
                                 SourceSpan span);

// An identifier from formatted text, such as `make_formatted_ident("{}_subdiag", name)` giving
// `name_subdiag` with the span of `name`.
[[nodiscard]] IdentToken make_formatted_ident(std::string_view format, const IdentToken& ident);

}  // namespace orvek
