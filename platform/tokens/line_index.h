// Where the lines of a text begin, for turning byte offsets into lines and columns. Built once
// per text: the source map keeps one per file, and an excerpt of a text that is shown many
// times reuses one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvek {

struct LineColumn {
  std::uint32_t line = 1;    // 1-based
  std::uint32_t column = 1;  // 1-based, counted in characters
};

class LineIndex {
 public:
  // A final line feed opens an empty last line.
  explicit LineIndex(std::string_view text);

  [[nodiscard]] std::size_t line_count() const { return starts_.size(); }
  [[nodiscard]] std::uint32_t line_start(std::size_t line) const { return starts_[line]; }
  // The offset of the line's line feed, or the end of the text.
  [[nodiscard]] std::uint32_t line_end(std::size_t line) const {
    return line + 1 < starts_.size() ? starts_[line + 1] - 1 : size_;
  }
  // The 0-based index of the line that holds `byte`; offsets past the text are on the last line.
  [[nodiscard]] std::size_t line_of(std::uint32_t byte) const;
  // Line and column of `byte` in `text`, the text this index was built from.
  [[nodiscard]] LineColumn line_column(std::string_view text, std::uint32_t byte) const;

 private:
  std::vector<std::uint32_t> starts_;
  std::uint32_t size_;
};

}  // namespace orvek
