// Finds the uses of the library's macros in a lexed file and expands them through the table.
//
// Every group is searched, so items in modules, function bodies and impl blocks are found, but
// not the input of another macro (`name! ...`, `macro_rules! name ...`) nor attributes:
// - an item `#[...]* vis? struct|enum|union Name ...` whose derive lists name derives of the
//   library (also by a path, `orvek_macros::HashStable`) is handed to each of them in list
//   order without its derive attributes, as the compiler hands it over; the item stays with
//   those derives taken off its lists (a list left empty disappears with its attribute),
//   followed by each derive's output;
// - an invocation `path! { ... }`, `path!( ... );` or `path![ ... ];` of a function-like macro
//   of the library is replaced by its output.
// Outputs are searched again, so a derive that an output names expands too (to a depth of 64).
// Each call's diagnostics and standard-error text, the `compile_error!` invocations in its output
// and a failed call ("proc macro panicked") go to the printer; the output keeps its
// `compile_error!` invocations, as the compiler would see them.
#pragma once

#include <cstdint>

#include "platform/host/abi.h"
#include "platform/syntax/reader.h"
#include "platform/tokens/source_map.h"
#include "platform/tokens/tokens.h"
#include "tools/orvek-expand/diagnostic_printer.h"
#include "tools/orvek-expand/token_sink.h"

namespace orvek::expand {

struct ItemScan;

class Expander {
 public:
  Expander(const SourceMap& map, const OrvekMacroDeclarationTable& table,
           DiagnosticPrinter& printer)
      : map_(map), table_(table), printer_(printer) {}

  // Expands top-level tokens (an item, or several) into `out`, token by token as they are made.
  void expand(TokenSeq tokens, TokenSink& out);

 private:
  void expand_seq(TokenReader reader, std::uint32_t depth, TokenSink& out);
  // Expands the derive item that `scan` found, if the library derives any of it; false when it
  // does not.
  bool expand_derive_item(const TokenSeq& tokens, const ItemScan& scan, std::uint32_t depth,
                          TokenSink& out);
  // The invocation of a function-like macro next, if one starts there: expanded into `out`, and
  // the reader moved past it.
  bool expand_invocation(TokenReader& reader, std::uint32_t depth, TokenSink& out);
  // One call through the table: what the macro gave, searched again, into `out`; nothing when
  // it failed.
  void call_macro(const OrvekMacroDeclaration& declaration, SourceSpan call_site,
                  const TokenSeq& input, std::uint32_t depth, TokenSink& out);
  [[nodiscard]] const OrvekMacroDeclaration* library_macro(std::string_view name,
                                                           std::uint32_t kind) const;

  const SourceMap& map_;
  const OrvekMacroDeclarationTable& table_;
  DiagnosticPrinter& printer_;
};

}  // namespace orvek::expand
