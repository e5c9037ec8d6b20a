// `orvek_queries` on any token input: the two macros or compile-error tokens, never an abort.
#include "fuzz/fuzz_call.h"
#include "src/query/query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvek::fuzz::FuzzInput input;
  if (!orvek::fuzz::lex_fuzz_input(data, size, input)) return 0;
  orvek::SourceMapCall call(input.map, input.call_site);
  orvek::fuzz::check_output(input, orvek::generate_query_macros(call, input.tokens));
  return 0;
}
