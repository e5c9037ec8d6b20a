#include "src/lib/entries.h"

#include <utility>

#include "platform/structure/structure.h"
#include "platform/syntax/syntax.h"

namespace orvek {

CompilerStream run_derive_entry(MacroCall& call, CompilerStream input, DeriveGenerator generator) {
  // The item outlives the shape that refers to it and the output made from both.
  const Result<DeriveTargetItem> item =
      parse_derive_target(from_compiler_stream(std::move(input)), call.call_site());
  if (!item.ok()) return into_compiler_stream(syntax_error_to_tokens(item.error()));
  Result<DeriveShape> shape = new_derive_shape(item.value());
  if (!shape.ok()) return into_compiler_stream(syntax_error_to_tokens(shape.error()));
  return into_compiler_stream(generator(call, std::move(shape).value()));
}

}  // namespace orvek
