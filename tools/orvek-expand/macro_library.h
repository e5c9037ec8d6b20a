// The shared macro library, loaded as a compiler loads it: dlopen, then the declaration table
// by its symbol name.
#pragma once

#include <string>

#include "platform/host/abi.h"

namespace orvek::expand {

class MacroLibrary {
 public:
  // Loads the library at `path` and finds its table; on failure `error` says why and the
  // library is not usable.
  MacroLibrary(const std::string& path, std::string& error);
  ~MacroLibrary();
  MacroLibrary(const MacroLibrary&) = delete;
  MacroLibrary& operator=(const MacroLibrary&) = delete;

  [[nodiscard]] bool usable() const { return table_ != nullptr; }
  [[nodiscard]] const OrvekMacroDeclarationTable& table() const { return *table_; }

 private:
  void* handle_ = nullptr;
  const OrvekMacroDeclarationTable* table_ = nullptr;
};

}  // namespace orvek::expand
