// Attributes and their reading as meta items.
#include <memory>
#include <optional>
#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/nesting.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

Result<AttrMeta> parse_meta(TokenReader& reader);

// The item's tokens are its literal's or meta item's, which are the tokens inside when an
// invisible group held them.
Result<NestedArg> parse_nested_arg(TokenReader& reader) {
  NestedArg arg;
  if (detail::peek_literal_or_bool(reader)) {
    ORVEK_TRY(arg.literal, parse_literal(reader));
    arg.tokens = arg.literal->tokens;
  } else {
    ORVEK_TRY(AttrMeta meta, parse_meta(reader));
    arg.tokens = meta.tokens;
    arg.meta = std::make_shared<const AttrMeta>(std::move(meta));
  }
  return arg;
}

// `path`, `path(nested, ...)` or `path = literal`.
Result<AttrMeta> parse_meta(TokenReader& reader) {
  detail::NestingGuard guard;
  if (guard.too_deep()) return guard.error(reader);
  const std::uint32_t start = reader.position();
  AttrMeta meta;
  ORVEK_TRY(meta.path, parse_path(reader, PathStyle::Module));
  if (reader.peek_group(GroupDelimiter::Parenthesis)) {
    meta.form = AttrMeta::Form::List;
    meta.group = *reader.peek()->group();
    ORVEK_TRY(TokenReader inner, reader.parse_group(GroupDelimiter::Parenthesis));
    ORVEK_TRY(meta.nested, parse_separated_list<NestedArg>(inner, ",", parse_nested_arg));
  } else if (detail::peek_single_eq(reader)) {
    meta.form = AttrMeta::Form::NameValue;
    reader.next();
    ORVEK_TRY(meta.value, parse_literal(reader));
  }
  // A meta item that is a path alone has the path's tokens: those inside an invisible group
  // that held the path.
  meta.tokens = meta.form == AttrMeta::Form::Path ? meta.path.tokens : reader.slice_from(start);
  return meta;
}

// A reader over what an attribute's brackets hold. A macro expansion hands `#[$meta]` over
// with the meta item inside an invisible group, which is then read instead.
TokenReader attribute_content(const DelimitedGroup& brackets) {
  TokenReader content(brackets.stream, brackets.close_span);
  if (content.peek(1) == nullptr) {
    if (std::optional<TokenReader> meta = content.peek_invisible()) return *meta;
  }
  return content;
}

}  // namespace

namespace detail {

Result<AttributeNode> parse_attribute(TokenReader& reader, AttrStyle style) {
  const std::uint32_t start = reader.position();
  AttributeNode attribute;
  attribute.style = style;
  ORVEK_TRY(attribute.pound, reader.parse_punct("#"));
  if (style == AttrStyle::Inner) {
    ORVEK_RETURN_IF_ERROR(reader.expect_punct("!"));
  }
  const DelimitedGroup* brackets = nullptr;
  ORVEK_TRY([[maybe_unused]] TokenReader group,
            reader.parse_group(GroupDelimiter::Bracket, &brackets));
  attribute.brackets = *brackets;
  TokenReader inner = attribute_content(*brackets);
  ORVEK_TRY(attribute.path, parse_path(inner, PathStyle::Module));
  attribute.args = inner.rest();
  attribute.tokens = reader.slice_from(start);
  return attribute;
}

}  // namespace detail

Result<std::vector<AttributeNode>> parse_outer_attributes(TokenReader& reader) {
  std::vector<AttributeNode> attributes;
  while (reader.peek_punct("#")) {
    ORVEK_TRY(AttributeNode attribute, detail::parse_attribute(reader, AttrStyle::Outer));
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

Result<std::vector<AttributeNode>> parse_inner_attributes(TokenReader& reader) {
  std::vector<AttributeNode> attributes;
  while (reader.peek_punct("#") && reader.peek_punct("!", 1)) {
    ORVEK_TRY(AttributeNode attribute, detail::parse_attribute(reader, AttrStyle::Inner));
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

Result<AttrMeta> attribute_meta(const AttributeNode& attribute) {
  TokenReader reader = attribute_content(attribute.brackets);
  ORVEK_TRY(AttrMeta meta, parse_meta(reader));
  ORVEK_RETURN_IF_ERROR(detail::expect_end(reader));
  return meta;
}

const PathNode& meta_path(const AttrMeta& meta) {
  return meta.path;
}

}  // namespace orvek
