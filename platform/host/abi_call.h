// Both ends of the C interface of abi.h, in C++.
//
// Library side: an entry point decodes its input, runs the macro's entry function under
// `run_guarded` with a `MacroCall` that forwards to the host's callbacks, and encodes the
// result. Host side: `call_abi_entry` presents a `MacroCall` to a declaration's entry point
// exactly as a loading compiler does, and decodes what comes back.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host/abi.h"
#include "platform/host/host.h"
#include "platform/tokens/tokens.h"

namespace orvek {

// Serves one call that arrived at an entry point: decodes `input`, runs `entry` guarded with a
// `MacroCall` over `host`, and fills `output` with the encoded output stream (ORVEK_CALL_OK) or
// the failure message (ORVEK_CALL_FAILED). Never throws.
std::uint32_t serve_abi_call(MacroEntry entry, const OrvekHost* host, const std::uint8_t* input,
                             std::uint64_t input_len, OrvekBuffer* output) noexcept;

// The entry point of the declaration table for `entry`.
template <MacroEntry entry>
std::uint32_t abi_entry_point(const OrvekHost* host, const std::uint8_t* input,
                              std::uint64_t input_len, OrvekBuffer* output) noexcept {
  return serve_abi_call(entry, host, input, input_len, output);
}

// The declaration named `name` in `table`, or null.
[[nodiscard]] const OrvekMacroDeclaration* find_declaration(const OrvekMacroDeclarationTable& table,
                                                            std::string_view name);

// Calls the entry point of `declaration` with `input`, `call` answering the library's
// callbacks: the output stream, or the failure message of the macro (an abort, or a malformed
// buffer in either direction). Diagnostics and standard-error text reach `call` while the
// entry runs.
[[nodiscard]] GuardedResult call_abi_entry(const OrvekMacroDeclaration& declaration,
                                           MacroCall& call, const TokenSeq& input);

}  // namespace orvek
