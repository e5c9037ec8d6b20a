// The eleven trait derives on a struct of 20 fields and an enum of 20 variants. Each expansion
// (parse the item, build its shape, generate) is measured beside its baseline: lexing and
// parsing the input item plus lexing the output text. After the runs a table gives the ratio
// of each expansion to its baseline; the goal is at most 5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// Field types that mention the item's parameters in several ways, and some that mention none.
constexpr const char* kFieldTypes[] = {"Vec<T>",   "&'tcx u32",  "Option<T>", "u64",
                                       "Ty<'tcx>", "(T, usize)", "Box<[U]>",  "bool"};

std::string struct_source() {
  std::string text = "/// A struct of twenty fields.\npub struct Big<'tcx, T, U> where T: Copy {\n";
  for (int i = 0; i < 20; ++i) {
    text += "    pub field_" + std::to_string(i) + ": " + kFieldTypes[i % 8] + ",\n";
  }
  return text + "}\n";
}

std::string enum_source() {
  std::string text = "/// An enum of twenty variants.\npub enum Big<'tcx, T, U> {\n";
  for (int i = 0; i < 20; ++i) {
    const std::string name = "Variant" + std::to_string(i);
    switch (i % 3) {
      case 0:
        text += "    " + name + ",\n";
        break;
      case 1:
        text += "    " + name + "(" + kFieldTypes[i % 8] + ", " + kFieldTypes[(i + 3) % 8] + "),\n";
        break;
      default:
        text += "    " + name + " { a: " + kFieldTypes[i % 8] + ", b: " + kFieldTypes[(i + 5) % 8] +
                " },\n";
        break;
    }
  }
  return text + "}\n";
}

TokenSeq lex(const std::string& text) {
  return orvek::lex_fragment(text, {}).tokens;
}

// What a derive call does once the compiler has handed it the item's tokens.
TokenSeq expand(const Derive& derive, const TokenSeq& input) {
  static const orvek::SourceMap map;
  orvek::SourceMapCall call(map, orvek::SourceSpan{});
  orvek::Result<orvek::DeriveTargetItem> item = orvek::parse_derive_target(input, call.call_site());
  orvek::Result<DeriveShape> shape = orvek::new_derive_shape(item.value());
  return derive.generate(call, std::move(shape).value());
}

void BM_Expand(benchmark::State& state, const Derive* derive, std::string source) {
  const TokenSeq input = lex(source);
  for (auto _ : state) benchmark::DoNotOptimize(expand(*derive, input));
}

void BM_Baseline(benchmark::State& state, const Derive* derive, std::string source) {
  const std::string output = orvek::print_tokens(expand(*derive, lex(source)));
  for (auto _ : state) {
    const TokenSeq input = lex(source);
    benchmark::DoNotOptimize(orvek::parse_derive_target(input, {}));
    benchmark::DoNotOptimize(lex(output));
  }
}

// Prints as the console does, then the ratio of each expansion to its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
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
