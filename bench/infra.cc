// The infrastructure generators on inputs of the compiler's size: a symbol table of 2,000
// keywords and symbols, a list of 300 queries, and 1,000 index newtypes.
//
// Each benchmark times the expansion of already lexed input against a baseline of lexing the
// input text and lexing the output's text, and reports their ratio as the counter `ratio`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/source_map_call.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "src/newtype/newtype.h"
#include "src/query/query.h"
#include "src/symbols/symbols.h"

namespace orvek {
namespace {

std::string number(int n, int width) {
  std::string text = std::to_string(n);
  return std::string(width - std::min<int>(width, static_cast<int>(text.size())), '0') + text;
}

std::string symbols_input() {
  std::string text = "Keywords {\n";
  for (int i = 0; i < 1000; ++i) {
    text += "  Kw" + number(i, 4) + ": \"kw" + number(i, 4) + "\",\n";
  }
  text += "}\nSymbols {\n";
  for (int i = 0; i < 1000; ++i) {
    text += "  sym_" + number(i, 4);
    if (i % 3 == 0) text += ": \"text_" + number(i, 4) + "\"";
    text += ",\n";
  }
  return text + "}\n";
}

std::string query_input() {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "query_" + number(i, 3);
    if (i % 2 == 0) text += "/// Computes the " + name + " of a definition.\n";
    text += "query " + name + "(key: DefId) -> Ty<'tcx> {\n";
    text += "  desc { |tcx| \"computing `{}` for `{}`\", tcx.def_path_str(key), key.index }\n";
    if (i % 3 == 0) text += "  cache_on_disk_if(tcx) { key.is_local() }\n";
    if (i % 4 == 0) text += "  eval_always anon\n";
    if (i % 5 == 0) text += "  arena_cache separate_provide_extern\n";
    text += "}\n";
  }
  return text;
}

std::vector<std::string> newtype_inputs() {
  std::vector<std::string> inputs;
  for (int i = 0; i < 1000; ++i) {
    std::string text = "/// An index.\npub struct Index" + std::to_string(i) + " {\n";
    if (i % 2 == 0) text += "  derive [HashStable_Generic]\n";
    if (i % 3 == 0) text += "  DEBUG_FORMAT = \"idx{}\",\n";
    if (i % 4 == 0) text += "  MAX = 0xFFFF_FF00,\n";
    if (i % 5 == 0) text += "  ENCODABLE = custom\n";
    text += "  const START = 0,\n";
    text += "}\n";
    inputs.push_back(std::move(text));
  }
  return inputs;
}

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
    outputs.push_back(print_tokens(expand(call, inputs.back())));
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
    return expand_orvek_queries(call, input);
  });
}
BENCHMARK(BM_Queries300)->Unit(benchmark::kMicrosecond);

void BM_Newtypes1000(benchmark::State& state) {
  run_against_baseline(state, newtype_inputs(), [](MacroCall& call, const TokenSeq& input) {
    return expand_newtype_index(call, input);
  });
}
BENCHMARK(BM_Newtypes1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvek

BENCHMARK_MAIN();
