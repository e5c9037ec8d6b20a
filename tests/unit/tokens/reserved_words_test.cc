#include <gtest/gtest.h>

#include "platform/tokens/tokens.h"

namespace orvek {
namespace {

TEST(ReservedWords, KeywordsAndTheirNeighbours) {
  // The first and last words, each letter's first and last, and both lengths at the limits.
  for (const char* word : {"Self", "abstract", "as", "yield", "do", "dyn", "self", "super",
                           "typeof", "use", "virtual", "continue", "override"}) {
    EXPECT_TRUE(is_reserved_word(word)) << word;
  }
  // Prefixes, extensions, other cases and letters that start no keyword.
  for (const char* word : {"", "a", "_", "Se", "SELF", "selfs", "sel", "types", "ty", "zz",
                           "u32", "String", "Vec", "continues", "yields", "Self_", "x"}) {
    EXPECT_FALSE(is_reserved_word(word)) << word;
  }
}

}  // namespace
}  // namespace orvek
