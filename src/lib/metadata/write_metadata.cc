// Build step: writes the crate-metadata block of liborvek_macros.so, which the build then puts
// into the library's non-loaded section `.orvek_meta`. It reads the macro names and registered
// attributes from the built library's own declaration table, so the block cannot disagree with
// it, and adds the documentation of the function-like macros that have one.
//
//   orvek_write_metadata LIBRARY OUTPUT
//
// Block format (UTF-8 text):
//   orvek-crate-metadata 1
//   crate <name> <version> <hash>
//   macro <derive|function-like> <name>[ <attribute>...]     one line per table entry, in order
//   doc <macro> <byte count>                                 then that many bytes and a line feed
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "orvek_crate.h"
#include "platform/host/abi.h"
#include "platform/host/macro_library.h"

namespace {

struct MacroDoc {
  std::string_view macro;
  std::string_view text;
};

constexpr MacroDoc kDocs[] = {
    {"newtype_index",
     "Defines a 32-bit index type.\n"
     "\n"
     "The input is one struct header, `pub struct Name { .. }`, with outer attributes before it\n"
     "and, in the braces, optional entries: `derive [ ... ]`, `DEBUG_FORMAT = \"...\"`,\n"
     "`MAX = ...`, `ENCODABLE = custom`, `ORD_IMPL = custom` and named constants. The type\n"
     "holds a `u32` no greater than its maximum (0xFFFF_FF00 by default), converts to and from\n"
     "`usize` and `u32`, and implements the index, stepping, ordering, encoding and `Debug`\n"
     "traits unless an entry says otherwise."},
    {"fluent_messages",
     "Loads the crate's Fluent message resources at build time.\n"
     "\n"
     "The input lists `name => \"path\"` entries; a relative path is taken from the directory of\n"
     "the source file that names it. Every resource is read and checked: files that cannot be\n"
     "opened, read or parsed, and messages defined twice, are reported as errors. The output is\n"
     "the module `fluent_generated` with the resource texts (`DEFAULT_LOCALE_RESOURCES`) and one\n"
     "constant per message and message attribute."},
};

int fail(const std::string& message) {
  std::fprintf(stderr, "orvek_write_metadata: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: orvek_write_metadata LIBRARY OUTPUT");
  std::string error;
  const orvek::MacroLibrary library(argv[1], ORVEK_DECLS_SYMBOL_NAME, error);
  if (!library.usable()) return fail(error);
  const OrvekMacroDeclarationTable* table = &library.table();

  std::string block = "orvek-crate-metadata 1\n";
  block += std::string("crate ") + ORVEK_CRATE_NAME + " " + ORVEK_CRATE_VERSION + " " +
           ORVEK_CRATE_HASH + "\n";
  for (std::uint64_t i = 0; i < table->count; ++i) {
    const OrvekMacroDeclaration& declaration = table->declarations[i];
    block += declaration.kind == ORVEK_MACRO_DERIVE ? "macro derive " : "macro function-like ";
    block += declaration.name;
    for (std::uint32_t a = 0; a < declaration.attribute_count; ++a) {
      block += std::string(" ") + declaration.attributes[a];
    }
    block += "\n";
  }
  for (const MacroDoc& doc : kDocs) {
    block += "doc " + std::string(doc.macro) + " " + std::to_string(doc.text.size()) + "\n";
    block += std::string(doc.text) + "\n";
  }

  std::ofstream out(argv[2], std::ios::binary);
  out << block;
  return out.good() ? 0 : fail(std::string("cannot write ") + argv[2]);
}
