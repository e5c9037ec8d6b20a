#include "src/query/query_list.h"

#include <string>
#include <utility>

namespace orvek::detail {
namespace {

// Modifier names are matched against the identifier as written, so a raw identifier never
// matches.
bool ident_is(const IdentToken& ident, std::string_view text) {
  return !ident.raw && ident.text == text;
}

Result<AttributeNode> check_query_attribute(AttributeNode attribute) {
  if (path_is_ident(attribute.path, "doc")) return attribute;
  return error_spanning_tokens("attributes not supported on queries", attribute.tokens);
}

Result<std::vector<AttributeNode>> require_doc_attributes(std::vector<AttributeNode> attributes) {
  for (AttributeNode& attribute : attributes) {
    ORVEK_TRY(attribute, check_query_attribute(std::move(attribute)));
  }
  return attributes;
}

// Callers pass the later occurrence, so for `anon anon` the error points at the second.
SyntaxError duplicate_modifier(const IdentToken& name) {
  return SyntaxError("duplicate modifier", name.span);
}

// `{ |context| args, ... }`, the braces' content.
Result<DescriptionSpec> parse_description(TokenReader& braces) {
  DescriptionSpec desc;
  if (braces.peek_punct("|")) {
    ORVEK_RETURN_IF_ERROR(braces.expect_punct("|"));
    ORVEK_TRY(desc.context, braces.parse_ident());
    ORVEK_RETURN_IF_ERROR(braces.expect_punct("|"));
  }
  ORVEK_TRY(desc.args, parse_separated_list<ExprNode>(braces, ",", parse_expr));
  return desc;
}

// `(pattern)?` and a block.
Result<CacheOnDiskIf> parse_cache_on_disk_if(TokenReader& reader) {
  CacheOnDiskIf cache;
  if (reader.peek_group(GroupDelimiter::Parenthesis)) {
    ORVEK_TRY(TokenReader parens, reader.parse_group(GroupDelimiter::Parenthesis));
    ORVEK_TRY(cache.pattern, parse_pattern_single(parens));
    parens.release();
  }
  ORVEK_TRY(cache.block, parse_block(reader));
  return cache;
}

Result<QueryModifierSet> parse_modifier_block(TokenReader& braces) {
  QueryModifierSet modifiers;
  bool has_desc = false;
  while (!braces.is_empty()) {
    ORVEK_TRY(IdentToken name, braces.parse_ident());
    if (ident_is(name, "desc")) {
      ORVEK_TRY(TokenReader content, braces.parse_group(GroupDelimiter::Brace));
      ORVEK_TRY(DescriptionSpec desc, parse_description(content));
      if (has_desc) return duplicate_modifier(name);
      modifiers.desc = std::move(desc);
      has_desc = true;
      continue;
    }
    if (ident_is(name, "cache_on_disk_if")) {
      ORVEK_TRY(CacheOnDiskIf cache, parse_cache_on_disk_if(braces));
      if (modifiers.cache_on_disk_if) return duplicate_modifier(name);
      modifiers.cache_on_disk_if = std::move(cache);
      continue;
    }
    const QueryFlag* flag = nullptr;
    for (const QueryFlag& candidate : kQueryFlags) {
      if (ident_is(name, candidate.name)) {
        flag = &candidate;
        break;
      }
    }
    if (!flag) return SyntaxError("unknown query modifier", name.span);
    std::optional<IdentToken>& field = modifiers.*(flag->field);
    if (field) return duplicate_modifier(name);
    field = std::move(name);
  }
  if (!has_desc) return braces.error("no description provided");
  return modifiers;
}

Result<Query> parse_query(TokenReader& reader, SourceSpan call_site) {
  Query query;
  ORVEK_TRY(std::vector<AttributeNode> attributes, parse_outer_attributes(reader));
  ORVEK_TRY(query.docs, require_doc_attributes(std::move(attributes)));
  ORVEK_RETURN_IF_ERROR(reader.expect_keyword("query"));
  ORVEK_TRY(query.name, reader.parse_ident());

  ORVEK_TRY(TokenReader key, reader.parse_group(GroupDelimiter::Parenthesis));
  ORVEK_TRY(query.key, parse_pattern_single(key));
  ORVEK_RETURN_IF_ERROR(key.expect_punct(":"));
  ORVEK_TRY(query.key_type, parse_type(key));
  key.release();

  ORVEK_TRY(query.return_type, parse_return_type(reader));
  ORVEK_TRY(TokenReader braces, reader.parse_group(GroupDelimiter::Brace));
  ORVEK_TRY(query.modifiers, parse_modifier_block(braces));
  braces.release();

  if (query.docs.empty()) {
    ORVEK_TRY(AttributeNode doc,
              default_doc_from_description(query.modifiers.desc.args, call_site));
    query.docs.push_back(std::move(doc));
  }
  return query;
}

}  // namespace

Result<QueryList> parse_query_list(TokenReader& reader, SourceSpan call_site) {
  QueryList list;
  while (!reader.is_empty()) {
    ORVEK_TRY(Query query, parse_query(reader, call_site));
    list.queries.push_back(std::move(query));
  }
  return list;
}

}  // namespace orvek::detail
