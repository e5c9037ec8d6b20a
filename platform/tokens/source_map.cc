/*
 * Stores files and locations in two vectors that only grow, so file indexes and handles are plain
 * positions that stay valid. The header's inline methods record locations. The lookups here answer
 * an unknown index or handle with an empty or default value instead of failing.
 */
#include "platform/tokens/source_map.h"

#include <algorithm>

namespace orvek {
namespace {

const std::string kNoText;

}  // namespace

// Slot 0 stands for handle 0, "no location".
SourceMap::SourceMap() : locations_(1) {}

std::uint32_t SourceMap::add_file(std::string path, std::string text) {
  // The index is built first because the next line moves `text` away.
  LineIndex lines(text);
  files_.push_back(File{std::move(path), std::move(text), std::move(lines)});
  return static_cast<std::uint32_t>(files_.size() - 1);
}

// The reference holds only until the next add_file, which may reallocate `files_`.
const std::string& SourceMap::file_path(std::uint32_t file) const {
  return file < files_.size() ? files_[file].path : kNoText;
}

const std::string& SourceMap::file_text(std::uint32_t file) const {
  return file < files_.size() ? files_[file].text : kNoText;
}

std::uint32_t SourceMap::file_count() const {
  return static_cast<std::uint32_t>(files_.size());
}

bool SourceMap::knows(SpanHandle handle) const {
  return handle != 0 && handle < locations_.size();
}

SourceLocation SourceMap::location(SpanHandle handle) const {
  return knows(handle) ? locations_[handle] : SourceLocation{};
}

SourceLocation SourceMap::resolve(SourceSpan span) const {
  if (!knows(span.start)) return location(span.end);
  const SourceLocation start = locations_[span.start];
  if (!knows(span.end)) return start;
  const SourceLocation end = locations_[span.end];
  if (end.file != start.file) return start;
  // Bytes [4, 7) and [10, 12) give [4, 12). The max keeps a span with reversed ends from getting
  // `hi` below `lo`.
  return {start.file, start.lo, std::max(start.lo, end.hi)};
}

LineColumn SourceMap::line_column(std::uint32_t file, std::uint32_t byte) const {
  if (file >= files_.size()) return {};
  return files_[file].lines.line_column(files_[file].text, byte);
}

}  // namespace orvek
