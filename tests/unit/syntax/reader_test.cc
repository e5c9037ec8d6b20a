#include "platform/syntax/reader.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/tokens/lexer.h"

namespace orvek {
namespace {

// A reader at an earlier position sees the consumed tokens again; the original keeps its own.
TEST(TokenReaderTest, AtPositionLooksBehindOverTheSameSequence) {
  TokenReader reader(std::make_shared<const TokenSeq>(lex_fragment("a :: b ;", {}).tokens), {});
  reader.next();
  ASSERT_TRUE(reader.expect_punct("::").ok());
  const TokenReader behind = reader.at_position(reader.position() - 2);
  EXPECT_TRUE(behind.peek_punct("::"));
  EXPECT_EQ(behind.sequence(), reader.sequence());
  EXPECT_EQ(behind.leftover_log(), reader.leftover_log());
  EXPECT_TRUE(reader.peek_keyword("b"));
  EXPECT_TRUE(reader.at_position(5).is_empty());
}

}  // namespace
}  // namespace orvek
