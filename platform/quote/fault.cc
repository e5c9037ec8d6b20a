#include <cstdio>
#include <cstdlib>

#include "platform/quote/internal.h"

namespace orvek::detail {

void quote_fault(std::string_view text, std::string_view message) {
#ifdef NDEBUG
  (void)text;
  (void)message;
#else
  // The lengths are passed explicitly because a string_view need not end in a null.
  std::fprintf(stderr, "quote: %.*s: %.*s\n", static_cast<int>(text.size()), text.data(),
               static_cast<int>(message.size()), message.data());
  std::abort();
#endif
}

}  // namespace orvek::detail
