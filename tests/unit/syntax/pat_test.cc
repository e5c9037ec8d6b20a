// Patterns: every form, ranges and their ends, alternatives, struct fields, and the errors.
#include <string>

#include "tests/unit/syntax/expr_dump.h"

namespace orvek {
namespace {

using testing::dump_pattern;
using testing::LexedSource;

// Parses pattern text and compares a prefix-form dump of the tree, or the error with its line and
// column, with an expected string. The helper below returns either result as one string, so the
// tables for good and bad input share this struct and the same loop. Tests that need a token no
// text can spell, or that look at what is left unread, build their tokens or reader by hand
// instead.
struct Case {
  const char* input;
  const char* expected;
};

std::string pattern(std::string_view input) {
  // The temporary source lives until the end of this statement, long enough for the parse and the
  // dump; the returned string owns its text.
  return LexedSource(input).parse<PatternNode>(parse_pattern, dump_pattern);
}

TEST(Pattern, BindingsLiteralsAndPaths) {
  const Case cases[] = {
      {"x", "x"},
      {"r#type", "r#type"},
      {"ref mut x", "ref mut x"},
      {"mut x @ Some(_)", "(@ mut x (Some _))"},
      {"e @ 1..=5", "(@ e (..= 1 5))"},
      {"_", "_"},
      {"..", ".."},
      {"1", "1"},
      {"-1", "-1"},
      {"-2.5f64", "-2.5f64"},
      {"\"s\"", "\"s\""},
      {"b'a'", "b'a'"},
      {"true", "true"},
      {"None", "None"},
      {"Foo::Bar", "Foo::Bar"},
      {"::a::B", "::a::B"},
      {"Self", "Self"},
      {"<T as Tr>::C", "<T as Tr>::C"},
      {"Vec::<u8>::EMPTY", "Vec::<u8>::EMPTY"},
      {"m!(x)", "m!(x)"},
      {"a::m![x]", "a::m![x]"},
      {"const { 1 + 1 }", "(const {(+ 1 1)})"},
  };
  for (const Case& c : cases) EXPECT_EQ(pattern(c.input), c.expected) << c.input;
}

// A missing end dumps as `nil`. In `(1.., ..)` the comma leaves the first range open, while the
// lone `..` after it is a rest pattern and not a range.
TEST(Pattern, Ranges) {
  const Case cases[] = {
      {"1..=5", "(..= 1 5)"},
      {"'a'..='z'", "(..= 'a' 'z')"},
      {"-5..0", "(.. -5 0)"},
      {"1..", "(.. 1 nil)"},
      {"..=5", "(..= nil 5)"},
      {"..5", "(.. nil 5)"},
      {"0...9", "(... 0 9)"},
      {"A::MIN..=A::MAX", "(..= A::MIN A::MAX)"},
      {"X..=-1", "(..= X -1)"},
      {"const { A }..=B", "(..= (const {A}) B)"},
      {"(1.., ..)", "(tuple (.. 1 nil) ..)"},
  };
  for (const Case& c : cases) EXPECT_EQ(pattern(c.input), c.expected) << c.input;
}

// The comma tells a tuple from parentheses: `(a)` is a paren, `(a,)` a tuple, yet `(..)` is a
// tuple without one. `&&x` gives two nested references, and a leading `|` makes an alternatives
// node even around a single pattern.
TEST(Pattern, Compound) {
  const Case cases[] = {
      {"()", "(tuple)"},
      {"(a)", "(paren a)"},
      {"(a,)", "(tuple a)"},
      {"(..)", "(tuple ..)"},
      {"(a, .., b)", "(tuple a .. b)"},
      {"Some(x)", "(Some x)"},
      {"S(a, ..)", "(S a ..)"},
      {"<T>::V(a)", "(<T>::V a)"},
      {"S { a, ref mut b, c: 1, 0: x, .. }", "(struct S a ref mut b (c 1) (0 x) ..)"},
      {"S { #[cfg(x)] a, }", "(struct S a)"},
      {"S {}", "(struct S)"},
      {"[a, b @ .., c]", "(slice a (@ b ..) c)"},
      {"[]", "(slice)"},
      {"&x", "(& x)"},
      {"&mut x", "(&mut x)"},
      {"&&x", "(& (& x))"},
      {"&(a..=b)", "(& (paren (..= a b)))"},
      {"A | B", "(| A B)"},
      {"| A | B | C", "(| A B C)"},
      {"| A", "(| A)"},
      {"Some(1 | 2)", "(Some (| 1 2))"},
      {"(A | B, C)", "(tuple (| A B) C)"},
  };
  for (const Case& c : cases) EXPECT_EQ(pattern(c.input), c.expected) << c.input;
}

TEST(Pattern, InvisibleGroupHoldsOnePattern) {
  LexedSource held("A | B");
  TokenSeq tokens;
  tokens.push_back(make_group(GroupDelimiter::Invisible, held.tokens(), {}, {}));
  Result<PatternNode> p = parse_whole_input<PatternNode>(tokens, {}, parse_pattern);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(dump_pattern(*p), "(group (| A B))");
}

TEST(Pattern, SingleTakesNoTopLevelAlternatives) {
  LexedSource source("a | b");
  TokenReader reader(source.tokens(), {});
  Result<PatternNode> p = parse_pattern_single(reader);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(dump_pattern(*p), "a");
  EXPECT_TRUE(reader.peek_punct("|"));
}

// Input that ends at the top level is reported at the call site, but inside brackets the closing
// one gives the position: in `S { a: }` that is the `}` at column 8.
TEST(Pattern, Errors) {
  const Case cases[] = {
      {"", "unexpected end of input, expected pattern @ call site"},
      {"if", "expected pattern @ 1:1"},
      {"{ a }", "expected pattern @ 1:1"},
      {"ref 1", "expected identifier @ 1:5"},
      {"mut", "unexpected end of input, expected identifier @ call site"},
      {"x @", "unexpected end of input, expected pattern @ call site"},
      {"S { a: }", "unexpected end of input, expected pattern @ 1:8"},
      {"S { a b }", "expected `,` @ 1:7"},
      {"S { .., a }", "unexpected token @ 1:7"},
      {"(a b)", "expected `,` @ 1:4"},
      {"1..=", "unexpected end of input, expected pattern @ call site"},
      {"..=", "unexpected end of input, expected pattern @ call site"},
      // `&` takes no range without parentheses.
      {"&a..=b", "unexpected token @ 1:3"},
      {"A | ", "unexpected end of input, expected pattern @ call site"},
  };
  for (const Case& c : cases) EXPECT_EQ(pattern(c.input), c.expected) << c.input;
}

TEST(Pattern, NestingIsBounded) {
  EXPECT_EQ(pattern(std::string(200, '&') + "x").substr(0, 8), "(& (& (&");
  EXPECT_EQ(pattern(std::string(5000, '&') + "x"), "nesting too deep @ 1:258");
  EXPECT_EQ(pattern(std::string(5000, '|') + "x").substr(0, 17), "expected pattern ");
  std::string bindings;
  for (int i = 0; i < 5000; ++i) bindings += "a @ ";
  EXPECT_EQ(pattern(bindings + "b").substr(0, 17), "nesting too deep ");
}

}  // namespace
}  // namespace orvek
