// Names of value-parameterised test cases that say what the case holds and stay the same from
// run to run: the ASCII letters and digits of a describing text, other characters folded into
// single underscores, then the case's index, which keeps the names unique.
#pragma once

#include <string>
#include <string_view>

namespace orvek::testing {

inline std::string param_name(std::string_view text, std::size_t index) {
  constexpr std::size_t kMaxWords = 32;
  std::string name;
  for (const char c : text) {
    if (name.size() >= kMaxWords) break;
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (word) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() != '_') name += '_';
  return name + std::to_string(index);
}

}  // namespace orvek::testing
