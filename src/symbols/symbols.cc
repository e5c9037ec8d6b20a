#include "src/symbols/symbols.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/quote/quote.h"
#include "src/symbols/symbols_input.h"

namespace orvek {
namespace detail {
namespace {

// Each error holds one message at one span, in the order the pass found them.
using ErrorList = std::vector<SyntaxError>;

void record_error(ErrorList& errors, SourceSpan span, std::string message) {
  errors.emplace_back(std::move(message), span);
}

// A string and the span of its first definition.
using FirstDefinitions = std::unordered_map<std::string, SourceSpan>;

// The name is a view that does not own its text, so the symbol entry behind it must outlive this
// record.
struct PreviousSymbol {
  SourceSpan span;
  std::string_view name;
};

// Errors come in pairs, the repeat and then the first definition. `try_emplace` leaves an existing
// entry alone, so a string defined three times gives two pairs, both pointing at the first
// definition.
void report_duplicate_value(FirstDefinitions& first_definitions, SourceSpan span, std::string text,
                            ErrorList& errors) {
  const auto [first, inserted] = first_definitions.try_emplace(std::move(text), span);
  if (inserted) return;
  record_error(errors, span, "Symbol `" + first->first + "` is duplicated");
  record_error(errors, first->second, "location of previous definition");
}

// Names compare byte by byte: upper-case letters sort before lower-case ones, and a name
// sorts after each of its prefixes.
void report_misordered_name(std::optional<PreviousSymbol>& previous_symbol, SourceSpan span,
                            std::string_view name, ErrorList& errors) {
  // The comparison is strict, so equal names pass here; repeats are left to
  // `report_duplicate_value`.
  if (previous_symbol && name < previous_symbol->name) {
    const std::string previous(previous_symbol->name);
    record_error(errors, span,
                 "Symbol `" + std::string(name) + "` must precede `" + previous + "`");
    record_error(errors, previous_symbol->span, "location of previous symbol `" + previous + "`");
  }
  // Updated even after an error, so each name is compared only with its direct predecessor: `c, a,
  // b` reports `a` once and accepts `b`.
  previous_symbol = PreviousSymbol{span, name};
}

// `code` is filled in even when `errors` is not empty.
struct SymbolTable {
  TokenSeq code;
  ErrorList errors;
};

SymbolTable build_symbol_table(TokenSeq tokens, SourceSpan call_site) {
  static const Template kConstant{"pub const #name: Symbol = Symbol::new(#n);"};
  static const Template kModuleStart{"use super::Symbol;"};
  // The modules' bodies and the prefill list are whole groups, each made once and moved in:
  // they hold a few tokens per symbol, and a table of many symbols is not copied again.
  static const Template kTable{
      "const SYMBOL_DIGITS_BASE: u32 = #base; "
      "const PREINTERNED_SYMBOLS_COUNT: u32 = #count; "
      "#[doc(hidden)] #[allow(non_upper_case_globals)] "
      "mod kw_generated #keyword_module "
      "#[allow(non_upper_case_globals)] #[doc(hidden)] "
      "pub mod sym_generated #symbol_module "
      "impl Interner { pub(crate) fn fresh() -> Self { Interner::prefill(&#prefill_list) } }"};
  // `pub const name : Symbol = Symbol :: new (n) ;`, and a prefill item with its comma.
  constexpr std::size_t kConstantTokens = 12;
  constexpr std::size_t kPrefillTokens = 2;
  constexpr std::size_t kDigits = 10;

  SymbolTable table;
  // The parsed entries point into the input, so it stays alive for the whole pass.
  const auto input = std::make_shared<const TokenSeq>(std::move(tokens));
  Result<SymbolsInput> parsed =
      parse_whole_input<SymbolsInput>(input, call_site, parse_symbols_input);
  SymbolsInput entries;
  if (parsed) {
    entries = std::move(parsed).value();
  } else {
    table.errors.push_back(parsed.error());
  }
  const std::size_t keyword_count = entries.keywords.items.size();
  const std::size_t symbol_count = entries.symbols.items.size();

  std::uint32_t counter = 0;
  FirstDefinitions first_definitions;
  first_definitions.reserve(keyword_count + symbol_count + kDigits);
  std::optional<PreviousSymbol> previous_symbol;
  const auto module_start = [&](std::size_t constants) {
    TokenSeq body;
    body.reserve((constants + 1) * kConstantTokens);  // the `use` takes no more than a constant
    kModuleStart.expand_into(body, call_site, {});
    return body;
  };
  TokenSeq keyword_constants = module_start(keyword_count);
  TokenSeq symbol_constants = module_start(symbol_count);
  TokenSeq prefill_items;
  prefill_items.reserve((keyword_count + symbol_count + kDigits) * kPrefillTokens);
  const auto append_constant = [&](TokenSeq& constants, const IdentToken& name) {
    kConstant.expand_into(constants, call_site,
                          {{"name", name}, {"n", QuoteValue::u32(counter++)}});
  };

  for (const KeywordEntry& keyword : entries.keywords.items) {
    report_duplicate_value(first_definitions, keyword.name.span,
                           string_literal_value(keyword.value), table.errors);
    print_syntax_node(prefill_items, keyword.value);
    append_punct_token(prefill_items, ",", call_site);
    append_constant(keyword_constants, keyword.name);
  }
  for (const SymbolEntry& symbol : entries.symbols.items) {
    std::string text = symbol.value ? string_literal_value(*symbol.value) : symbol.name.text.str();
    report_duplicate_value(first_definitions, symbol.name.span, text, table.errors);
    report_misordered_name(previous_symbol, symbol.name.span, symbol.name.text, table.errors);
    interpolate_string_literal(prefill_items, text, call_site);
    append_punct_token(prefill_items, ",", call_site);
    append_constant(symbol_constants, symbol.name);
  }
  const std::uint32_t digits_base = counter;
  counter += kDigits;
  for (char digit = '0'; digit <= '9'; ++digit) {
    const std::string text(1, digit);
    report_duplicate_value(first_definitions, call_site, text, table.errors);
    interpolate_string_literal(prefill_items, text, call_site);
    append_punct_token(prefill_items, ",", call_site);
  }

  const auto group = [&](GroupDelimiter delimiter, TokenSeq& content) {
    return make_group(delimiter, std::move(content), call_site);
  };
  table.code =
      kTable.expand(call_site, {{"base", QuoteValue::u32(digits_base)},
                                {"count", QuoteValue::u32(counter)},
                                {"keyword_module", group(GroupDelimiter::Brace, keyword_constants)},
                                {"symbol_module", group(GroupDelimiter::Brace, symbol_constants)},
                                {"prefill_list", group(GroupDelimiter::Bracket, prefill_items)}});
  return table;
}

}  // namespace
}  // namespace detail

// The errors are appended after the table, so the generated names stay defined alongside them.
TokenSeq expand_symbols(MacroCall& call, TokenSeq input) {
  detail::SymbolTable table = detail::build_symbol_table(std::move(input), call.call_site());
  for (const SyntaxError& error : table.errors) {
    concat_token_streams(table.code, syntax_error_to_tokens(error));
  }
  // A member of a local is not moved implicitly on return, so without `std::move` the tokens would
  // be copied.
  return std::move(table.code);
}

}  // namespace orvek
