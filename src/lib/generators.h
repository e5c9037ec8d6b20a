// The generator behind each of the 18 entries. generators_table.cc wires each one, in one line,
// to its family's generator.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"
#include "platform/tokens/tokens.h"

namespace orvek::detail {

// Function-like macros.
[[nodiscard]] CompilerStream orvek_queries_generator(MacroCall& call, CompilerStream input);
// The one function-like generator here that takes and gives a `TokenSeq`, so its caller converts
// the compiler's stream on both sides.
[[nodiscard]] TokenSeq symbols_generator(MacroCall& call, TokenSeq input);
// Converts in both directions itself. A syntax error in the input comes back as compile-error
// tokens inside an ordinary stream.
[[nodiscard]] CompilerStream newtype_index_generator(MacroCall& call, CompilerStream input);
[[nodiscard]] CompilerStream fluent_messages_generator(MacroCall& call, CompilerStream input);

// Derives: each takes the item's shape and gives the output, or aborts.
using DeriveGenerator = TokenSeq (*)(MacroCall& call, DeriveShape shape);
// This and the declarations below match `DeriveGenerator`, so each can be passed as that function
// pointer. The shape is taken by value and used up, but it refers to the parsed item, which the
// caller must keep alive during the call.
[[nodiscard]] TokenSeq hash_stable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq hash_stable_generic_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq decodable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq encodable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq ty_decodable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq ty_encodable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq metadata_decodable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq metadata_encodable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq type_foldable_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq type_visitable_generator(MacroCall& call, DeriveShape shape);
// Changes the bounds and binding modes of the shape it receives and adds a lifetime parameter to
// it.
[[nodiscard]] TokenSeq lift_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq session_diagnostic_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq lint_diagnostic_generator(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq session_subdiagnostic_generator(MacroCall& call, DeriveShape shape);

}  // namespace orvek::detail
