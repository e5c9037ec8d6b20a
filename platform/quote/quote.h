// Quasi-quotation: the entry header of platform/quote.
//
// A generator writes its output as template text:
//   static const Template kDecode{"fn decode(__decoder: &mut #D) -> Self { #inner }"};
//   return kDecode.expand(call.call_site(), {{"D", decoder_type}, {"inner", inner}});
// The text is lexed once, at first use (thread-safe), and compiled; an expansion is linear in
// the template and the values it splices.
//
// Template forms:
// - `#name` splices the token sequence bound to `name`, every token with its own span.
// - `#( ... )*` repeats its content; `#( ... ),*` and `#( ... ) => *` put the separator (one
//   punctuation character, or a joint run such as `=>`, its last character alone) between the
//   pieces. A separator cannot contain `*`. Repetitions nest, and groups inside them are fine.
// - Every other token is copied with the span given to `expand`, its jointness as lexed (so
//   `'a` stays a joint `'` and `a`); groups are rebuilt around their expanded content with
//   that span on both delimiters. `#[`, `#!`, `#{` and `#` before anything but an identifier
//   or `(` are plain tokens.
//
// Repetition: a `#( ... )*` is driven by every name used inside it, in nested repetitions
// too, whose value at that point is a list: iteration i gives each such name its i-th
// element, and a name bound to a token sequence stays the same in every iteration. So with
// `#( #a : #( #b ),* ; )*`, `a` a list of N and `b` a list of N lists, the outer repetition
// walks both and the inner one walks `b`'s i-th list. A flat list used only in a nested
// repetition therefore drives the outer one; to repeat the same items in every outer
// iteration, bind them as one token sequence instead.
//
// Templates are fixed texts, so these are programmer errors, not input errors: an unbound
// name, a name bound twice, a list spliced outside a repetition, a repetition with no list to
// drive it, driving lists of different lengths, `#( ... )` without `*`, and a template that
// does not lex. A debug build prints the template and the fault and aborts; a release build
// splices nothing for the faulty hole or repetition, runs a mismatched repetition to its
// shortest list, takes the later of two bindings, and treats a `#( ... )` without `*` as plain
// tokens. Every name the template uses must be bound, even one in a repetition that runs no
// time; a binding whose name the template does not use is ignored.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek {

// What `#name` stands for: a token sequence, a literal, or a list of values for a repetition.
//
// A sequence or syntax node given by reference is borrowed, not copied: the expansion copies
// its tokens into the output once. So a value must not outlive what it was made from, which
// the bindings of one expansion (built in the expanding call) never do. A sequence passed as a
// temporary, and a single token, are held by the value itself.
class QuoteValue {
 public:
  QuoteValue() = default;
  QuoteValue(TokenSeq&& tokens);             // NOLINT: implicit by design
  QuoteValue(const TokenSeq& tokens);        // NOLINT
  QuoteValue(const TokenNode& token);        // NOLINT
  QuoteValue(const IdentToken& ident);       // NOLINT
  QuoteValue(const LiteralToken& literal);   // NOLINT
  QuoteValue(std::vector<QuoteValue> list);  // NOLINT
  // Any syntax node: its tokens as written.
  template <class Node, class = decltype(std::declval<const Node&>().tokens.append_to(
                            std::declval<TokenSeq&>()))>
  QuoteValue(const Node& node)  // NOLINT
      : tokens_(node.tokens.data(), node.tokens.size()) {}

  QuoteValue(const QuoteValue& other);
  QuoteValue& operator=(const QuoteValue& other);
  QuoteValue(QuoteValue&&) noexcept = default;
  QuoteValue& operator=(QuoteValue&&) noexcept = default;
  ~QuoteValue() = default;
  // Literals such as `7usize`, `7u32` and `"text"`, spanned like the template's own tokens.
  static QuoteValue usize(std::uint64_t value);
  static QuoteValue u32(std::uint32_t value);
  static QuoteValue str(std::string_view value);
  // A list of anything a value can be made of.
  template <class T>
  static QuoteValue list(const std::vector<T>& items) {
    std::vector<QuoteValue> values;
    values.reserve(items.size());
    for (const T& item : items) values.emplace_back(item);
    return QuoteValue(std::move(values));
  }

  [[nodiscard]] bool is_list() const { return is_list_; }
  // Whether the expansion gives the tokens its own span.
  [[nodiscard]] bool takes_expansion_span() const { return takes_expansion_span_; }
  [[nodiscard]] std::span<const TokenNode> tokens() const { return tokens_; }
  [[nodiscard]] const std::vector<QuoteValue>& elements() const { return list_; }

 private:
  // A value of the one literal `literal`, which the expansion spans.
  static QuoteValue spanned_by_expansion(const TokenNode& literal);

  bool is_list_ = false;
  bool takes_expansion_span_ = false;
  TokenSeq held_;                      // the tokens the value holds itself, if any
  std::span<const TokenNode> tokens_;  // into `held_`, or borrowed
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
  [[nodiscard]] TokenSeq expand(SourceSpan span,
                                std::initializer_list<QuoteBinding> bindings) const;
  [[nodiscard]] TokenSeq expand(SourceSpan span, const std::vector<QuoteBinding>& bindings) const;
  // The same, appended to `out`.
  void expand_into(TokenSeq& out, SourceSpan span,
                   std::initializer_list<QuoteBinding> bindings) const;
  void expand_into(TokenSeq& out, SourceSpan span, const std::vector<QuoteBinding>& bindings) const;

  // The text as written, for reporting a fault.
  [[nodiscard]] std::string_view text() const { return text_; }

 private:
  const detail::CompiledTemplate& compiled() const;
  std::string text_;
  mutable std::unique_ptr<detail::CompiledTemplate> compiled_;
  mutable std::once_flag once_;
};

// ----- explicit appenders, for tokens whose span or form a template cannot give ----------------

// An identifier; `r#text` gives a raw one.
void append_ident_token(TokenSeq& out, std::string_view text, SourceSpan span);
// Punctuation `op` ("::", "=>", ",", "$"), every character but the last joint to the next.
void append_punct_token(TokenSeq& out, std::string_view op, SourceSpan span);
// One punctuation character with its jointness given.
void append_punct_token_spanned(TokenSeq& out, char ch, PunctJoin join, SourceSpan span);
void append_group_token(TokenSeq& out, GroupDelimiter delimiter, TokenSeq inner, SourceSpan span);
// A group whose delimiters carry different spans.
void append_group_token_spanned(TokenSeq& out, GroupDelimiter delimiter, TokenSeq inner,
                                SourceSpan open_span, SourceSpan close_span);
// `text` lexed (it must lex; otherwise a fault as for a template), every token spanned `span`.
void append_lexed_text(TokenSeq& out, std::string_view text, SourceSpan span);
// `'name`: a joint `'` and the identifier; `name` may be given with or without its `'`.
void append_lifetime_token(TokenSeq& out, std::string_view name, SourceSpan span);
void append_underscore_token(TokenSeq& out, SourceSpan span);
void interpolate_token_stream(TokenSeq& out, const TokenSeq& tokens);
void interpolate_ident(TokenSeq& out, const IdentToken& ident);
// A new string literal with value `value`.
void interpolate_string_literal(TokenSeq& out, std::string_view value, SourceSpan span);

// An identifier from formatted text, such as `make_formatted_ident("{}_subdiag", name)` giving
// `name_subdiag` with the span of `name`. Every `{}` is replaced; the result is raw only when
// `ident` is raw and the result is a reserved word.
[[nodiscard]] IdentToken make_formatted_ident(std::string_view format, const IdentToken& ident);

}  // namespace orvek
