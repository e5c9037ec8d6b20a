#include "platform/tokens/source_map.h"

#include <algorithm>
#include <cstring>

namespace orvek {
namespace {

const std::string kNoText;

std::vector<std::uint32_t> find_line_starts(std::string_view text) {
  std::vector<std::uint32_t> starts{0};
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p < end;) {
    const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (newline == nullptr) break;
    p = static_cast<const char*>(newline) + 1;
    starts.push_back(static_cast<std::uint32_t>(p - begin));
  }
  return starts;
}

}  // namespace

// Slot 0 stands for handle 0, "no location".
SourceMap::SourceMap() : locations_(1) {}

std::uint32_t SourceMap::add_file(std::string path, std::string text) {
  std::vector<std::uint32_t> starts = find_line_starts(text);
  files_.push_back(File{std::move(path), std::move(text), std::move(starts)});
  return static_cast<std::uint32_t>(files_.size() - 1);
}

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
  return {start.file, start.lo, std::max(start.lo, end.hi)};
}

LineColumn SourceMap::line_column(std::uint32_t file, std::uint32_t byte) const {
  if (file >= files_.size()) return {};
  const File& f = files_[file];
  byte = std::min(byte, static_cast<std::uint32_t>(f.text.size()));
  // The last line that starts at or before `byte`.
  const auto line = std::upper_bound(f.line_starts.begin(), f.line_starts.end(), byte) - 1;
  std::uint32_t column = 1;
  for (std::uint32_t i = *line; i < byte; ++i) {
    if ((static_cast<unsigned char>(f.text[i]) & 0xC0) != 0x80) ++column;
  }
  return {static_cast<std::uint32_t>(line - f.line_starts.begin()) + 1, column};
}

}  // namespace orvek
