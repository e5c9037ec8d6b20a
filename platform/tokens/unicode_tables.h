// The generated code point tables behind unicode.h.
#pragma once

#include <cstddef>

namespace orvek::detail {

// An inclusive range of code points; each table is sorted and its ranges do not touch.
struct CodepointRange {
  char32_t lo;
  char32_t hi;
};

extern const CodepointRange kXidStart[];
extern const std::size_t kXidStartSize;
extern const CodepointRange kXidContinue[];
extern const std::size_t kXidContinueSize;
extern const CodepointRange kGraphemeExtend[];
extern const std::size_t kGraphemeExtendSize;
extern const CodepointRange kPrintable[];
extern const std::size_t kPrintableSize;

}  // namespace orvek::detail
