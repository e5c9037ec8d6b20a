// The shared macro library, loaded as a compiler loads it: dlopen, then the declaration table
// by its symbol name (`ORVEK_DECLS_SYMBOL_NAME` of the generated orvek_crate.h).
#pragma once

#include <string>

#include "platform/host/abi.h"

namespace orvek {

class MacroLibrary {
 public:
  // Loads the library at `path` and finds its table under `symbol`, checking its versions; on
  // failure `error` says why and the library is not usable.
  MacroLibrary(const std::string& path, const std::string& symbol, std::string& error);
  ~MacroLibrary();
  MacroLibrary(const MacroLibrary&) = delete;
  MacroLibrary& operator=(const MacroLibrary&) = delete;

  [[nodiscard]] bool usable() const { return table_ != nullptr; }
  [[nodiscard]] const OrvekMacroDeclarationTable& table() const { return *table_; }

 private:
  void* handle_ = nullptr;
  const OrvekMacroDeclarationTable* table_ = nullptr;
};

}  // namespace orvek
