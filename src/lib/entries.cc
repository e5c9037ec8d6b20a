#include "src/lib/entries.h"

#include <utility>

#include "platform/structure/structure.h"
#include "platform/syntax/syntax.h"
#include "src/diagnostics/fluent/fluent_messages.h"
#include "src/newtype/newtype.h"
#include "src/symbols/symbols.h"

namespace orvek {

CompilerStream derive_result_into_stream(TokenSeq tokens) {
  return into_compiler_stream(std::move(tokens));
}

CompilerStream run_derive_entry(MacroCall& call, CompilerStream input, DeriveGenerator generator) {
  // The item outlives the shape that refers to it and the output made from both.
  const Result<DeriveTargetItem> item =
      parse_derive_target(from_compiler_stream(std::move(input)), call.call_site());
  if (!item.ok()) return into_compiler_stream(syntax_error_to_tokens(item.error()));
  Result<DeriveShape> shape = new_derive_shape(item.value());
  if (!shape.ok()) return into_compiler_stream(syntax_error_to_tokens(shape.error()));
  return derive_result_into_stream(generator(call, std::move(shape).value()));
}

CompilerStream symbols_entry(MacroCall& call, CompilerStream input) {
  return into_compiler_stream(expand_symbols(call, from_compiler_stream(std::move(input))));
}

CompilerStream newtype_index_entry(MacroCall& call, CompilerStream input) {
  return into_compiler_stream(expand_newtype_index(call, from_compiler_stream(std::move(input))));
}

CompilerStream fluent_messages_entry(MacroCall& call, CompilerStream input) {
  return into_compiler_stream(expand_fluent_messages(call, from_compiler_stream(std::move(input))));
}

}  // namespace orvek
