#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/quote/quote.h"
#include "platform/syntax/reader.h"
#include "tests/unit/quote/dump.h"

namespace orvek {
namespace {

using testing::at;
using testing::dump;
using testing::kSite;
using testing::lexed;

// A list of single-token values, the i-th spanned `at(first + i)`.
QuoteValue idents(std::vector<std::string_view> texts, SpanHandle first) {
  std::vector<QuoteValue> values;
  for (std::string_view text : texts) values.emplace_back(lexed(text, first++));
  return QuoteValue(std::move(values));
}

struct Case {
  std::string_view text;
  std::vector<QuoteBinding> bindings;
  std::string_view expected;
};

void expect_expansions(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Template tmpl{c.text};
    EXPECT_EQ(dump(tmpl.expand(kSite, c.bindings)), c.expected) << c.text;
  }
}

TEST(TemplateTest, HolesAndPlainTokens) {
  expect_expansions({
      {"fn decode(__decoder: &mut #D) -> Self { #inner }",
       {{"D", lexed("Foo<T>", 1)}, {"inner", lexed("todo!()", 2)}},
       "fn decode ( __decoder : & mut Foo@1 <@1 T@1 >@1 ) -> Self { todo@2 !@2 (@2)@2 }"},
      // `#` before anything but an identifier or `(` stays a token; `##x` is `#` and a hole.
      {"#[inline] #![allow(x)] # 1 #{a} ##x #",
       {{"x", lexed("y", 1)}},
       "# [ inline ] #! [ allow ( x ) ] # 1 # { a } # y@1 #"},
      // Punctuation written just before a hole stands alone, so `<` does not glue to `Idx`.
      {"From<#t> ::#t", {{"t", lexed("Idx", 1)}}, "From < Idx@1 > :: Idx@1"},
      {"T: 'a + Copy", {}, "T : 'a + Copy"},
      // Groups are rebuilt around holes at any depth; a value may be spliced twice.
      {"{ ( #x ) [ #x, 0 ] }", {{"x", lexed("a.b", 1)}}, "{ ( a@1 .@1 b@1 ) [ a@1 .@1 b@1 , 0 ] }"},
      {"a #empty b", {{"empty", TokenSeq{}}}, "a b"},
      // Unused bindings are ignored.
      {"a", {{"unused", lexed("b", 1)}}, "a"},
  });
}

struct FakeNode {
  TokenSlice tokens;
};

TEST(TemplateTest, ValueKinds) {
  const IdentToken ident{"name", false, at(1)};
  const TokenNode literal = make_integer_literal(5, "u8", at(2));
  const TokenNode group = make_group(GroupDelimiter::Brace, lexed("y", 3), at(4));
  const FakeNode node{whole_slice(std::make_shared<const TokenSeq>(lexed("p::q", 5)))};
  const Template tmpl{"#i #l #g #n"};
  const TokenSeq out =
      tmpl.expand(kSite, {{"i", ident}, {"l", *literal.literal()}, {"g", group}, {"n", node}});
  EXPECT_EQ(dump(out), "name@1 5u8@2 {@4 y@3 }@4 p@5 :@5:@5 q@5");
  const std::vector<FakeNode> nodes = {node, node};
  const Template rep{"#( #x );*"};
  EXPECT_EQ(dump(rep.expand(kSite, {{"x", QuoteValue::list(nodes)}})),
            "p@5 :@5:@5 q@5 ; p@5 :@5:@5 q@5");
}

// Integers and strings are spliced as new literals spanned like the template's own tokens.
TEST(TemplateTest, LiteralValuesTakeTheExpansionSpan) {
  const Template tmpl{"[#( #n ),*] #s"};
  const TokenSeq out = tmpl.expand(
      at(3), {{"n", QuoteValue(std::vector<QuoteValue>{QuoteValue::usize(0), QuoteValue::u32(7)})},
              {"s", QuoteValue::str("a\"b")}});
  EXPECT_EQ(dump(out), "[@3 0usize@3 ,@3 7u32@3 ]@3 \"a\\\"b\"@3");
}

TEST(TemplateTest, Repetitions) {
  const QuoteValue xyz = idents({"x", "y", "z"}, 1);
  expect_expansions({
      {"#( #a ),*", {{"a", xyz}}, "x@1 , y@2 , z@3"},
      {"#( #a )*", {{"a", xyz}}, "x@1 y@2 z@3"},
      // A joint run is one separator, its last character alone; so is a spaced one.
      {"#( #a )=>*", {{"a", xyz}}, "x@1 => y@2 => z@3"},
      {"#( #a ) => *", {{"a", xyz}}, "x@1 => y@2 => z@3"},
      {"#( #a ),*;", {{"a", xyz}}, "x@1 , y@2 , z@3 ;"},
      {"#( #a, )*", {{"a", xyz}}, "x@1 , y@2 , z@3 ,"},
      {"f(#( #a ),*)", {{"a", idents({}, 1)}}, "f ()"},
      {"#( #a ),*", {{"a", idents({"x"}, 1)}}, "x@1"},
      // Scalars repeat; lists of one repetition walk together.
      {"#( #a: #t ),*",
       {{"a", xyz}, {"t", lexed("u8", 7)}},
       "x@1 : u8@7 , y@2 : u8@7 , z@3 : u8@7"},
      {"#( #k = #v; )*",
       {{"k", idents({"a", "b"}, 1)}, {"v", idents({"1", "2"}, 5)}},
       "a@1 = 1@5 ; b@2 = 2@6 ;"},
      {"match self { #( Self::#v(..) => #n, )* }",
       {{"v", idents({"A", "B"}, 1)}, {"n", idents({"0", "1"}, 3)}},
       "match self { Self :: A@1 ( .. ) => 0@3 , Self :: B@2 ( .. ) => 1@4 , }"},
  });
}

TEST(TemplateTest, NestedRepetitions) {
  const QuoteValue b(std::vector<QuoteValue>{idents({"x", "y"}, 3), idents({}, 5)});
  const QuoteValue c(std::vector<QuoteValue>{
      QuoteValue(std::vector<QuoteValue>{idents({"x", "y"}, 1), idents({"z"}, 3)}),
      QuoteValue(std::vector<QuoteValue>{})});
  expect_expansions({
      {"#( #a : #( #b ),* ; )*",
       {{"a", idents({"A", "B"}, 1)}, {"b", b}},
       "A@1 : x@3 , y@4 ; B@2 : ;"},
      // An element of the outer list is a scalar in the inner repetition.
      {"#( #( #a #b ),* ; )*",
       {{"a", idents({"p", "q"}, 1)},
        {"b", QuoteValue(std::vector<QuoteValue>{idents({"x", "y"}, 3), idents({"z"}, 5)})}},
       "p@1 x@3 , p@1 y@4 ; q@2 z@5 ;"},
      // A name used only in the inner repetition drives the outer one too.
      {"#( [ #( ( #( #c ),* ) )* ] )*", {{"c", c}}, "[ ( x@1 , y@2 ) ( z@3 ) ] []"},
  });
}

TEST(TemplateTest, SpansAndSharing) {
  const TokenNode group = make_group(GroupDelimiter::Parenthesis, lexed("a b", 2), at(1));
  const Template tmpl{"x [ #g ]"};
  const SourceSpan site{20, 21};
  const TokenSeq out = tmpl.expand(site, {{"g", group}});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].span(), site);
  const DelimitedGroup& bracket = *out[1].group();
  EXPECT_EQ(bracket.open_span, site);
  EXPECT_EQ(bracket.close_span, site);
  // A spliced group keeps its spans and shares its content with the value.
  const DelimitedGroup& spliced = *bracket.tokens()[0].group();
  EXPECT_EQ(spliced.open_span, at(1));
  EXPECT_EQ(spliced.stream, group.group()->stream);
}

