// The library's only entry: the exported declaration table of the 18 macros (abi.h describes
// its layout and how a host calls an entry).
#pragma once

#include "orvek_crate.h"
#include "platform/host/abi.h"

// Exported under its symbol name for the loading host: `__orvek_proc_macro_decls_<hash>__`.
extern "C" const OrvekMacroDeclarationTable ORVEK_DECLS_SYMBOL;

namespace orvek {

// The table, for hosts linked with the library's objects (the golden-case runner).
[[nodiscard]] inline const OrvekMacroDeclarationTable& macro_declaration_table() {
  return ORVEK_DECLS_SYMBOL;
}

}  // namespace orvek
