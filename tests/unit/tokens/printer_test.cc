#include "platform/tokens/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tokens/lexer.h"

namespace orvek {
namespace {

std::string print_lexed(std::string_view text) {
  const LexResult lexed = lex_fragment(text, SourceSpan{});
  // A faulty input would make the comparison pointless, so it is reported with its text.
  EXPECT_TRUE(lexed.ok()) << text;
  return print_tokens(lexed.tokens);
}

// Tokens are separated by one space, except after joined punctuation: `x+=-1` gives `+=-` in one
// run. An empty group is `()` without inner space, even from `[ ]`, while a filled one is padded.
TEST(Printer, LexedText) {
  const struct {
    std::string_view input;
    std::string_view printed;
  } cases[] = {
      {"fn f(a: &'a T, b: u8) -> Vec<u8> { a::b => c }",
       "fn f ( a : & 'a T , b : u8 ) -> Vec < u8 > { a :: b => c }"},
      {"f() [ ] {} ( x )", "f () [] {} ( x )"},
      {"tcx.def_path_str(key)", "tcx . def_path_str ( key )"},
      {"r#match 'r#a 1u8 \"s\"x b'a' 1.", "r#match 'r#a 1u8 \"s\"x b'a' 1."},
      {"#![a] x+=-1", "#! [ a ] x +=- 1"},
      {"/// Docs\n//! Inner \"q\"", "# [ doc = r\" Docs\" ] # ! [ doc = r#\" Inner \"q\"\"# ]"},
  };
  for (const auto& c : cases) EXPECT_EQ(print_lexed(c.input), c.printed) << c.input;
}

// Separating spaces become line feeds before a token that would pass the column; the space
// after a joint `/` is kept, and a long token is not split.
TEST(Printer, WrapsAtAColumn) {
  const LexResult lexed = lex_fragment("alpha beta::gamma / /x delta_long_name", SourceSpan{});
  // `alpha beta` and `:: gamma /` are exactly 10 wide and still fit. The last name is longer than
  // the limit and gets a line to itself.
  EXPECT_EQ(print_tokens(lexed.tokens, 10), "alpha beta\n:: gamma /\n/ x\ndelta_long_name");
  EXPECT_EQ(print_tokens(lexed.tokens), "alpha beta :: gamma / / x delta_long_name");
  const TokenSeq comment_like{make_ident("abc", {}), make_punct('/', PunctJoin::Joint, {}),
                              make_punct('/', PunctJoin::Alone, {})};
  // `/ /` is 3 wide at a limit of 2, yet stays on one line: its space only keeps the two slashes
  // from opening a comment and is no place to break.
  EXPECT_EQ(print_tokens(comment_like, 2), "abc\n/ /");
}

// Past the first few hundred bytes, and with a token longer than that, every line still ends
// at the last token that fits the column, and unwrapped the text is the same.
TEST(Printer, WrapsLongTexts) {
  std::string source = std::string(300, 'l') + " ";
  for (int i = 0; i < 200; ++i) source += "f" + std::to_string(i) + " + g(x) ";
  const LexResult lexed = lex_fragment(source, SourceSpan{});
  const std::string wrapped = print_tokens(lexed.tokens, 40);
  std::string unwrapped = wrapped;
  std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
  EXPECT_EQ(unwrapped, print_tokens(lexed.tokens));
  std::vector<std::string_view> lines;
  for (std::size_t at = 0, end = 0; at <= wrapped.size(); at = end + 1) {
    end = std::min(wrapped.find('\n', at), wrapped.size());
    lines.push_back(std::string_view(wrapped).substr(at, end - at));
  }
  ASSERT_GT(lines.size(), 50u);
  EXPECT_EQ(lines[0].size(), 300u);
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 40u) << i;
    const std::size_t next_token = lines[i + 1].substr(0, lines[i + 1].find(' ')).size();
    EXPECT_GT(lines[i].size() + 1 + next_token, 40u) << i;
  }
}

// Written to a file in pieces, a text longer than a piece is the same text, the spaces and
// joints at the piece boundaries included.
TEST(Printer, WritesToAFileInPieces) {
  std::string source = "mod m { ";
  for (int i = 0; i < 20000; ++i) source += "a::b => 'c x/ /y (" + std::to_string(i) + ") ";
  const LexResult lexed = lex_fragment(source + "}", SourceSpan{});
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  print_tokens_to(lexed.tokens, file);
  std::string written(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(written.data(), 1, written.size(), file), written.size());
  std::fclose(file);
  EXPECT_GT(written.size(), 4u * 64 * 1024);
  EXPECT_EQ(written, print_tokens(lexed.tokens));
}

TEST(Printer, MadeTokens) {
  const SourceSpan s{};
  const auto ident = [&](const char* text) { return make_ident(text, s); };
  const auto alone = [&](char ch) { return make_punct(ch, PunctJoin::Alone, s); };
  const auto joint = [&](char ch) { return make_punct(ch, PunctJoin::Joint, s); };

  // An invisible group prints its content alone; an empty one prints nothing.
  const TokenSeq invisible = {
      make_group(GroupDelimiter::Invisible, {ident("a"), alone('+'), ident("b")}, s), alone('*'),
      ident("c"), make_group(GroupDelimiter::Invisible, {}, s), ident("d")};
  // The empty group adds no second space between `c` and `d`.
  EXPECT_EQ(print_tokens(invisible), "a + b * c d");

  // Nothing follows a joint character, whatever comes next, except where a comment would open.
  const TokenSeq joints = {joint('#'),
                           make_group(GroupDelimiter::Bracket, {ident("a")}, s),
                           joint('\''),
                           ident("b"),
                           joint('/'),
                           alone('/'),
                           joint('/'),
                           alone('*'),
                           joint('/'),
                           alone('='),
                           make_group(GroupDelimiter::Parenthesis, {ident("x"), joint('.')}, s)};
  EXPECT_EQ(print_tokens(joints), "#[ a ] 'b / / / * /= ( x .)");

  // The `true` makes the identifier raw, hence `r#r`, and the quote inside the string is escaped.
  EXPECT_EQ(print_tokens({make_ident("r", s, true), make_string_literal("a\"b", s)}),
            "r#r \"a\\\"b\"");
  EXPECT_EQ(print_token(make_group(GroupDelimiter::Brace, {ident("x"), alone(';')}, s)), "{ x ; }");
  EXPECT_EQ(print_tokens({}), "");
}

}  // namespace
}  // namespace orvek
