/*
 * Checks that a literal token yields the characters it stands for, with quotes, prefix, suffix and
 * escapes resolved, and no value for a number or a bad escape.
 */
#include "platform/tokens/literal_value.h"

#include <gtest/gtest.h>

#include "platform/tokens/lexer.h"

namespace orvek {
namespace {

// Lexes text that must hold exactly one token. An empty result can mean a wrong token count, a
// token that is no literal, or a literal without a value; only the count is also reported as a
// failure here.
std::optional<std::string> value_of(std::string_view text) {
  const LexResult lexed = lex_fragment(text, SourceSpan{});
  EXPECT_EQ(lexed.tokens.size(), 1u) << text;
  if (lexed.tokens.size() != 1 || lexed.tokens[0].literal() == nullptr) return std::nullopt;
  return literal_value(*lexed.tokens[0].literal());
}

TEST(LiteralValue, DecodesEveryQuotedKind) {
  const struct {
    std::string_view literal;
    // A view with its own length, because the first value ends in a null byte that a plain
    // character pointer would lose; its 8 counts that byte and the two of `é`.
    std::string_view value;
  } cases[] = {
      {R"("a\n\x41\u{e9}\\\"\0")", std::string_view("a\nA\xC3\xA9\\\"\0", 8)},
      {"\"a\\\n    b\"", "ab"},
      {R"("x"suffix)", "x"},
      {R"(r#"a\n"b"#)", R"(a\n"b)"},
      {R"('\u{1F600}')", "\xF0\x9F\x98\x80"},
      {R"('\'')", "'"},
      {R"(b'\xFF')", "\xFF"},
      {R"(b"\xFF\t")", "\xFF\t"},
      {R"(br"\x")", R"(\x)"},
      {R"(c"\xC3\xA9\u{e9}")", "\xC3\xA9\xC3\xA9"},
      {R"(cr"x")", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(value_of(c.literal), std::string(c.value)) << c.literal;
}

TEST(LiteralValue, NothingForNumbersAndFaults) {
  EXPECT_EQ(literal_value(*make_integer_literal(7, "u32", SourceSpan{}).literal()), std::nullopt);
  EXPECT_EQ(literal_value(*make_literal(LiteralKind::Str, R"("\q")", 4, SourceSpan{}).literal()),
            std::nullopt);
  // A made literal with a "\r\n" line end reads it as "\n".
  EXPECT_EQ(
      literal_value(*make_literal(LiteralKind::RawStr, "r\"a\r\nb\"", 7, SourceSpan{}).literal()),
      "a\nb");
  // A string literal made from plain text must read back as the same text, including tab, quotes
  // and a control character.
  EXPECT_EQ(literal_value(*make_string_literal("tab\there \"q\" \x01", SourceSpan{}).literal()),
            "tab\there \"q\" \x01");
}

}  // namespace
}  // namespace orvek
