// Fluent resources of the compiler's size: a generated 1 MB resource of 10,000 messages with
// attributes and select expressions. `BM_ParseResource` reports the parser's speed in bytes per
// second; `BM_FluentMessages` runs the whole macro over the resource, file reading and the
// output's destruction included, and reports its time as `ratio` to one parse of the same text.
// Both phases are timed in this thread's CPU time, so that a busy machine skews the ratio less.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fluent/fluent.h"
#include "platform/host/source_map_call.h"
#include "platform/tokens/lexer.h"
#include "src/diagnostics/fluent/fluent_messages.h"

namespace orvek {
namespace {

std::string padded(int n) {
  std::string text = std::to_string(n);
  return std::string(5 - text.size(), '0') + text;
}

// Messages named `bench_message_NNNNN`, so that they all belong to a resource named `bench`.
std::string generated_resource() {
  std::string text = "### Generated messages.\n\n";
  for (int i = 0; i < 10000; ++i) {
    const std::string n = padded(i);
    if (i % 50 == 0) text += "## Group " + n + "\n\n";
    if (i % 10 == 0) text += "# Note for translators: message " + n + ".\n";
    text += "bench_message_" + n + " = Found";
    if (i % 2 == 0) {
      text += " { $count ->\n";
      text += "        [one] one in {$place}\n";
      text += "       *[other] { NUMBER($count) }\n";
      text += "    }";
    }
    text += " of { -brand }\n";
    text += "    .label = label\n";
    text += "\n";
  }
  return text;
}

void BM_ParseResource(benchmark::State& state) {
  const std::string resource = generated_resource();
  for (auto _ : state) {
    ResourceParseResult parsed = parse_message_resource(resource);
    if (!parsed.errors.empty()) state.SkipWithError("the generated resource does not parse");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(resource.size()));
  state.counters["bytes"] = static_cast<double>(resource.size());
}
BENCHMARK(BM_ParseResource)->Unit(benchmark::kMillisecond);

double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_FluentMessages(benchmark::State& state) {
  const std::string resource = generated_resource();
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("orvek_bench_" + std::to_string(::getpid()) + ".ftl");
  std::ofstream(path, std::ios::binary) << resource;
  LexResult input = lex_fragment("bench => \"" + path.string() + "\"", SourceSpan{});
  const SourceMap map;
  SourceMapCall call(map, SourceSpan{});
  double expansion = 0;
  double parse = 0;
  for (auto _ : state) {
    const double start = thread_cpu_ms();
    benchmark::DoNotOptimize(expand_fluent_messages(call, input.tokens));
    const double middle = thread_cpu_ms();
    benchmark::DoNotOptimize(parse_message_resource(resource));
    expansion += middle - start;
    parse += thread_cpu_ms() - middle;
  }
  std::filesystem::remove(path);
  // The generated resource should give no diagnostic and no text on the standard error stream.
  if (!call.events().empty()) state.SkipWithError("the generated resource was reported");
  const auto millis = [&](double total) { return total / static_cast<double>(state.iterations()); };
  state.counters["expand_ms"] = millis(expansion);
  state.counters["parse_ms"] = millis(parse);
  state.counters["ratio"] = millis(expansion) / millis(parse);
}
BENCHMARK(BM_FluentMessages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvek

BENCHMARK_MAIN();
