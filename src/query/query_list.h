// The input of `orvek_queries`: a list of queries, each with its documentation, name, key,
// return type and modifiers, read and checked before any code is generated.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/syntax/syntax.h"

namespace orvek::detail {

struct DescriptionSpec {
  std::optional<IdentToken> context;  // `|tcx|` at the start of the `desc` braces
  SeparatedList<ExprNode> args;       // the first is the format string
};

struct CacheOnDiskIf {
  std::optional<PatternNode> pattern;  // from the optional parentheses
  BlockNode block;
};

struct QueryModifierSet {
  DescriptionSpec desc;
  std::optional<IdentToken> arena_cache;
  std::optional<CacheOnDiskIf> cache_on_disk_if;
  // The flags hold the modifier's identifier as written.
  std::optional<IdentToken> fatal_cycle;
  std::optional<IdentToken> cycle_delay_bug;
  std::optional<IdentToken> no_hash;
  std::optional<IdentToken> anon;
  std::optional<IdentToken> eval_always;
  std::optional<IdentToken> depth_limit;
  std::optional<IdentToken> separate_provide_extern;
  std::optional<IdentToken> remap_env_constness;
};

// A modifier that takes no arguments, and the field that records it.
struct QueryFlag {
  std::string_view name;
  std::optional<IdentToken> QueryModifierSet::*field;
};

// The flags, in the order of a query's modifier list (names are matched exactly, so this order
// does not change which flag a name selects).
inline constexpr QueryFlag kQueryFlags[] = {
    {"fatal_cycle", &QueryModifierSet::fatal_cycle},
    {"arena_cache", &QueryModifierSet::arena_cache},
    {"cycle_delay_bug", &QueryModifierSet::cycle_delay_bug},
    {"no_hash", &QueryModifierSet::no_hash},
    {"anon", &QueryModifierSet::anon},
    {"eval_always", &QueryModifierSet::eval_always},
    {"depth_limit", &QueryModifierSet::depth_limit},
    {"separate_provide_extern", &QueryModifierSet::separate_provide_extern},
    {"remap_env_constness", &QueryModifierSet::remap_env_constness},
};

struct Query {
  std::vector<AttributeNode> docs;  // the input's doc attributes, or one generated from `desc`
  QueryModifierSet modifiers;
  IdentToken name;
  PatternNode key;
  TypeNode key_type;
  std::optional<ReturnTypeNode> return_type;  // `->` included
};

struct QueryList {
  std::vector<Query> queries;
};

// Reads queries up to the end of `reader`; the first error ends the parse. Generated
// documentation attributes carry `call_site`.
[[nodiscard]] Result<QueryList> parse_query_list(TokenReader& reader, SourceSpan call_site);

// The documentation attribute of a query without one, made from its description:
// `#[doc = "[query description - consider adding a doc-comment!] ..."]` at `call_site`, or
// "Expected a string literal" when the description does not begin with one.
[[nodiscard]] Result<AttributeNode> default_doc_from_description(
    const SeparatedList<ExprNode>& args, SourceSpan call_site);

}  // namespace orvek::detail
