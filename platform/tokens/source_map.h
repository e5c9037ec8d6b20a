// Where spans come from in the command-line host and the tests: every location handle names a
// byte range of one source file that the map holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tokens/line_index.h"
#include "platform/tokens/tokens.h"

namespace orvek {

struct SourceLocation {
  std::uint32_t file = 0;  // index of the file in the map
  std::uint32_t lo = 0;    // first byte
  std::uint32_t hi = 0;    // one past the last byte
};

// Holds source files and the location behind every handle it issued. Handle 0 means "no
// location" and resolves to nothing.
class SourceMap {
 public:
  SourceMap();

  // Adds a file; returns its index. `path` may be empty for text that has no file.
  std::uint32_t add_file(std::string path, std::string text);
  [[nodiscard]] const std::string& file_path(std::uint32_t file) const;
  [[nodiscard]] const std::string& file_text(std::uint32_t file) const;
  // The line index of a file the map holds.
  [[nodiscard]] const LineIndex& file_lines(std::uint32_t file) const { return files_[file].lines; }
  [[nodiscard]] std::uint32_t file_count() const;

  // A new handle for bytes [lo, hi) of `file`. (Inline: the lexer makes one per token.)
  SpanHandle add_location(std::uint32_t file, std::uint32_t lo, std::uint32_t hi) {
    locations_.push_back(SourceLocation{file, lo, hi});
    return static_cast<SpanHandle>(locations_.size() - 1);
  }
  // A token span for bytes [lo, hi) of `file`.
  SourceSpan add_span(std::uint32_t file, std::uint32_t lo, std::uint32_t hi) {
    const SpanHandle handle = add_location(file, lo, hi);
    return {handle, handle};
  }
  // Makes room for `count` more locations, as a lexer does before it lexes a file.
  void reserve_locations(std::size_t count) { locations_.reserve(locations_.size() + count); }
  // False for handle 0 and for handles this map did not issue.
  [[nodiscard]] bool knows(SpanHandle handle) const;
  // True when either end of the span is known: such a span resolves to a place in a file.
  [[nodiscard]] bool knows(SourceSpan span) const { return knows(span.start) || knows(span.end); }
  [[nodiscard]] SourceLocation location(SpanHandle handle) const;

  // The byte range a span covers: from its start location's first byte to its end location's
  // last. A span whose two ends lie in different files resolves to its start location.
  [[nodiscard]] SourceLocation resolve(SourceSpan span) const;
  // Line and column of a byte offset in a file.
  [[nodiscard]] LineColumn line_column(std::uint32_t file, std::uint32_t byte) const;

 private:
  struct File {
    std::string path;
    std::string text;
    LineIndex lines;
  };
  std::vector<File> files_;
  std::vector<SourceLocation> locations_;
};

}  // namespace orvek
