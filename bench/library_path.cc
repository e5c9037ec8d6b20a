// The whole path of a call through the C interface, per macro family, as a loading compiler
// makes it: encode the input stream, call the declaration's entry (which decodes it, runs the
// macro and encodes the output), decode the output. Inputs are lexed from a file of their own,
// so that their tokens carry spans apart from the call site, as the compiler's do. Each call is
// checked to succeed and to report no error before it is timed; `in_bytes` and `out_bytes` are
// the sizes of its wire buffers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/expansion_check.h"
#include "bench/inputs.h"
#include "platform/host/abi_call.h"
#include "platform/host/source_map_call.h"
#include "platform/host/wire.h"
#include "platform/tokens/lexer.h"
#include "src/lib/declaration_table.h"

namespace orvek {
namespace {

struct MacroInput {
  const char* macro;
  std::string text;
};

constexpr const char* kDiagnosticInput = R"(
#[diag(typeck::mismatch, code = "E0308")]
#[note]
struct Mismatch<'a> {
    #[primary_span]
    #[label]
    span: Span,
    name: &'a str,
    #[suggestion_verbose(typeck::add_semicolon)]
    semi: Span,
}
)";

std::string fluent_input(const std::filesystem::path& resource) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += "bench_message_" + std::to_string(i) + " = Found { $count } in {$place}\n";
    text += "    .label = label\n";
  }
  std::ofstream(resource, std::ios::binary) << text;
  return "bench => \"" + resource.string() + "\"";
}

void BM_LibraryPath(benchmark::State& state, const char* macro, std::string text) {
  const OrvekMacroDeclaration* declaration = find_declaration(macro_declaration_table(), macro);
  SourceMap map;
  const std::uint32_t file = map.add_file("bench.rs", std::move(text));
  const SourceSpan call_site = map.add_span(file, 0, 0);
  const LexResult input = lex_file(map, file);
  if (declaration == nullptr || !input.ok()) {
    state.SkipWithError("no such macro, or its input does not lex");
    return;
  }
  SourceMapCall call(map, call_site);
  const GuardedResult first = call_abi_entry(*declaration, call, input.tokens);
  const std::string error =
      first.failed ? first.failure_message : bench::expansion_error(call, first.output.tokens);
  if (!error.empty()) {
    state.SkipWithError(("the call failed: " + error).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(call_abi_entry(*declaration, call, input.tokens));
  state.counters["in_bytes"] = static_cast<double>(encode_token_stream(input.tokens).size());
  state.counters["out_bytes"] =
      static_cast<double>(encode_output_stream(first.output.tokens, call_site).size());
}

}  // namespace
}  // namespace orvek

int main(int argc, char** argv) {
  using orvek::bench::enum_source;
  using orvek::bench::struct_source;
  const std::filesystem::path resource =
      std::filesystem::temp_directory_path() /
      ("orvek_bench_path_" + std::to_string(::getpid()) + ".ftl");
  const orvek::MacroInput inputs[] = {
      {"HashStable_Generic", struct_source()},
      {"HashStable_Generic", enum_source()},
      {"Encodable", struct_source()},
      {"Decodable", enum_source()},
      {"TypeFoldable", struct_source()},
      {"TypeVisitable", enum_source()},
      {"Lift", struct_source()},
      {"SessionDiagnostic", orvek::kDiagnosticInput},
      {"orvek_queries", orvek::bench::query_input()},
      {"symbols", orvek::bench::symbols_input()},
      {"newtype_index", orvek::bench::newtype_inputs().front()},
      {"fluent_messages", orvek::fluent_input(resource)},
  };
  for (const orvek::MacroInput& input : inputs) {
    const std::string name =
        std::string("path/") + input.macro + "/" + std::to_string(input.text.size()) + "B";
    benchmark::RegisterBenchmark(name.c_str(), orvek::BM_LibraryPath, input.macro, input.text)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(resource);
  return 0;
}
