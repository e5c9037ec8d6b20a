// Template expansion: a template of about 30 tokens with a 20-element repetition.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/quote/quote.h"

namespace orvek {
namespace {

void BM_ExpandRepetition(benchmark::State& state) {
  // Static, so the template is constructed once and only its expansion is timed. The part in `#(
  // )*` is written once per element of `fields`, giving 20 `hash` calls from `field_0` to
  // `field_19`.
  static const Template kImpl{
      "impl #trait_name for #ty { fn hash(&self, __hasher: &mut __H) { #( "
      "::core::hash::Hash::hash(&self.#fields, __hasher); )* } }"};
  const SourceSpan site{1, 1};
  std::vector<QuoteValue> fields;
  for (int i = 0; i < 20; ++i) {
    fields.emplace_back(make_ident("field_" + std::to_string(i), SourceSpan{2, 2}));
  }
  const QuoteValue field_list(std::move(fields));
  const QuoteValue trait_name(make_ident("Hash", site));
  const QuoteValue ty(make_ident("Point", site));
  for (auto _ : state) {
    // The values are made before the loop, but this list of bindings is built in each iteration
    // and belongs to the measured time.
    TokenSeq out =
        kImpl.expand(site, {{"trait_name", trait_name}, {"ty", ty}, {"fields", field_list}});
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ExpandRepetition);

}  // namespace
}  // namespace orvek

BENCHMARK_MAIN();
