// The input of `symbols`: `Keywords { Name: "text", ... } Symbols { name, Name: "text", ... }`.
#pragma once

#include <optional>

#include "platform/syntax/syntax.h"

namespace orvek::detail {

struct KeywordEntry {
  IdentToken name;
  StrLiteralNode value;
};

struct SymbolEntry {
  IdentToken name;
  std::optional<StrLiteralNode> value;  // absent: the symbol's text is its name
};

struct SymbolsInput {
  SeparatedList<KeywordEntry> keywords;
  SeparatedList<SymbolEntry> symbols;
};

[[nodiscard]] Result<SymbolsInput> parse_symbols_input(TokenReader& reader);

}  // namespace orvek::detail
