// The item, type and path parsers on any token input: a node or a syntax error, never a crash.
// A parsed node prints back as exactly the tokens it was read from, every slice it keeps lies
// inside its sequence, and every error stands at an input span or the call site.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_call.h"
#include "platform/syntax/syntax.h"

namespace {

using orvek::fuzz::require;

// Larger inputs are cut: the parsers are linear, so a 64 KiB input shows no more.
constexpr std::size_t kMaxParseInput = 64 * 1024;

void check_slice(const orvek::TokenSlice& slice) {
  if (slice.empty() && !slice.seq) return;
  require(slice.seq != nullptr && slice.begin <= slice.end && slice.end <= slice.seq->size(),
          "node slice outside its sequence");
}

void check_error(const orvek::fuzz::FuzzInput& input, const orvek::SyntaxError& error) {
  for (const orvek::SyntaxMessage& message : error.messages()) {
    require(!message.text.empty(), "empty message");
    for (orvek::SourceSpan span : {message.start, message.end}) {
      require(span == input.call_site || input.map.knows(span.start), "error span from nowhere");
    }
  }
}

template <class Node>
void print_back(orvek::TokenSeq& out, const Node& node) {
  orvek::print_syntax_node(out, node);
}

void print_back(orvek::TokenSeq& out, const std::vector<orvek::AttributeNode>& attrs) {
  for (const orvek::AttributeNode& attr : attrs) orvek::print_syntax_node(out, attr);
}

// The node's tokens are the whole input, token for token.
template <class Node>
void check_round_trip(const orvek::TokenSeq& input, const Node& node) {
  orvek::TokenSeq printed;
  print_back(printed, node);
  require(printed.size() == input.size(), "printed node has another token count");
  for (std::size_t i = 0; i < printed.size(); ++i) {
    require(printed[i].span() == input[i].span(), "printed node differs from its input");
  }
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
    orvek::Parsed<orvek::AttrMeta> meta = orvek::attribute_meta(attr);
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

template <class Node>
void parse_and_check(const orvek::fuzz::FuzzInput& input, const orvek::SharedTokenSeq& tokens,
                     const std::function<orvek::Parsed<Node>(orvek::TokenReader&)>& parser,
                     const std::function<void(const Node&)>& check) {
  orvek::Parsed<Node> node = orvek::parse_whole_input<Node>(tokens, input.call_site, parser);
  if (!node.ok()) {
    check_error(input, node.error());
    return;
  }
  check_round_trip(*tokens, *node);
  check(*node);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxParseInput) size = kMaxParseInput;
  orvek::fuzz::FuzzInput input;
  const std::uint32_t file =
      input.map.add_file("", std::string(reinterpret_cast<const char*>(data), size));
  orvek::LexResult lexed = orvek::lex_file(input.map, file);
  if (!lexed.ok()) return 0;
  input.call_site = input.map.add_span(file, 0, static_cast<std::uint32_t>(size));
  const auto tokens = std::make_shared<const orvek::TokenSeq>(std::move(lexed.tokens));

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
