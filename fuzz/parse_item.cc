// The item, type and path parsers on any token input: a node or a syntax error, never a crash.
// A parsed node prints back as exactly the tokens it was read from, every slice it keeps lies
// inside its sequence, and every error stands at an input span or the call site.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_parse.h"
#include "platform/syntax/syntax.h"

namespace {

using orvek::fuzz::parse_and_check;
using orvek::fuzz::require;

void check_slice(const orvek::TokenSlice& slice) {
  if (slice.empty() && !slice.seq) return;
  require(slice.seq != nullptr && slice.begin <= slice.end && slice.end <= slice.seq->size(),
          "node slice outside its sequence");
}

void check_type(const orvek::TypeNode& type) {
  orvek::for_each_nested_type(type, [](const orvek::TypeNode& nested) {
    check_slice(nested.tokens);
    if (nested.path) check_slice(nested.path->tokens);
  });
}

void check_attributes(const std::vector<orvek::AttributeNode>& attrs) {
  for (const orvek::AttributeNode& attr : attrs) {
    check_slice(attr.tokens);
    check_slice(attr.args);
    orvek::Result<orvek::AttrMeta> meta = orvek::attribute_meta(attr);
    if (meta.ok()) check_slice(meta->tokens);
  }
}

void check_fields(const orvek::FieldsNode& fields) {
  check_slice(fields.tokens);
  for (const orvek::FieldNode& field : fields.fields) {
    check_slice(field.tokens);
    check_attributes(field.attrs);
    check_type(field.type);
  }
}

void check_item(const orvek::DeriveTargetItem& item) {
  check_attributes(item.attrs);
  check_slice(item.generics.tokens);
  for (const orvek::GenericParamNode& param : item.generics.params) {
    check_attributes(param.attrs);
    check_slice(param.head);
    check_slice(param.bounds);
    check_slice(param.default_value);
  }
  (void)orvek::generic_lifetimes(item.generics);
  check_fields(item.fields);
  for (const orvek::VariantNode& variant : item.variants) {
    check_attributes(variant.attrs);
    check_fields(variant.fields);
    if (variant.discriminant) check_slice(variant.discriminant->tokens);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvek::fuzz::FuzzInput input;
  const orvek::SharedTokenSeq tokens = orvek::fuzz::lex_parse_input(data, size, input);
  if (!tokens) return 0;

  parse_and_check<orvek::DeriveTargetItem>(input, tokens, orvek::parse_derive_item, check_item);
  parse_and_check<orvek::TypeNode>(input, tokens, orvek::parse_type, check_type);
  parse_and_check<orvek::PathNode>(
      input, tokens,
      [](orvek::TokenReader& reader) { return orvek::parse_path(reader, orvek::PathStyle::Type); },
      [](const orvek::PathNode& path) { (void)orvek::path_text(path); });
  parse_and_check<std::vector<orvek::AttributeNode>>(input, tokens, orvek::parse_outer_attributes,
                                                     check_attributes);
  return 0;
}
