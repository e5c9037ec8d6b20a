// The recursion bound shared by every recursive parser of this directory, so that deeply
// nested input fails with "nesting too deep" instead of overflowing the stack.
#pragma once

#include "platform/syntax/error.h"
#include "platform/syntax/reader.h"

namespace orvek::detail {

// How many levels a construct may nest inside the outermost one.
inline constexpr int kMaxNesting = 256;

// One level of nesting for as long as it lives. Each syntactic level opens one, so a recursive
// parser opens one at entry unless every path back into it passes through another guard:
//   NestingGuard guard;
//   if (guard.too_deep()) return guard.error(reader);
class NestingGuard {
 public:
  NestingGuard() { ++depth(); }
  ~NestingGuard() { --depth(); }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

  [[nodiscard]] bool too_deep() const { return depth() > kMaxNesting + 1; }
  [[nodiscard]] static SyntaxError error(const TokenReader& reader) {
    return SyntaxError("nesting too deep", reader.span());
  }

 private:
  static int& depth() {
    thread_local int value = 0;
    return value;
  }
};

}  // namespace orvek::detail
