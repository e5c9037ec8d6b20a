// Nodes read back from the fixed tokens that generators write.
#include <string>
#include <string_view>

#include "platform/tokens/lexer.h"

#include "tests/unit/syntax/type_dump.h"

namespace orvek {
namespace {

using testing::text;
using testing::text_of;

// Parses generic parameters, where predicates and attributes from token sequences in which every
// token carries this one span, and checks the nodes that result. Since positions can't tell the
// tokens apart, failures are checked by message text alone. The sequences are lexed from text by
// at_span or, for attributes, built token by token.
constexpr SourceSpan kSpan{7, 7};

template <class Node>
bool all_tokens_at(const Node& node, SourceSpan span) {
  // Looks at the node's own tokens without entering groups. A node with no tokens counts as a
  // failure, or the check would pass on an empty node.
  for (std::size_t i = 0; i < node.tokens.size(); ++i) {
    if (!(node.tokens[i].span() == span)) return false;
  }
  return !node.tokens.empty();
}

// The tokens of `text`, all at `kSpan`, as a template expands them.
TokenSeq at_span(std::string_view text) {
  // The lexer's errors are not passed on, so the text given must be valid.
  return lex_fragment(text, kSpan).tokens;
}

TEST(Template, GenericParams) {
  Result<GenericParamNode> lifetime = parse_generic_param_tokens(at_span("'__ctx"), kSpan);
  ASSERT_TRUE(lifetime.ok());
  EXPECT_EQ(lifetime->kind, GenericParamNode::Kind::Lifetime);
  EXPECT_EQ(lifetime->name.text, "__ctx");
  EXPECT_TRUE(all_tokens_at(*lifetime, kSpan));

  Result<GenericParamNode> decoder = parse_generic_param_tokens(
      at_span("__D: ::orvek_type_ir::codec::TyDecoder<I = ::orvek_middle::ty::TyCtxt<'tcx>>"),
      kSpan);
  ASSERT_TRUE(decoder.ok());
  EXPECT_EQ(decoder->kind, GenericParamNode::Kind::Type);
  ASSERT_EQ(decoder->type_bounds.size(), 1u);
  EXPECT_EQ(testing::dump_bound(decoder->type_bounds[0]),
            "::orvek_type_ir::codec::TyDecoder<I = path(::orvek_middle::ty::TyCtxt<'tcx>)>");
  // The two closing angles stay one joint `>>` pair as lexed.
  const TokenNode& first_close = decoder->tokens[decoder->tokens.size() - 2];
  EXPECT_EQ(first_close.punct()->join, PunctJoin::Joint);
}

TEST(Template, WherePredicates) {
  Result<WherePredicateNode> predicate =
      parse_where_predicate_tokens(at_span("__CTX: crate::HashStableContext"), kSpan);
  ASSERT_TRUE(predicate.ok());
  EXPECT_EQ(text_of(*predicate), "__CTX : crate :: HashStableContext");
  EXPECT_TRUE(all_tokens_at(*predicate, kSpan));

  Result<WherePredicateNode> leftover = parse_where_predicate_tokens(at_span("T: Copy u8"), kSpan);
  ASSERT_FALSE(leftover.ok());
  EXPECT_EQ(leftover.error().messages()[0].text, "unexpected token");
}

TEST(Template, AttributeTokens) {
  Result<AttributeNode> attr = parse_attribute_tokens(
      TokenSeq{
          make_punct('#', PunctJoin::Alone, kSpan),
          make_group(GroupDelimiter::Bracket,
                     TokenSeq{make_ident("doc", kSpan), make_punct('=', PunctJoin::Alone, kSpan),
                              make_string_literal("x", kSpan)},
                     kSpan)},
      kSpan);
  ASSERT_TRUE(attr.ok());
  EXPECT_EQ(path_text(attr->path), "doc");
  EXPECT_EQ(text(attr->args), "= \"x\"");

  Result<AttributeNode> two = parse_attribute_tokens(
      TokenSeq{make_punct('#', PunctJoin::Alone, kSpan),
               make_group(GroupDelimiter::Bracket, TokenSeq{make_ident("a", kSpan)}, kSpan),
               make_ident("b", kSpan)},
      kSpan);
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(two.error().messages()[0].text, "unexpected token");
}

}  // namespace
}  // namespace orvek
