// Attributes and their reading as meta items.
#include <string>
#include <vector>

#include "tests/unit/syntax/item_fixture.h"

namespace orvek {
namespace {

using testing::Case;
using testing::LexedSource;
using testing::text;
using testing::text_of;

// Declared ahead because lists nest: `dump_nested` and `dump_meta` call each other.
std::string dump_meta(const AttrMeta& meta);

// An argument without a meta item must hold a literal. The `lit` mark keeps the literal `false`
// apart from a path that would print the same.
std::string dump_nested(const NestedArg& arg) {
  return arg.meta ? dump_meta(*arg.meta) : "lit " + text_of(*arg.literal);
}

std::string dump_meta(const AttrMeta& meta) {
  const std::string path = path_text(meta_path(meta));
  switch (meta.form) {
    case AttrMeta::Form::Path:
      return path;
    case AttrMeta::Form::NameValue:
      return path + " = " + text_of(*meta.value);
    // A trailing comma is shown as `,)`, so a test can tell `a(b,)` from `a(b)`.
    case AttrMeta::Form::List: {
      std::string out = path + "(";
      for (std::size_t i = 0; i < meta.nested.items.size(); ++i) {
        out += (i > 0 ? ", " : "") + dump_nested(meta.nested.items[i]);
      }
      return out + (meta.nested.has_trailing() ? ",)" : ")");
    }
  }
  return "?";
}

// The first attribute of `input` read as a meta item.
std::string meta_of(std::string_view input) {
  LexedSource source(input);
  Result<std::vector<AttributeNode>> attrs =
      parse_whole_input<std::vector<AttributeNode>>(source.tokens(), {}, parse_outer_attributes);
  if (!attrs.ok()) return "attribute: " + source.dump_error(attrs.error());
  Result<AttrMeta> meta = attribute_meta(attrs->at(0));
  return meta.ok() ? dump_meta(*meta) : source.dump_error(meta.error());
}

// A doc comment reads as `doc = ...` with its leading blank kept. A raw name prints without `r#`.
// Inside a list `false` and `2` are literals, while `b` is a path.
TEST(AttrMeta, Forms) {
  const Case cases[] = {
      {"#[a]", "a"},
      {"#[::a::b]", "::a::b"},
      {"#[r#type]", "type"},
      {"#[doc = \"x\"]", "doc = \"x\""},
      {"/// Doc.", "doc = r\" Doc.\""},
      {"#[a = true]", "a = true"},
      {"#[a()]", "a()"},
      {"#[stable_hasher(ignore, project(name))]", "stable_hasher(ignore, project(name))"},
      {"#[a(b, c = 1, d(e), \"lit\", 2, false,)]",
       "a(b, c = 1, d(e), lit \"lit\", lit 2, lit false,)"},
      {"#[diag(a::b, code = \"E1\")]", "diag(a::b, code = \"E1\")"},
      {"#[unsafe(no_mangle)]", "unsafe(no_mangle)"},
  };
  for (const Case& c : cases) EXPECT_EQ(meta_of(c.input), c.expected) << c.input;
}

// Each position is that of the first token that does not fit. A minus sign is a token of its own,
// so `-1` is no literal and the error is at the `-`. In `#[a(b,,)]` the second comma, column 7,
// stands where an argument should begin. Square brackets after the path do not form a list.
TEST(AttrMeta, WhatIsNoMetaItemIsAnError) {
  const Case cases[] = {
      {"#[a b]", "unexpected token @ 1:5"},
      {"#[a = b]", "expected literal @ 1:7"},
      {"#[a = -1]", "expected literal @ 1:7"},
      {"#[a = \"x\" \"y\"]", "unexpected token @ 1:11"},
      {"#[a(b c)]", "expected `,` @ 1:7"},
      {"#[a(b,,)]", "expected identifier @ 1:7"},
      {"#[a(-1)]", "expected identifier @ 1:5"},
      {"#[a[b]]", "unexpected token @ 1:4"},
      {"#[a = include_str!(\"x\")]", "expected literal @ 1:7"},
      {"#[a::]", "unexpected token @ 1:4"},
  };
  for (const Case& c : cases) EXPECT_EQ(meta_of(c.input), c.expected) << c.input;
}

TEST(AttrMeta, NestingIsBounded) {
  // Deeper than the lexer goes, so the tokens are made by hand: `#[a(a(a(...)))]`.
  TokenSeq nested;
  for (int i = 0; i < 300; ++i) {
    TokenSeq outer{make_ident("a", {}), make_group(GroupDelimiter::Parenthesis, nested, {})};
    nested = std::move(outer);
  }
  AttributeNode attribute;
  attribute.brackets = *make_group(GroupDelimiter::Bracket, nested, {}).group();
  Result<AttrMeta> meta = attribute_meta(attribute);
  ASSERT_FALSE(meta.ok());
  EXPECT_EQ(meta.error().messages()[0].text, "nesting too deep");
}

TEST(AttributeNode, OuterAttributes) {
  LexedSource source("#[a] #[b::c(d) e] /// Doc.\nstruct");
  TokenReader reader(source.tokens(), {});
  Result<std::vector<AttributeNode>> attrs = parse_outer_attributes(reader);
  ASSERT_TRUE(attrs.ok());
  ASSERT_EQ(attrs->size(), 3u);
  EXPECT_TRUE(reader.peek_keyword("struct"));
  const AttributeNode& second = (*attrs)[1];
  EXPECT_EQ(second.style, AttrStyle::Outer);
  EXPECT_EQ(path_text(second.path), "b::c");
  EXPECT_EQ(text(second.args), "( d ) e");
  EXPECT_EQ(text_of(second), "# [ b :: c ( d ) e ]");
  EXPECT_EQ(source.where(second.pound), "1:6");
  EXPECT_EQ(source.where(syntax_node_span(second, {})), "1:6");
  EXPECT_EQ(path_text((*attrs)[2].path), "doc");
}

// When the input ends there is no token to point at, so a lone `#` is reported at the call site.
// Inside empty brackets the closing one serves instead, at 1:3.
TEST(AttributeNode, Errors) {
  const Case cases[] = {
      {"#![a]", "expected square brackets @ 1:2"},
      {"#a", "expected square brackets @ 1:2"},
      {"#", "unexpected end of input, expected square brackets @ call site"},
      {"#[]", "unexpected end of input, expected identifier @ 1:3"},
      {"#[1]", "expected identifier @ 1:3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(meta_of(c.input), std::string("attribute: ") + c.expected) << c.input;
}

TEST(AttributeNode, InnerAttributes) {
  LexedSource source("#![a] #![b = 1] #[c]");
  TokenReader reader(source.tokens(), {});
  Result<std::vector<AttributeNode>> attrs = parse_inner_attributes(reader);
  ASSERT_TRUE(attrs.ok());
  ASSERT_EQ(attrs->size(), 2u);
  EXPECT_EQ((*attrs)[1].style, AttrStyle::Inner);
  EXPECT_EQ(text_of((*attrs)[1]), "#! [ b = 1 ]");
  EXPECT_TRUE(reader.peek_punct("#"));
}

}  // namespace
}  // namespace orvek
