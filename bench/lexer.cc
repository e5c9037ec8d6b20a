// Lexing speed over a generated 1 MB Rust file, through a source map and as a fragment.
//
// What is timed is the lexer's own work: making the source map and freeing an iteration's
// tokens are left out, and the allocator is told to keep freed memory, so that every
// iteration does not first fault in the ~20 MB of fresh pages that the tokens of 1 MB take
// (run with --cold to keep that in).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>

#include "bench/rust_corpus.h"
#include "platform/tokens/lexer.h"

namespace {

void BM_LexFile(benchmark::State& state) {
  const std::string& text = orvek::bench::megabyte_corpus();
  for (auto _ : state) {
    state.PauseTiming();
    orvek::SourceMap map;
    const std::uint32_t file = map.add_file("corpus.rs", text);
    state.ResumeTiming();
    orvek::LexResult result = orvek::lex_file(map, file);
    if (!result.ok()) state.SkipWithError(result.errors.front().message.c_str());
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    result = {};
    map = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexFile)->Unit(benchmark::kMillisecond);

void BM_LexFragment(benchmark::State& state) {
  const std::string& text = orvek::bench::megabyte_corpus();
  for (auto _ : state) {
    orvek::LexResult result = orvek::lex_fragment(text, orvek::SourceSpan{});
    if (!result.ok()) state.SkipWithError(result.errors.front().message.c_str());
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    result = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexFragment)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bool cold = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cold") == 0) {
      cold = true;
      argv[i--] = argv[--argc];
    }
  }
  if (!cold) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
