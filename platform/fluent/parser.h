// The Fluent resource parser's internals: one recursive-descent pass over the text.
//
// Every step returns false once it has recorded the broken entry's error with `fail`; nothing
// is retried after a failure, so the first error recorded is the entry's error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fluent/fluent.h"

namespace orvek::detail {

[[nodiscard]] inline bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] inline bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
[[nodiscard]] inline bool is_identifier_char(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-';
}

class FluentParser {
 public:
  explicit FluentParser(std::string_view text) : text_(text) {}

  void parse(std::vector<ResourceEntry>& entries, std::vector<ResourceParseError>& errors);

 private:
  // What a placeable, selector or call argument turned out to be.
  enum class ExpressionKind : std::uint8_t {
    StringLiteral,
    NumberLiteral,
    FunctionReference,
    MessageReference,
    TermReference,
    VariableReference,
    Placeable,
  };
  struct Expression {
    ExpressionKind kind = ExpressionKind::StringLiteral;
    bool has_attribute = false;
    std::size_t start = 0;
  };

  // Entries (entries.cc).
  void parse_entry_or_junk();
  [[nodiscard]] bool parse_comment(CommentEntry& comment);
  // On success the definition takes the text of `comment` (when given) as its own.
  [[nodiscard]] bool parse_definition(std::string* comment);
  // An attribute that fails before its pattern has an element is no attribute: the list stops
  // before it and gives the start of its line in `broken_line`, the error pending. The entry
  // fails instead when it would have neither value nor attribute, and when the attribute's
  // pattern breaks after its first element (the attribute then ends where no line end follows).
  [[nodiscard]] bool parse_attributes(std::vector<MessageAttr>& attributes, bool has_value,
                                      std::optional<std::size_t>& broken_line);
  // `= pattern` after an identifier, the pattern optional, blanks allowed around `=`.
  [[nodiscard]] bool parse_assignment(std::optional<ByteRange>& value);
  void add_junk(std::size_t start);

  // Patterns and expressions (patterns.cc).
  // `value` (given empty) spans the elements read, also when a later element fails.
  [[nodiscard]] bool parse_pattern(std::optional<ByteRange>& value);
  [[nodiscard]] std::size_t block_element_start(std::size_t line_end) const;
  [[nodiscard]] bool parse_placeable();
  [[nodiscard]] bool check_selector(const Expression& selector);
  [[nodiscard]] bool parse_variants();
  [[nodiscard]] bool parse_inline_expression(Expression& expression);
  [[nodiscard]] bool call_follows() const;
  [[nodiscard]] bool parse_call_arguments();
  [[nodiscard]] bool parse_named_argument_value();

  // Tokens (lexemes.cc).
  [[nodiscard]] bool parse_identifier(std::string_view& id);
  [[nodiscard]] bool parse_string_literal();
  [[nodiscard]] bool parse_unicode_escape(std::size_t backslash);
  [[nodiscard]] bool parse_number_literal();
  [[nodiscard]] bool parse_digits();

  // Cursor helpers.
  [[nodiscard]] bool at(std::size_t p, char c) const { return p < text_.size() && text_[p] == c; }
  [[nodiscard]] bool is_at(char c) const { return at(pos_, c); }
  // A number literal starts here: a digit or a '-'.
  [[nodiscard]] bool at_number() const {
    return is_at('-') || (pos_ < text_.size() && is_ascii_digit(text_[pos_]));
  }
  // 1 for "\n", 2 for "\r\n", 0 elsewhere (the end of the text included).
  [[nodiscard]] std::size_t line_end_length(std::size_t p) const;
  [[nodiscard]] bool at_line_end(std::size_t p) const {
    return p >= text_.size() || line_end_length(p) != 0;
  }
  [[nodiscard]] std::size_t skip_blank_inline(std::size_t p) const;
  // Spaces and line ends.
  [[nodiscard]] std::size_t skip_blank(std::size_t p) const;
  [[nodiscard]] std::size_t skip_blank_block(std::size_t p) const;
  [[nodiscard]] std::size_t next_line_start(std::size_t p) const;
  // The byte length of the character at `p` (1 for a byte that starts no UTF-8 sequence).
  [[nodiscard]] std::size_t char_length(std::size_t p) const;

  // Records the entry's error over [start, end), or over the character at `start` when `end` is
  // not given; returns false.
  [[nodiscard]] bool fail(ResourceErrorKind kind, std::size_t start, std::string argument = {},
                          std::size_t end = 0);
  // Records "nesting too deep" at the placeable or call that opens one level too many.
  [[nodiscard]] bool fail_too_deep();

  // Counts nesting of placeables and call arguments, to bound the recursion.
  class NestingGuard {
   public:
    explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    [[nodiscard]] bool too_deep() const { return depth_ > kMaxFluentNesting; }

   private:
    int& depth_;
  };

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::vector<ResourceEntry>* entries_ = nullptr;
  std::vector<ResourceParseError>* errors_ = nullptr;
  ResourceParseError pending_;
};

}  // namespace orvek::detail
