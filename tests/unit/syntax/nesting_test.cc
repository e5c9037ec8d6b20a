// Deeply nested input, built as token trees since the lexer caps groups at 256 levels: every
// construct takes 256 levels of its own nesting, and deeper input fails with "nesting too
// deep" instead of overflowing the stack.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/syntax/syntax.h"
#include "platform/tokens/lexer.h"

namespace orvek {
namespace {

TokenSeq lexed(std::string_view text) {
  return lex_fragment(text, {}).tokens;
}

TokenSeq repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return lexed(out);
}

TokenSeq joined(TokenSeq first, const TokenSeq& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// `depth` levels of `before` `inner` `after`, where `inner` is the next level in.
TokenSeq nested(int depth, std::string_view core, std::string_view before, std::string_view after) {
  return joined(joined(repeated(before, depth), lexed(core)), repeated(after, depth));
}

// `depth` levels of `before`, a group with `delimiter` around the next level, and `after`;
// `core` inside the innermost group.
TokenSeq grouped(int depth, std::string_view core, GroupDelimiter delimiter,
                 std::string_view before = "", std::string_view after = "") {
  const TokenSeq opening = lexed(before);
  const TokenSeq closing = lexed(after);
  TokenSeq tokens = lexed(core);
  for (int i = 0; i < depth; ++i) {
    TokenSeq level = opening;
    level.push_back(make_group(delimiter, std::move(tokens), {}));
    tokens = joined(std::move(level), closing);
  }
  return tokens;
}

struct Construct {
  std::string_view name;
  std::function<TokenSeq(int)> build;
  std::function<Result<Unit>(TokenReader&)> parse;
};

template <class Node, class Parse>
std::function<Result<Unit>(TokenReader&)> whole(Parse parse) {
  return [parse](TokenReader& reader) -> Result<Unit> {
    ORVEK_TRY([[maybe_unused]] Node node, parse(reader));
    return Unit{};
  };
}

// Frees a tree a level at a time: each level's groups are released while copies of the
// groups inside them are held, so no destructor reaches into the next level. Trees this deep
// only tests build; the lexer and the wire format bound the depth of what hosts hand over.
void release_by_levels(TokenSeq tokens) {
  while (!tokens.empty()) {
    TokenSeq inner;
    for (const TokenNode& token : tokens) {
      if (const DelimitedGroup* group = token.group()) {
        inner.insert(inner.end(), group->tokens().begin(), group->tokens().end());
      }
    }
    tokens = std::move(inner);
  }
}

// The outcome of parsing `depth` levels: "ok", or the first error's text.
std::string parse_nested(const Construct& construct, int depth) {
  auto tokens = std::make_shared<const TokenSeq>(construct.build(depth));
  std::string outcome;
  {
    Result<Unit> result = parse_whole_input<Unit>(tokens, {}, construct.parse);
    outcome = result.ok() ? "ok" : result.error().messages()[0].text;
  }
  TokenSeq top = *tokens;
  tokens.reset();
  release_by_levels(std::move(top));
  return outcome;
}

const auto kType = whole<TypeNode>(parse_type);
const auto kExpr = whole<ExprNode>(parse_expr);
const auto kPattern = whole<PatternNode>(parse_pattern);
Result<AttrMeta> parse_attribute_meta(TokenReader& reader) {
  ORVEK_TRY(std::vector<AttributeNode> attributes, parse_outer_attributes(reader));
  return attribute_meta(attributes.at(0));
}
const auto kMeta = whole<AttrMeta>(parse_attribute_meta);

const Construct kConstructs[] = {
    {"type arguments", [](int n) { return nested(n, "u8", "V<", ">"); }, kType},
    {"path type arguments", [](int n) { return nested(n, "u8", "a::b<", ">"); }, kType},
    {"trait object arguments", [](int n) { return nested(n, "u8", "dyn A<", ">"); }, kType},
    {"parenthesised bounds",
     [](int n) { return joined(lexed("dyn"), grouped(n, "A", GroupDelimiter::Parenthesis)); },
     kType},
    {"references", [](int n) { return nested(n, "u8", "&", ""); }, kType},
    {"parenthesised types", [](int n) { return grouped(n, "u8", GroupDelimiter::Parenthesis); },
     kType},
    {"slices", [](int n) { return grouped(n, "u8", GroupDelimiter::Bracket); }, kType},
    {"type groups", [](int n) { return grouped(n, "u8", GroupDelimiter::Invisible); }, kType},
    {"parenthesised expressions",
     [](int n) { return grouped(n, "1", GroupDelimiter::Parenthesis); }, kExpr},
    {"negations", [](int n) { return nested(n, "1", "-", ""); }, kExpr},
    {"operands", [](int n) { return grouped(n, "1", GroupDelimiter::Parenthesis, "1 +"); }, kExpr},
    {"assignments", [](int n) { return nested(n, "1", "a = ", ""); }, kExpr},
    {"calls", [](int n) { return grouped(n, "", GroupDelimiter::Parenthesis, "f"); }, kExpr},
    {"arrays", [](int n) { return grouped(n, "1", GroupDelimiter::Bracket); }, kExpr},
    {"blocks", [](int n) { return grouped(n, "", GroupDelimiter::Brace); }, kExpr},
    {"closures", [](int n) { return nested(n, "1", "|| ", ""); }, kExpr},
    {"turbofish arguments", [](int n) { return nested(n, "u8", "f::<", ">"); }, kExpr},
    {"expression groups", [](int n) { return grouped(n, "1", GroupDelimiter::Invisible); }, kExpr},
    {"parenthesised patterns", [](int n) { return grouped(n, "x", GroupDelimiter::Parenthesis); },
     kPattern},
    {"reference patterns", [](int n) { return nested(n, "x", "& ", ""); }, kPattern},
    {"tuple struct patterns",
     [](int n) { return grouped(n, "x", GroupDelimiter::Parenthesis, "S"); }, kPattern},
    {"meta lists",
     [](int n) {
       TokenSeq attribute = lexed("#");
       attribute.push_back(make_group(GroupDelimiter::Bracket,
                                      grouped(n, "", GroupDelimiter::Parenthesis, "a"), {}));
       return attribute;
     },
     kMeta},
};

TEST(Nesting, EachConstructTakes256LevelsAndNoMore) {
  for (const Construct& construct : kConstructs) {
    EXPECT_EQ(parse_nested(construct, 256), "ok") << construct.name;
    EXPECT_EQ(parse_nested(construct, 300), "nesting too deep") << construct.name;
    EXPECT_EQ(parse_nested(construct, 100000), "nesting too deep") << construct.name;
  }
}

// Invisible groups that hold nothing but the next group are one fragment however many there
// are; with other tokens beside them each is a level.
TEST(Nesting, InvisibleGroupsAroundAFragment) {
  const auto literal = whole<LiteralNode>(parse_literal);
  const Construct chain{"", [](int n) { return grouped(n, "1", GroupDelimiter::Invisible); },
                        literal};
  EXPECT_EQ(parse_nested(chain, 100000), "ok");
  const Construct crowded{
      "", [](int n) { return grouped(n, "1", GroupDelimiter::Invisible, "", "x"); }, literal};
  EXPECT_EQ(parse_nested(crowded, 100000), "nesting too deep");
}

}  // namespace
}  // namespace orvek
