/*
 * Records line starts in one pass over the text, then finds an offset's line by binary search and
 * its column by scanning that line.
 */
#include "platform/tokens/line_index.h"

#include <algorithm>
#include <cstring>

namespace orvek {

LineIndex::LineIndex(std::string_view text)
    : starts_{0}, size_(static_cast<std::uint32_t>(text.size())) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p < end;) {
    const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (newline == nullptr) break;
    p = static_cast<const char*>(newline) + 1;
    starts_.push_back(static_cast<std::uint32_t>(p - begin));
  }
}

std::size_t LineIndex::line_of(std::uint32_t byte) const {
  // The last line that starts at or before `byte`.
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), byte) -
                                  starts_.begin()) -
         1;
}

LineColumn LineIndex::line_column(std::string_view text, std::uint32_t byte) const {
  byte = std::min(byte, size_);
  const std::size_t line = line_of(byte);
  std::uint32_t column = 1;
  for (std::uint32_t i = starts_[line]; i < byte; ++i) {
    // UTF-8 continuation bytes (10xxxxxx) add nothing, so the offset after a leading `é` is column
    // 2.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  return {static_cast<std::uint32_t>(line) + 1, column};
}

}  // namespace orvek
