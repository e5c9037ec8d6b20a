// Fragments that a macro expansion hands over in invisible groups, written `$( ... )`: each
// parser of such a fragment reads the group's content as the fragment, at the inner spans.
#include <functional>
#include <string>

#include "tests/cases/runner/invisible_notation.h"
#include "tests/unit/syntax/item_fixture.h"
#include "tests/unit/syntax/type_dump.h"

namespace orvek {
namespace {

using testing::LexedSource;

// What a parser gave: the node's dump, or its error.
struct Read {
  bool ok;
  std::string text;
};
using Reader = std::function<Read(TokenReader&, const LexedSource&)>;

template <class Node>
Read dumped(const Result<Node>& node, const LexedSource& source,
            const std::function<std::string(const Node&)>& dump) {
  if (!node.ok()) return {false, source.dump_error(node.error())};
  return {true, dump(*node)};
}

// Where a node's tokens start, and what they print.
template <class Node>
std::string placed(const Node& node, const LexedSource& source) {
  return print_tokens(node.tokens.to_seq()) + " @ " + source.where(node.tokens[0].span());
}

template <class Node>
Reader reading(Result<Node> (*parse)(TokenReader&)) {
  return [parse](TokenReader& reader, const LexedSource& source) {
    return dumped<Node>(parse(reader), source,
                        [&](const Node& node) { return placed(node, source); });
  };
}

Read read_path(TokenReader& reader, const LexedSource& source) {
  return dumped<PathNode>(parse_path(reader, PathStyle::Type), source,
                          [&](const PathNode& path) { return placed(path, source); });
}

// The input with its `$( ... )` made invisible groups, read by `read`, which must use it all.
std::string read_all(std::string_view input, const Reader& read) {
  const LexedSource source(input);
  TokenReader reader(
      std::make_shared<const TokenSeq>(cases::with_invisible_groups(*source.tokens())),
      source.call_site());
  Read read_result = read(reader, source);
  if (read_result.ok && !reader.is_empty()) read_result.text += " + leftover";
  return read_result.text;
}

struct FragmentCase {
  std::string_view input;
  Reader read;
  std::string_view expected;
};

TEST(Fragments, InvisibleGroupReadsAsTheFragmentItHolds) {
  const Reader literal = reading(parse_literal);
  const Reader str = reading(parse_str_literal);
  const Reader lifetime = reading(parse_lifetime);
  const FragmentCase cases[] = {
      {R"($("x"))", literal, R"("x" @ 1:3)"},
      {"$(true)", literal, "true @ 1:3"},
      {"$($(7u8))", literal, "7u8 @ 1:5"},
      {R"($(r"s"))", str, R"(r"s" @ 1:3)"},
      {"$('a)", lifetime, "'a @ 1:3"},
      {"$($('a))", lifetime, "'a @ 1:5"},
      {"$(a::b<T>)", read_path, "a :: b < T > @ 1:3"},
      {"$(::a)", read_path, ":: a @ 1:3"},
      // A group holding something else is an error inside it, or at what is left over.
      {"$(a + b)", literal, "expected literal @ 1:3"},
      {R"($("x" "y"))", literal, "unexpected token @ 1:7"},
      {"$()", literal, "unexpected end of input, expected literal @ 1:3"},
      {"$(1)", str, "expected string literal @ 1:3"},
      {"$('a 'b)", lifetime, "unexpected token @ 1:6"},
      {"$(a::b c)", read_path, "unexpected token @ 1:8"},
      {"$(1)", read_path, "expected identifier @ 1:3"},
  };
  for (const FragmentCase& c : cases) EXPECT_EQ(read_all(c.input, c.read), c.expected) << c.input;
}

std::string peeks(std::string_view input) {
  const LexedSource source(input);
  const TokenReader reader(
      std::make_shared<const TokenSeq>(cases::with_invisible_groups(*source.tokens())),
      source.call_site());
  return std::string(reader.peek_lifetime() ? "lifetime" : "-") +
         (reader.peek_invisible() ? " group" : "");
}

TEST(Fragments, PeeksLookInsideOnlyForAWholeLifetime) {
  EXPECT_EQ(peeks("$('a)"), "lifetime group");
  EXPECT_EQ(peeks("$($('a))"), "lifetime group");
  EXPECT_EQ(peeks("$('a + 'b)"), "- group");
  EXPECT_EQ(peeks("'a"), "lifetime");
}

std::string dump_meta(const AttrMeta& meta) {
  std::string out = path_text(meta.path);
  for (const NestedArg& arg : meta.nested.items) {
    out += arg.meta ? " [" + dump_meta(*arg.meta) + "]" : " [lit]";
  }
  if (meta.value) out += " = " + print_tokens(meta.value->tokens.to_seq());
  return out;
}

Read read_meta(TokenReader& reader, const LexedSource& source) {
  Result<std::vector<AttributeNode>> attrs = parse_outer_attributes(reader);
  if (!attrs.ok()) return {false, source.dump_error(attrs.error())};
  return dumped<AttrMeta>(attribute_meta(attrs->at(0)), source, dump_meta);
}

TEST(Fragments, MetaItemsReadPathsAndLiteralsInGroups) {
  EXPECT_EQ(read_all(R"(#[diag($(typeck::x), code = $("E1"), $(2))])", read_meta),
            R"(diag [typeck::x] [code = "E1"] [lit])");
  EXPECT_EQ(read_all("#[doc = $($(\"d\"))]", read_meta), R"(doc = "d")");
  EXPECT_EQ(read_all("#[$($(note(a::b)))]", read_meta), "note [a::b]");
  EXPECT_EQ(read_all("#[label($(a + b))]", read_meta), "unexpected token @ 1:13");
}

Read read_type(TokenReader& reader, const LexedSource& source) {
  return dumped<TypeNode>(parse_type(reader), source, testing::dump_type);
}

TEST(Fragments, TypesKeepTheirGroupButReadLifetimesInside) {
  EXPECT_EQ(read_all("&$('a) u8", read_type), "ref('a path(u8))");
  EXPECT_EQ(read_all("$(&'a u8)", read_type), "group(ref('a path(u8)))");
  EXPECT_EQ(read_all("Ref<$('a), $(1)>", read_type), "path(Ref<'a, const 1>)");
}

}  // namespace
}  // namespace orvek
