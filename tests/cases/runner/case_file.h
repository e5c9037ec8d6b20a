// The golden-case file format (tests/cases/<family>/<name>.case):
//
//   # comment lines (`#` alone or `# ` and prose; not `#[`, `#!` or `# [`, which begin input)
//   macro: NAME
//   === input
//   ...
//   === output
//   ...
//   === spans          (optional)
//   === diagnostics    (optional)
//   === stderr         (optional)
//
// A section's body is the text between its header line and the next header, line feeds
// included.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvek::cases {

struct CaseSection {
  std::string name;
  std::string body;
};

struct CaseFile {
  std::string header;  // everything before the first section, as written
  std::string macro;
  std::vector<CaseSection> sections;

  [[nodiscard]] const CaseSection* find(std::string_view name) const;
};

// The case in `text`, or nothing with `error` set: no `macro:` line, a header line that is
// neither comment nor key, a section that is not known or given twice, or no input section.
[[nodiscard]] std::optional<CaseFile> parse_case_file(const std::string& text, std::string& error);

// The text of `file`: its header, then its sections in the order input, output, spans,
// diagnostics, stderr.
[[nodiscard]] std::string print_case_file(const CaseFile& file);

}  // namespace orvek::cases
