/*
 * Checks that a token's text keeps its value and its storage rules. Short texts live inside the
 * object and long ones in storage that copies share, so the tests run the same operations on both
 * kinds and compare data pointers to tell them apart. The last test reaches the type through the
 * lexer.
 */
#include "platform/tokens/token_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/unit/tokens/lex_helpers.h"

namespace orvek {
namespace {

// Texts on both sides of the inline capacity, the empty one included.
const std::vector<std::string> kTexts = {"", "x", std::string(23, 'a'), std::string(24, 'b'),
                                         "DiagnosticMessage_with_a_long_tail"};

TEST(TokenText, KeepsItsTextThroughCopiesMovesAndAssignments) {
  for (const std::string& text : kTexts) {
    const TokenText made(text);
    EXPECT_EQ(made.view(), text);
    EXPECT_EQ(made.size(), text.size());

    TokenText copy = made;
    TokenText moved = std::move(copy);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(copy.empty());  // a moved-from text is empty, not dangling

    TokenText assigned("other");
    assigned = moved;
    // The reference makes the next line a self-assignment without spelling it as one, which some
    // compilers warn about.
    const TokenText& same = assigned;
    assigned = same;  // self-assignment keeps the text
    EXPECT_EQ(assigned, made);
    // Replacing a long text gives up one share of its storage; the check on the original below
    // shows that the other holders keep theirs.
    assigned = TokenText("short");
    EXPECT_EQ(assigned, "short");
    EXPECT_EQ(made, text) << "the original outlives its copies";
  }
}

TEST(TokenText, ALongTextIsSharedByItsCopies) {
  const TokenText made(std::string(40, 'z'));
  const TokenText copy = made;
  EXPECT_EQ(copy.view().data(), made.view().data());
  const TokenText inline_text("short");
  const TokenText inline_copy = inline_text;
  // Inline characters are part of each object, so two copies cannot have the same address.
  EXPECT_NE(inline_copy.view().data(), inline_text.view().data());
}

TEST(TokenText, PaddedCopyTakesOnlyTheGivenLength) {
  // The source has 33 bytes, so readable bytes follow both lengths taken. Length 3 must leave out
  // the dashes, and length 30 gives abc and 27 dashes.
  const std::string source = "abc" + std::string(30, '-');
  EXPECT_EQ(TokenText::from_padded(source.data(), 3), "abc");
  EXPECT_EQ(TokenText::from_padded(source.data(), 30), source.substr(0, 30));
}

TEST(TokenText, ComparesAndJoinsWithStrings) {
  const TokenText text("name");
  EXPECT_TRUE(text == std::string("name"));
  EXPECT_TRUE(text != std::string_view("other"));
  EXPECT_EQ("`" + text + "`", "`name`");
  EXPECT_EQ(text + "_" + text, "name_name");
}

TEST(TokenText, LexedIdentifiersOfAnyLengthAndPlace) {
  // A long identifier, and short ones too near the end for a padded copy.
  const std::string long_name = "an_identifier_longer_than_the_inline_buffer";
  EXPECT_EQ(testing::lex_text(long_name + " ab c").tokens, long_name + " ab c");
}

}  // namespace
}  // namespace orvek
