// The entry functions of the declaration table.
#pragma once

#include "platform/host/host.h"
#include "src/lib/generators.h"

namespace orvek {

// Passes a derive generator's output on as the compiler's output stream.
[[nodiscard]] CompilerStream derive_result_into_stream(TokenSeq tokens);

// The shared body of the derive entries: parses the input as one struct, enum or union item,
// describes it as a `DeriveShape` and hands that to `generator`, which runs at most once, only
// when both steps succeeded. A syntax error of either step is the whole output, as compile-error
// tokens.
[[nodiscard]] CompilerStream run_derive_entry(MacroCall& call, CompilerStream input,
                                              detail::DeriveGenerator generator);

// The entry of one derive.
template <detail::DeriveGenerator generator>
CompilerStream derive_entry(MacroCall& call, CompilerStream input) {
  return run_derive_entry(call, std::move(input), generator);
}

// The `symbols` entry, which converts the stream for its generator; the other function-like
// generators take and give the compiler's stream and are entries themselves.
[[nodiscard]] CompilerStream symbols_entry(MacroCall& call, CompilerStream input);

}  // namespace orvek
