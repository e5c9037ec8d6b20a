// Literals: reading them and resolving their values.
#include <string>

#include "tests/unit/syntax/item_fixture.h"

namespace orvek {
namespace {

using testing::LexedSource;

// Lexes literal source text and checks the string value decoded from it, then which literals the
// two literal parsers accept. A LexedSource owns the tokens in each test, and only_literal binds a
// reference to the first of them, so the source has to stay alive while the reference is used.
// Token 0 must be a literal, because the pointer is dereferenced unchecked.
const LiteralToken& only_literal(const LexedSource& source) {
  return *source.tokens()->at(0).literal();
}

TEST(LiteralValue, StringsWithEscapes) {
  struct Case {
    const char* input;
    bool ok;
    const char* value;
  };
  const Case cases[] = {
      {R"("plain")", true, "plain"},
      {R"("a\n\t\r\\\"\'b")", true, "a\n\t\r\\\"'b"},
      {R"("\x41\u{1F600}\u{1_F6_00}")", true, "A\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
      {"\"line \\\n     continued\"", true, "line continued"},
      {R"(r"raw \n")", true, "raw \\n"},
      {R"(r##"a "# b"##)", true, "a \"# b"},
      {R"("x"suffix)", true, "x"},
      {R"(b"\xFF\n")", true, "\xFF\n"},
      {R"(br"\x")", true, "\\x"},
      {R"(c"\u{e9}")", true, "\xC3\xA9"},
      {"'a'", false, ""},
      {"1", false, ""},
  };
  for (const Case& c : cases) {
    LexedSource source(c.input);
    std::string value;
    EXPECT_EQ(literal_string_value(only_literal(source), value), c.ok) << c.input;
    // Compared on rejected rows too, where the string must still be empty.
    EXPECT_EQ(value, c.value) << c.input;
  }
}

TEST(LiteralValue, NulIsKept) {
  LexedSource source(R"("a\0b")");
  std::string value;
  ASSERT_TRUE(literal_string_value(only_literal(source), value));
  // The length is given because construction from a bare `const char*` would stop at the NUL and
  // leave "a".
  EXPECT_EQ(value, std::string("a\0b", 3));
}

TEST(LiteralNode, ParseLiteralAndStrLiteral) {
  struct Case {
    const char* input;
    const char* literal;  // parse_literal: "ok" or the error
    const char* str;      // parse_str_literal: the value or the error
  };
  const Case cases[] = {
      {R"("a\tb")", "ok", "a\tb"},
      {R"(r#"x"#)", "ok", "x"},
      {"true", "ok", "expected string literal @ 1:1"},
      {"3u8", "ok", "expected string literal @ 1:1"},
      {R"(b"x")", "ok", "expected string literal @ 1:1"},
      {"-1", "expected literal @ 1:1", "expected string literal @ 1:1"},
      {"r#true", "expected literal @ 1:1", "expected string literal @ 1:1"},
      {"", "unexpected end of input, expected literal @ call site",
       "unexpected end of input, expected string literal @ call site"},
  };
  for (const Case& c : cases) {
    LexedSource source(c.input);
    Result<LiteralNode> literal =
        parse_whole_input<LiteralNode>(source.tokens(), {}, parse_literal);
    EXPECT_EQ(literal.ok() ? "ok" : source.dump_error(literal.error()), c.literal) << c.input;
    Result<StrLiteralNode> str =
        parse_whole_input<StrLiteralNode>(source.tokens(), {}, parse_str_literal);
    EXPECT_EQ(str.ok() ? string_literal_value(*str) : source.dump_error(str.error()), c.str)
        << c.input;
  }
}

}  // namespace
}  // namespace orvek
