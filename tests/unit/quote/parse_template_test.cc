#include "platform/quote/parse_template.h"

#include <gtest/gtest.h>

#include "tests/unit/quote/dump.h"

namespace orvek {
namespace {

using testing::dump;
using testing::kSite;
using testing::lexed;

TEST(ParseTemplateTest, ReadsTheExpansionAsOneNode) {
  static const Template kParam{"'tcx: 'b"};
  const GenericParamNode lifetime = parse_template<GenericParamNode>(kParam, kSite);
  EXPECT_EQ(lifetime.kind, GenericParamNode::Kind::Lifetime);
  EXPECT_EQ(lifetime.name.text, "tcx");

  static const Template kBound{"#T: crate::HashStableContext"};
  const WherePredicateNode bound =
      parse_template<WherePredicateNode>(kBound, kSite, {{"T", lexed("__CTX", 1)}});
  EXPECT_EQ(dump(bound.tokens.to_seq()), "__CTX@1 : crate :: HashStableContext");

  static const Template kDoc{"#[doc = #text]"};
  const AttributeNode doc =
      parse_template<AttributeNode>(kDoc, kSite, {{"text", QuoteValue::str("x")}});
  EXPECT_EQ(dump(doc.tokens.to_seq()), "# [ doc = \"x\" ]");
}

// An expansion with tokens left over is not one node.
#ifdef NDEBUG
TEST(ParseTemplateTest, ANonNodeGivesAnEmptyNodeInReleaseBuilds) {
  static const Template kTwo{"'a 'b"};
  EXPECT_TRUE(parse_template<GenericParamNode>(kTwo, kSite).tokens.empty());
}
#else
TEST(ParseTemplateDeathTest, ANonNodeAbortsInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static const Template kTwo{"'a 'b"};
  EXPECT_DEATH((void)parse_template<GenericParamNode>(kTwo, kSite),
               "quote: 'a 'b: the expansion does not read as one node");
}
#endif

}  // namespace
}  // namespace orvek
