#include <gtest/gtest.h>

#include <functional>

#include "platform/quote/quote.h"
#include "tests/unit/quote/dump.h"

namespace orvek {
namespace {

using testing::at;
using testing::dump;
using testing::lexed;

TEST(AppendersTest, AppendTokens) {
  const IdentToken name{"name", false, at(5)};
  struct Case {
    std::function<void(TokenSeq&)> append;
    std::string_view expected;
  };
  const Case cases[] = {
      {[](TokenSeq& out) { append_ident_token(out, "foo", at(1)); }, "foo@1"},
      {[](TokenSeq& out) { append_ident_token(out, "r#type", at(1)); }, "r#type@1"},
      {[](TokenSeq& out) { append_punct_token(out, ",", at(1)); }, ",@1"},
      // A multi-character operator stays together and lets the next token go.
      {[](TokenSeq& out) {
         append_punct_token(out, "::", at(1));
         append_punct_token(out, "=>", at(2));
         append_ident_token(out, "x", at(3));
       },
       ":@1:@1 =@2>@2 x@3"},
      {[](TokenSeq& out) {
         append_punct_token_spanned(out, '>', PunctJoin::Joint, at(1));
         append_punct_token_spanned(out, '>', PunctJoin::Alone, at(2));
       },
       ">@1>@2"},
      {[](TokenSeq& out) {
         append_group_token(out, GroupDelimiter::Bracket, lexed("a", 2), at(1));
       },
       "[@1 a@2 ]@1"},
      {[](TokenSeq& out) {
         append_group_token_spanned(out, GroupDelimiter::Brace, lexed("a", 2), at(1), at(3));
       },
       "{@1 a@2 }@3"},
      {[](TokenSeq& out) { append_lexed_text(out, "a::b(c, 'd)", at(1)); },
       "a@1 :@1:@1 b@1 (@1 c@1 ,@1 '@1d@1 )@1"},
      {[](TokenSeq& out) {
         append_lifetime_token(out, "tcx", at(1));
         append_lifetime_token(out, "'a", at(2));
       },
       "'@1tcx@1 '@2a@2"},
      {[](TokenSeq& out) { append_underscore_token(out, at(1)); }, "_@1"},
      {[](TokenSeq& out) { interpolate_token_stream(out, lexed("x y", 1)); }, "x@1 y@1"},
      {[&](TokenSeq& out) { interpolate_ident(out, name); }, "name@5"},
      {[](TokenSeq& out) { interpolate_string_literal(out, "a\"b\\c\n", at(1)); },
       "\"a\\\"b\\\\c\\n\"@1"},
      // Plain runs stay as they are around escapes; other control characters are `\u{..}`.
      {[](TokenSeq& out) { interpolate_string_literal(out, "x\x01y\tz\x7f", at(1)); },
       "\"x\\u{1}y\\tz\\u{7f}\"@1"},
      {[](TokenSeq& out) {
         out.push_back(make_integer_literal(7, "u32", at(1)));
         out.push_back(make_integer_literal(3, "usize", at(2)));
         out.push_back(make_integer_literal(0, "", at(3)));
       },
       "7u32@1 3usize@2 0@3"},
  };
  for (const Case& c : cases) {
    TokenSeq out;
    c.append(out);
    EXPECT_EQ(dump(out), c.expected);
  }
}

TEST(AppendersTest, LiteralsAreWellFormed) {
  TokenSeq out;
  interpolate_string_literal(out, "v", at(1));
  out.push_back(make_integer_literal(7, "u32", at(1)));
  EXPECT_EQ(out[0].literal()->kind, LiteralKind::Str);
  EXPECT_EQ(out[0].literal()->suffix(), "");
  EXPECT_EQ(out[1].literal()->kind, LiteralKind::Integer);
  EXPECT_EQ(out[1].literal()->suffix(), "u32");
}

TEST(AppendersTest, FormattedIdent) {
  const IdentToken name{"name", false, at(5)};
  const IdentToken keyword{"type", true, at(6)};
  struct Case {
    std::string_view format;
    // A reference, so the identifiers must outlive the table; both are locals declared before it.
    const IdentToken& ident;
    std::string_view expected;
  };
  // Each `{}` takes the identifier's text without `r#`, and the result keeps its span, even for
  // `plain`, which has no hole. Rawness depends on the finished name: `type` stays raw, but
  // `type_kind` does not.
  const Case cases[] = {
      {"{}_subdiag", name, "name_subdiag@5"},
      {"__{}_{}", name, "__name_name@5"},
      {"plain", name, "plain@5"},
      {"{}", keyword, "r#type@6"},
      {"{}_kind", keyword, "type_kind@6"},
  };
  for (const Case& c : cases) {
    TokenSeq out;
    interpolate_ident(out, make_formatted_ident(c.format, c.ident));
    EXPECT_EQ(dump(out), c.expected) << c.format;
  }
}

}  // namespace
}  // namespace orvek
