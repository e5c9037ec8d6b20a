// `newtype_index` on any token input: the index type, compile-error tokens, or one of the two
// aborts for an option given twice.
#include <string_view>

#include "fuzz/fuzz_entry.h"
#include "src/newtype/newtype.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvek::fuzz::FuzzInput input;
  if (!orvek::fuzz::lex_fuzz_input(data, size, input)) return 0;
  orvek::SourceMapCall call(input.map, input.call_site);
  try {
    orvek::fuzz::check_output(input, orvek::expand_newtype_index(call, input.tokens));
  } catch (const orvek::MacroAbort& abort) {
    orvek::fuzz::require(orvek::fuzz::expected_abort("newtype_index", abort.what()),
                         "unexpected abort");
  }
  return 0;
}
