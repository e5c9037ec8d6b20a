// The eleven trait derives on a struct of 20 fields and an enum of 20 variants. Each expansion
// (parse the item, build its shape, generate) is checked to report no error, then measured
// beside its baseline: lexing the input text and lexing the output text, what the compiler
// does for any derive. After the runs a table gives the ratio of each expansion to its
// baseline (of the medians, with --benchmark_repetitions); the goal is at most 5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/expansion_check.h"
#include "bench/inputs.h"
#include "platform/host/source_map_call.h"
#include "platform/structure/structure.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "src/hash_stable/hash_stable.h"
#include "src/lift/lift.h"
#include "src/serialize/serialize.h"
#include "src/type_foldable/type_foldable.h"
#include "src/type_visitable/type_visitable.h"

namespace {

using orvek::DeriveShape;
using orvek::MacroCall;
using orvek::TokenSeq;
using orvek::bench::enum_source;
using orvek::bench::struct_source;

using Generator = TokenSeq (*)(MacroCall&, DeriveShape);

struct Derive {
  const char* name;
  Generator generate;
};

constexpr Derive kDerives[] = {
    {"HashStable", orvek::generate_hash_stable_impl},
    {"HashStable_Generic", orvek::generate_hash_stable_generic_impl},
    {"Decodable", orvek::generate_decodable_impl},
    {"Encodable", orvek::generate_encodable_impl},
    {"TyDecodable", orvek::generate_ty_decodable_impl},
    {"TyEncodable", orvek::generate_ty_encodable_impl},
    {"MetadataDecodable", orvek::generate_metadata_decodable_impl},
    {"MetadataEncodable", orvek::generate_metadata_encodable_impl},
    {"TypeFoldable", orvek::generate_type_foldable_impl},
    {"TypeVisitable", orvek::generate_type_visitable_impl},
    {"Lift", orvek::generate_lift_impl},
};

TokenSeq lex(const std::string& text) {
  return orvek::lex_fragment(text, {}).tokens;
}

// What a derive call does once the compiler has handed it the item's tokens.
TokenSeq expand(MacroCall& call, const Derive& derive, const TokenSeq& input) {
  orvek::Result<orvek::DeriveTargetItem> item = orvek::parse_derive_target(input, call.call_site());
  orvek::Result<DeriveShape> shape = orvek::new_derive_shape(item.value());
  return derive.generate(call, std::move(shape).value());
}

void BM_Expand(benchmark::State& state, const Derive* derive, std::string source) {
  const TokenSeq input = lex(source);
  const orvek::SourceMap map;
  orvek::SourceMapCall call(map, orvek::SourceSpan{});
  const std::string error = orvek::bench::expansion_error(call, expand(call, *derive, input));
  if (!error.empty()) state.SkipWithError(("the expansion failed: " + error).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(expand(call, *derive, input));
}

void BM_Baseline(benchmark::State& state, const Derive* derive, std::string source) {
  const orvek::SourceMap map;
  orvek::SourceMapCall call(map, orvek::SourceSpan{});
  const std::string output = orvek::print_tokens(expand(call, *derive, lex(source)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(lex(source));
    benchmark::DoNotOptimize(lex(output));
  }
}

// Prints as the console does, then the ratio of each expansion to its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions only the median stands for the runs; stddev and cv are no times.
      if (run.error_occurred ||
          (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) {
        continue;
      }
      const std::string name = run.run_name.str();
      const std::size_t slash = name.find('/');
      times_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-36s %12s %12s %7s\n", "expansion", "expand (ns)", "baseline", "ratio");
    for (const auto& [name, times] : times_) {
      const auto expand = times.find("expand");
      const auto baseline = times.find("baseline");
      if (expand == times.end() || baseline == times.end()) continue;
      std::printf("%-36s %12.0f %12.0f %7.2f\n", name.c_str(), expand->second, baseline->second,
                  expand->second / baseline->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string sources[][2] = {{"struct20", struct_source()}, {"enum20", enum_source()}};
  for (const Derive& derive : kDerives) {
    for (const auto& [shape, source] : sources) {
      const std::string suffix = std::string(derive.name) + "/" + shape;
      benchmark::RegisterBenchmark(("expand/" + suffix).c_str(), BM_Expand, &derive, source);
      benchmark::RegisterBenchmark(("baseline/" + suffix).c_str(), BM_Baseline, &derive, source);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
