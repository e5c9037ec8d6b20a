// The entry functions of the declaration table.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// A derive's generator: takes the item's shape and gives the output, or aborts.
using DeriveGenerator = TokenSeq (*)(MacroCall& call, DeriveShape shape);

// Passes a derive generator's output on as the compiler's output stream.
[[nodiscard]] CompilerStream derive_result_into_stream(TokenSeq tokens);

// The shared body of the derive entries: parses the input as one struct, enum or union item,
// describes it as a `DeriveShape` and hands that to `generator`, which runs at most once, only
// when both steps succeeded. A syntax error of either step is the whole output, as compile-error
// tokens.
[[nodiscard]] CompilerStream run_derive_entry(MacroCall& call, CompilerStream input,
                                              DeriveGenerator generator);

// The entry of one derive.
template <DeriveGenerator generator>
CompilerStream derive_entry(MacroCall& call, CompilerStream input) {
  return run_derive_entry(call, std::move(input), generator);
}

// The entries whose generators read and give a `TokenSeq`: they convert the compiler's stream.
// `orvek_queries`'s generator takes and gives the compiler's stream and is its entry itself.
[[nodiscard]] CompilerStream symbols_entry(MacroCall& call, CompilerStream input);
[[nodiscard]] CompilerStream newtype_index_entry(MacroCall& call, CompilerStream input);
[[nodiscard]] CompilerStream fluent_messages_entry(MacroCall& call, CompilerStream input);

}  // namespace orvek
