#include "src/symbols/symbols_input.h"

#include <utility>

namespace orvek::detail {
namespace {

Result<KeywordEntry> parse_keyword_entry(TokenReader& reader) {
  KeywordEntry entry;
  ORVEK_TRY(entry.name, reader.parse_ident());
  ORVEK_RETURN_IF_ERROR(reader.expect_punct(":"));
  ORVEK_TRY(entry.value, parse_str_literal(reader));
  return entry;
}

// Without a `:` the entry ends at its name, and the list judges whatever follows.
Result<SymbolEntry> parse_symbol_entry(TokenReader& reader) {
  SymbolEntry entry;
  ORVEK_TRY(entry.name, reader.parse_ident());
  if (reader.peek_punct(":")) {
    ORVEK_RETURN_IF_ERROR(reader.expect_punct(":"));
    ORVEK_TRY(entry.value, parse_str_literal(reader));
  }
  return entry;
}

// `keyword { entry, ... }`, the entries read to the end of the braces.
template <class Entry>
Result<SeparatedList<Entry>> parse_entry_block(TokenReader& reader, std::string_view keyword,
                                               Result<Entry> (*parse_entry)(TokenReader&)) {
  ORVEK_RETURN_IF_ERROR(reader.expect_keyword(keyword));
  ORVEK_TRY(TokenReader braces, reader.parse_group(GroupDelimiter::Brace));
  return parse_separated_list<Entry>(braces, ",", parse_entry);
}

}  // namespace

Result<SymbolsInput> parse_symbols_input(TokenReader& reader) {
  SymbolsInput input;
  ORVEK_TRY(input.keywords,
            parse_entry_block<KeywordEntry>(reader, "Keywords", parse_keyword_entry));
  ORVEK_TRY(input.symbols, parse_entry_block<SymbolEntry>(reader, "Symbols", parse_symbol_entry));
  return input;
}

}  // namespace orvek::detail
