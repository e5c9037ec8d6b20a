/*
 * Opens a shared library and keeps its declaration table only when both versions equal the host's
 * own; the constructor reports through `error`, so check usable() before calling table().
 */
#include "platform/host/macro_library.h"

#include <dlfcn.h>

namespace orvek {

MacroLibrary::MacroLibrary(const std::string& path, const std::string& symbol, std::string& error) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error = dlerror();
    return;
  }
  const auto* table =
      static_cast<const OrvekMacroDeclarationTable*>(dlsym(handle_, symbol.c_str()));
  if (table == nullptr) {
    error = path + " has no symbol " + symbol;
  } else if (table->abi_version != ORVEK_ABI_VERSION || table->wire_version != ORVEK_WIRE_VERSION) {
    error = path + " speaks interface version " + std::to_string(table->abi_version) +
            " and wire version " + std::to_string(table->wire_version) + ", expected " +
            std::to_string(ORVEK_ABI_VERSION) + " and " + std::to_string(ORVEK_WIRE_VERSION);
  } else {
    table_ = table;
  }
}

MacroLibrary::~MacroLibrary() {
  // The table lives inside the library, so nothing reached through table() may be used after this.
  if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace orvek
