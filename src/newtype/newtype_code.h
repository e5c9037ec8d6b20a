// The working values that a `newtype_index` input sets, and the code generated from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/syntax/nodes.h"

namespace orvek::detail {

// How the type's `Debug` implementation is made.
struct DebugImplChoice {
  enum class Kind : std::uint8_t { Format, Custom } kind = Kind::Format;
  std::string format;  // Format: the unescaped value of the string literal
};

struct NewtypeValues {
  std::vector<AttributeNode> attrs;
  VisibilityNode vis;
  IdentToken name;
  std::vector<PathNode> extra_derives;
  std::optional<DebugImplChoice> debug_impl;  // absent: `Format("{}")`
  std::optional<LiteralNode> max_literal;     // absent: the integer `0xFFFF_FF00`
  bool emit_encodable = true;
  bool emit_ord = true;
  TokenSeq constant_items;  // one generated constant item per constant entry, in input order
};

// `#(#const_attrs)* #vis const #CONST: #Name = #Name::from_u32(#value);`, appended to the
// values' constant items.
void append_constant_item(NewtypeValues& values, const std::vector<AttributeNode>& const_attrs,
                          const IdentToken& constant, const ExprNode& value, SourceSpan call_site);

// The struct, its constants, its inherent implementation and its trait implementations, with
// the defaults applied to absent values.
[[nodiscard]] TokenSeq generate_newtype(const NewtypeValues& values, SourceSpan call_site);

}  // namespace orvek::detail
