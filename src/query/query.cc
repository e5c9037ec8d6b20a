#include "src/query/query.h"

#include <memory>
#include <utility>

#include "platform/quote/quote.h"
#include "src/query/query_list.h"

namespace orvek {
namespace detail {
namespace {

// `(fatal_cycle), (anon), (cache)`: one parenthesised item per modifier, `(cache)` last for
// `cache_on_disk_if`. The commas carry the query name's span, so that a problem reported on
// one points at the query.
TokenSeq modifier_list(const Query& query, SourceSpan call_site) {
  TokenSeq items;
  const auto append_item = [&](const IdentToken& modifier) {
    // The comma goes in front of each item but the first, so the list has no trailing comma and an
    // unmodified query gives an empty list.
    if (!items.empty()) append_punct_token_spanned(items, ',', PunctJoin::Alone, query.name.span);
    TokenSeq inner;
    interpolate_ident(inner, modifier);
    append_group_token(items, GroupDelimiter::Parenthesis, std::move(inner), call_site);
  };
  // The order comes from the flag table, not from the input: `anon fatal_cycle` still gives
  // `(fatal_cycle), (anon)`. The identifier emitted is the parsed one, so it keeps its own span.
  for (const QueryFlag& flag : kQueryFlags) {
    if (const std::optional<IdentToken>& modifier = query.modifiers.*flag.field) {
      append_item(*modifier);
    }
  }
  // This field holds a pattern and a block rather than an identifier, so one is made up here. It
  // records only that the modifier is present; the condition itself goes into `cache_on_disk_fn`.
  if (query.modifiers.cache_on_disk_if) append_item(IdentToken{"cache", false, call_site});
  return items;
}

// The entry template has no arrow of its own, so a query without a return type must get an
// explicit `-> ()`.
TokenSeq return_type_tokens(const Query& query, SourceSpan call_site) {
  static const Template kUnitReturn{"-> ()"};
  if (!query.return_type) return kUnitReturn.expand(call_site, {});
  TokenSeq tokens;
  print_syntax_node(tokens, *query.return_type);
  return tokens;
}

// For `query foo(k: u32) -> bool { anon desc { "x" } }` the entry is the docs, then `[(anon)] fn
// foo(u32) -> bool,`. The key's pattern is left out, and the closing comma lets entries be joined
// directly.
void append_query_list_entry(TokenSeq& list, const Query& query, SourceSpan call_site) {
  static const Template kEntry{"#(#docs)* [#modifiers] fn #name(#key_type) #return,"};
  kEntry.expand_into(list, call_site,
                     {{"docs", QuoteValue::list(query.docs)},
                      {"modifiers", modifier_list(query, call_site)},
                      {"name", query.name},
                      {"key_type", query.key_type},
                      {"return", return_type_tokens(query, call_site)}});
}

// The context identifier or the cache pattern, or `_` when the input gives none.
template <class T>
QuoteValue quote_or_underscore(const std::optional<T>& value, SourceSpan call_site) {
  return value ? QuoteValue(*value) : QuoteValue(IdentToken{"_", false, call_site});
}

// The modifier's block becomes the function body, with the query's key pattern bound to a
// reference, while `describe` binds the same pattern to the key by value. The block need not use
// either parameter, hence the allowed lint. Without the modifier the function gives `false`.
TokenSeq cache_on_disk_fn(const Query& query, SourceSpan call_site) {
  static const Template kCached{
      "#[allow(unused_variables, unused_braces)] #[inline] "
      "fn cache_on_disk(#pattern: TyCtxt<'tcx>, #key: &Self::Key) -> bool { #block }"};
  static const Template kNeverCached{
      "#[inline] fn cache_on_disk(_: TyCtxt<'tcx>, _: &Self::Key) -> bool { false }"};
  const std::optional<CacheOnDiskIf>& cache = query.modifiers.cache_on_disk_if;
  if (!cache) return kNeverCached.expand(call_site, {});
  return kCached.expand(call_site, {{"pattern", quote_or_underscore(cache->pattern, call_site)},
                                    {"key", query.key},
                                    {"block", cache->block}});
}

// Appends an arm such as `(foo) => { fn describe... fn cache_on_disk... };`, so invoking the
// description macro with a query's name yields both functions.
void emit_description_entry(const Query& query, TokenSeq& entries, SourceSpan call_site) {
  // The `let` binds the context name and the key pattern together before `format!` runs, because
  // the description's arguments may refer to either. The arguments are spliced in whole, format
  // string first.
  static const Template kDescribe{
      "#[allow(unused_variables)] "
      "fn describe(tcx: QueryCtxt<'tcx>, key: Self::Key) -> String { "
      "let (#context, #key) = (*tcx, key); "
      "::orvek_middle::ty::print::with_no_trimmed_paths!(format!(#args)) }"};
  static const Template kEntry{"(#name) => { #describe #cache_fn };"};
  const DescriptionSpec& desc = query.modifiers.desc;
  TokenSeq describe =
      kDescribe.expand(call_site, {{"context", quote_or_underscore(desc.context, call_site)},
                                   {"key", query.key},
                                   {"args", desc.args}});
  kEntry.expand_into(entries, call_site,
                     {{"name", query.name},
                      {"describe", std::move(describe)},
                      {"cache_fn", cache_on_disk_fn(query, call_site)}});
}

}  // namespace
}  // namespace detail

TokenSeq generate_query_macros(MacroCall& call, TokenSeq input) {
  using namespace detail;
  const SourceSpan call_site = call.call_site();
  Result<QueryList> parsed = parse_whole_input<QueryList>(
      std::make_shared<const TokenSeq>(std::move(input)), call_site,
      [call_site](TokenReader& reader) { return parse_query_list(reader, call_site); });
  if (!parsed) return syntax_error_to_tokens(parsed.error());

  TokenSeq query_list;
  TokenSeq description_entries;
  for (const Query& query : parsed->queries) {
    append_query_list_entry(query_list, query, call_site);
    emit_description_entry(query, description_entries, call_site);
  }

  static const Template kMacros{
      "#[macro_export] macro_rules! orvek_query_append { "
      "($macro:ident! $( [$($other:tt)*] )?) => { $macro! { $( $($other)* )? #query_list } } } "
      "#[macro_export] macro_rules! orvek_query_description { #description_entries }"};
  return kMacros.expand(call_site, {{"query_list", std::move(query_list)},
                                    {"description_entries", std::move(description_entries)}});
}

}  // namespace orvek
