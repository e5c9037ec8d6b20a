#include "tests/cases/runner/case_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvek::cases {
namespace {

constexpr std::array<std::string_view, 5> kSectionOrder = {"input", "output", "spans",
                                                           "diagnostics", "stderr"};
constexpr std::string_view kSectionMark = "=== ";
constexpr std::string_view kMacroKey = "macro:";

std::string_view trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  // Blank text has no first character to keep, and `substr` would throw on `npos`.
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// `#` alone or `# ` and prose. A line that reads as the start of an attribute (`#[`, `#!`,
// `# [`) is input written above its section, not a comment.
bool is_header_comment(std::string_view line) {
  if (line == "#") return true;
  if (!line.starts_with("# ")) return false;
  const std::string_view text = trim(line.substr(1));
  return !text.starts_with('[') && !text.starts_with('!');
}

}  // namespace

const CaseSection* CaseFile::find(std::string_view name) const {
  for (const CaseSection& section : sections) {
    if (section.name == name) return &section;
  }
  return nullptr;
}

std::optional<CaseFile> parse_case_file(const std::string& text, std::string& error) {
  CaseFile file;
  CaseSection* current = nullptr;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + start, end - start);
    start = end;
    if (line.starts_with(kSectionMark)) {
      const std::string name(trim(line.substr(kSectionMark.size())));
      if (std::find(kSectionOrder.begin(), kSectionOrder.end(), name) == kSectionOrder.end()) {
        error = "unknown section `" + name + "`";
        return std::nullopt;
      }
      if (file.find(name) != nullptr) {
        error = "section `" + name + "` given twice";
        return std::nullopt;
      }
      current = &file.sections.emplace_back(CaseSection{name, ""});
    } else if (current != nullptr) {
      current->body.append(line);
    } else {
      file.header.append(line);
      const std::string_view content = trim(line);
      if (content.starts_with(kMacroKey)) {
        file.macro = trim(content.substr(kMacroKey.size()));
      } else if (!content.empty() && !is_header_comment(content)) {
        error = "header line `" + std::string(content) +
                "` is neither a `# ` comment nor a key; input goes after `=== input`";
        return std::nullopt;
      }
    }
  }
  if (file.macro.empty()) {
    error = "no `macro:` line";
    return std::nullopt;
  }
  if (file.find("input") == nullptr) {
    error = "no input section";
    return std::nullopt;
  }
  return file;
}

std::string print_case_file(const CaseFile& file) {
  std::string text = file.header;
  for (std::string_view name : kSectionOrder) {
    const CaseSection* section = file.find(name);
    if (section == nullptr) continue;
    text += std::string(kSectionMark) + section->name + "\n" + section->body;
    // Without this line feed the next section's mark would join the last body line and no longer
    // start a line.
    if (!section->body.empty() && section->body.back() != '\n') text += '\n';
  }
  return text;
}

}  // namespace orvek::cases