TEST(TemplateTest, ExpandIntoAppends) {
  const Template tmpl{"#a ;"};
  TokenSeq out = lexed("first", 1);
  const std::vector<QuoteBinding> bindings = {{"a", lexed("b", 2)}};
  tmpl.expand_into(out, kSite, bindings);
  tmpl.expand_into(out, kSite, {{"a", lexed("c", 3)}});
  EXPECT_EQ(dump(out), "first@1 b@2 ; c@3 ;");
}

TEST(TemplateTest, FirstUseFromManyThreads) {
  static const Template kShared{"impl #t { #( fn #f() {} )* }"};
  const QuoteValue fs = idents({"a", "b", "c"}, 2);
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  for (std::string& result : results) {
    threads.emplace_back([&] {
      result = dump(kShared.expand(kSite, {{"t", lexed("T", 1)}, {"f", fs}}));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) {
    EXPECT_EQ(result, "impl T@1 { fn a@2 () {} fn b@3 () {} fn c@4 () {} }");
  }
}

struct FaultCase {
  std::string_view text;
  std::vector<QuoteBinding> bindings;
  std::string_view message;       // what a debug build aborts with
  std::string_view release_dump;  // what a release build gives instead
};

std::vector<FaultCase> fault_cases() {
  return {
      {"a #x b", {}, "`#x` is not bound", "a b"},
      {"a #x b", {{"x", idents({"y"}, 1)}}, "`#x` is a list here", "a b"},
      {"a #( #x )* b", {{"x", lexed("y", 1)}}, "has no list to repeat over", "a b"},
      {"#( #x #y ),*",
       {{"x", idents({"a", "b"}, 1)}, {"y", idents({"c"}, 5)}},
       "differ in length",
       "a@1 c@5"},
      {"#x", {{"x", lexed("a", 1)}, {"x", lexed("b", 2)}}, "`x` is bound twice", "b@2"},
      {"#( a ) b", {}, "is not followed by `\\*`", "# ( a ) b"},
      {"#( a )*", {}, "uses no name", ""},
      {"a ( b", {}, "does not lex", ""},
  };
}

#ifdef NDEBUG
TEST(TemplateTest, FaultsInReleaseBuilds) {
  for (const FaultCase& c : fault_cases()) {
    if (c.message == "does not lex") continue;  // what is left of such a text is the lexer's
    const Template tmpl{c.text};
    EXPECT_EQ(dump(tmpl.expand(kSite, c.bindings)), c.release_dump) << c.text;
  }
}
#else
TEST(TemplateDeathTest, FaultsAbortInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const FaultCase& c : fault_cases()) {
    EXPECT_DEATH(
        {
          const Template tmpl{c.text};
          (void)tmpl.expand(kSite, c.bindings);
        },
        std::string(c.message))
        << c.text;
  }
  EXPECT_DEATH(
      {
        TokenSeq out;
        append_lexed_text(out, "f(", kSite);
      },
      "does not lex");
}
#endif

}  // namespace
}  // namespace orvek
