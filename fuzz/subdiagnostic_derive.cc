// `SessionSubdiagnostic` on any token input, each through its entry in the declaration table.
#include "fuzz/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return orvek::fuzz::fuzz_lexed_entries(data, size, {"SessionSubdiagnostic"});
}
