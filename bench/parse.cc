// Lexing and parsing the generated 1 MB Rust file. Structs and enums are parsed as derive
// targets with `parse_derive_item`; the file's other items (fns, impls, `use`) are skipped to
// their end, the first brace group or `;` at the top level, since the derive parser reads only
// what a derive can be attached to.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/rust_corpus.h"
#include "platform/syntax/syntax.h"
#include "platform/tokens/lexer.h"

namespace {

// Whether a struct or enum follows its attributes and visibility, judged from the tokens alone.
bool derive_target_follows(const orvek::TokenReader& reader) {
  std::size_t n = 0;
  while (reader.peek_punct("#", n) && reader.peek_group(orvek::GroupDelimiter::Bracket, n + 1)) {
    n += 2;
  }
  if (reader.peek_keyword("pub", n)) {
    ++n;
    if (reader.peek_group(orvek::GroupDelimiter::Parenthesis, n)) ++n;
  }
  return reader.peek_keyword("struct", n) || reader.peek_keyword("enum", n);
}

// Skips one item that is no derive target: up to and including its body or its `;`.
void skip_item(orvek::TokenReader& reader) {
  while (const orvek::TokenNode* token = reader.next()) {
    const orvek::DelimitedGroup* group = token->group();
    if (group && group->delimiter == orvek::GroupDelimiter::Brace) return;
    if (token->punct() && token->punct()->ch == ';') return;
  }
}

// Parses every derive target of the file; returns how many there were, or -1 on an error.
int parse_items(const orvek::SharedTokenSeq& tokens) {
  orvek::TokenReader reader(tokens, orvek::SourceSpan{});
  if (!orvek::parse_inner_attributes(reader).ok()) return -1;
  int targets = 0;
  while (!reader.is_empty()) {
    if (!derive_target_follows(reader)) {
      skip_item(reader);
      continue;
    }
    orvek::Result<orvek::DeriveTargetItem> item = orvek::parse_derive_item(reader);
    if (!item.ok()) return -1;
    benchmark::DoNotOptimize(item);
    ++targets;
  }
  return targets;
}

void BM_LexAndParseItems(benchmark::State& state) {
  const std::string& text = orvek::bench::megabyte_corpus();
  int targets = 0;
  for (auto _ : state) {
    orvek::SourceMap map;
    const std::uint32_t file = map.add_file("corpus.rs", text);
    orvek::LexResult lexed = orvek::lex_file(map, file);
    if (!lexed.ok()) state.SkipWithError(lexed.errors.front().message.c_str());
    targets = parse_items(std::make_shared<const orvek::TokenSeq>(std::move(lexed.tokens)));
    if (targets < 0) state.SkipWithError("a derive target did not parse");
  }
  state.counters["derive_targets"] = targets;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexAndParseItems)->Unit(benchmark::kMillisecond);

// The parsing part alone, over tokens lexed once.
void BM_ParseItems(benchmark::State& state) {
  const std::string& text = orvek::bench::megabyte_corpus();
  orvek::SourceMap map;
  const std::uint32_t file = map.add_file("corpus.rs", text);
  const auto tokens = std::make_shared<const orvek::TokenSeq>(orvek::lex_file(map, file).tokens);
  for (auto _ : state) {
    if (parse_items(tokens) < 0) state.SkipWithError("a derive target did not parse");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
