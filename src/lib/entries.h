// The entry functions of the declaration table.
#pragma once

#include <utility>

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// A function-like macro: takes the input tokens and gives the output, or aborts.
using FunctionLikeExpander = TokenSeq (*)(MacroCall& call, TokenSeq input);

// A derive's generator: takes the item's shape and gives the output, or aborts.
using DeriveGenerator = TokenSeq (*)(MacroCall& call, DeriveShape shape);

// The entry of one function-like macro.
template <FunctionLikeExpander expander>
CompilerStream function_like_entry(MacroCall& call, CompilerStream input) {
  return into_compiler_stream(expander(call, from_compiler_stream(std::move(input))));
}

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

}  // namespace orvek
