// The infrastructure generators on inputs of the compiler's size: a symbol table of 2,000
// keywords and symbols, a list of 300 queries, and 1,000 index newtypes.
//
// Each benchmark checks that the expansion reports no error, then times it on already lexed
// input against a baseline of lexing the input text and lexing the output's text, and reports
// their ratio as the counter `ratio`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/expansion_check.h"
#include "bench/inputs.h"
#include "platform/host/source_map_call.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "src/newtype/newtype.h"
#include "src/query/query.h"
#include "src/symbols/symbols.h"

namespace orvek {
namespace {

using bench::newtype_inputs;
using bench::query_input;
using bench::symbols_input;

// Used while preparing, outside the timed loop. Aborting keeps a mistake in a generator above from
// being measured as a shorter, faster input.
TokenSeq lex_or_die(const std::string& text) {
  LexResult lexed = lex_fragment(text, SourceSpan{});
  if (!lexed.ok()) {
    std::fprintf(stderr, "bench input does not lex: %s\n", lexed.errors.front().message.c_str());
    std::abort();
  }
  return std::move(lexed.tokens);
}

using Clock = std::chrono::steady_clock;

// Runs `expand` over `inputs` (lexed once, up front) and, as the baseline, lexes every input
// text and every output text, alternating the two in each iteration.
template <class Expand>
void run_against_baseline(benchmark::State& state, const std::vector<std::string>& texts,
                          Expand expand) {
  const SourceMap map;
  SourceMapCall call(map, SourceSpan{});
  std::vector<TokenSeq> inputs;
  std::vector<std::string> outputs;
  for (const std::string& text : texts) {
    inputs.push_back(lex_or_die(text));
    const TokenSeq output = expand(call, inputs.back());
    if (const std::string error = bench::expansion_error(call, output); !error.empty()) {
      state.SkipWithError(("the expansion failed: " + error).c_str());
      return;
    }
    outputs.push_back(print_tokens(output));
  }
  Clock::duration expansion{};
  Clock::duration baseline{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (const TokenSeq& input : inputs) benchmark::DoNotOptimize(expand(call, input));
    const Clock::time_point middle = Clock::now();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      benchmark::DoNotOptimize(lex_fragment(texts[i], SourceSpan{}));
      benchmark::DoNotOptimize(lex_fragment(outputs[i], SourceSpan{}));
    }
    expansion += middle - start;
    baseline += Clock::now() - middle;
  }
  const auto micros = [&](Clock::duration total) {
    return std::chrono::duration<double, std::micro>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["expand_us"] = micros(expansion);
  state.counters["baseline_us"] = micros(baseline);
  state.counters["ratio"] = micros(expansion) / micros(baseline);
}

void BM_Symbols2000(benchmark::State& state) {
  run_against_baseline(state, {symbols_input()}, [](MacroCall& call, const TokenSeq& input) {
    return expand_symbols(call, input);
  });
}
BENCHMARK(BM_Symbols2000)->Unit(benchmark::kMicrosecond);

void BM_Queries300(benchmark::State& state) {
  run_against_baseline(state, {query_input()}, [](MacroCall& call, const TokenSeq& input) {
    return generate_query_macros(call, input);
  });
}
BENCHMARK(BM_Queries300)->Unit(benchmark::kMicrosecond);

void BM_Newtypes1000(benchmark::State& state) {
  // An iteration makes 1,000 separate expansions, so the counters are sums over all the newtypes,
  // not the cost of one.
  run_against_baseline(state, newtype_inputs(), [](MacroCall& call, const TokenSeq& input) {
    return expand_newtype_index(call, input);
  });
}
BENCHMARK(BM_Newtypes1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvek

BENCHMARK_MAIN();
