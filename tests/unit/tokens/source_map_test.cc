/*
 * Checks the map that turns numeric handles back into file positions. One test registers files,
 * adds byte ranges and resolves their handles alone and joined; the other converts byte offsets to
 * lines and columns. Each builds its own map, so no handles carry over.
 */
#include "platform/tokens/source_map.h"

#include <gtest/gtest.h>

namespace orvek {
namespace {

TEST(SourceMap, FilesAndHandles) {
  SourceMap map;
  // Handle 0 is unknown, and the first location added below must get a different one.
  EXPECT_FALSE(map.knows(0));
  const std::uint32_t a = map.add_file("a.rs", "fn a() {}");
  const std::uint32_t b = map.add_file("", "b");
  EXPECT_EQ(map.file_count(), 2u);
  EXPECT_EQ(map.file_path(a), "a.rs");
  EXPECT_EQ(map.file_text(b), "b");
  EXPECT_EQ(map.file_text(7), "");

  const SpanHandle first = map.add_location(a, 3, 4);
  EXPECT_NE(first, 0u);
  EXPECT_TRUE(map.knows(first));
  EXPECT_FALSE(map.knows(first + 1));
  EXPECT_EQ(map.location(first).lo, 3u);
  EXPECT_EQ(map.location(first + 1).hi, 0u);

  // A joined span covers both ends; across files it stands at its start.
  const SourceSpan open = map.add_span(a, 5, 6);
  const SourceSpan close = map.add_span(a, 8, 9);
  const SourceLocation joined = map.resolve(join_spans(open, close));
  EXPECT_EQ(joined.file, a);
  EXPECT_EQ(joined.lo, 5u);
  EXPECT_EQ(joined.hi, 9u);
  const SourceLocation across = map.resolve(join_spans(open, map.add_span(b, 0, 1)));
  EXPECT_EQ(across.file, a);
  EXPECT_EQ(across.lo, 5u);
  EXPECT_EQ(across.hi, 6u);
}

// Columns count characters, not bytes: é fills bytes 10 and 11, so byte 12 is column 2. Offsets
// past the end clamp to it, so 99 gives the same place as 13. The literal is split because \xA91
// would read as one escape.
TEST(SourceMap, LineAndColumn) {
  SourceMap map;
  // Bytes: a0 b1 \n2 c3 d4 \r5 \n6 e7 f8 \n9 é10-11 1@12, end 13.
  const std::uint32_t file = map.add_file("t.rs",
                                          "ab\ncd\r\nef\n\xC3\xA9"
                                          "1");
  const struct {
    std::uint32_t byte, line, column;
  } cases[] = {{0, 1, 1}, {1, 1, 2},  {2, 1, 3},  {3, 2, 1},  {5, 2, 3}, {6, 2, 4},
               {7, 3, 1}, {10, 4, 1}, {12, 4, 2}, {13, 4, 3}, {99, 4, 3}};
  for (const auto& c : cases) {
    const LineColumn where = map.line_column(file, c.byte);
    EXPECT_EQ(where.line, c.line) << "byte " << c.byte;
    EXPECT_EQ(where.column, c.column) << "byte " << c.byte;
  }
}

}  // namespace
}  // namespace orvek
