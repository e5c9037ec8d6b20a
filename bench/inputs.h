// Inputs of the benches: derive targets and the function-like macros' inputs at the compiler's
// sizes, as source text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace orvek::bench {

// Field types that mention the item's parameters in several ways, and some that mention none.
inline constexpr const char* kFieldTypes[] = {"Vec<T>",   "&'tcx u32",  "Option<T>", "u64",
                                              "Ty<'tcx>", "(T, usize)", "Box<[U]>",  "bool"};

inline std::string struct_source() {
  std::string text = "/// A struct of twenty fields.\npub struct Big<'tcx, T, U> where T: Copy {\n";
  for (int i = 0; i < 20; ++i) {
    text += "    pub field_" + std::to_string(i) + ": " + kFieldTypes[i % 8] + ",\n";
  }
  return text + "}\n";
}

inline std::string enum_source() {
  std::string text = "/// An enum of twenty variants.\npub enum Big<'tcx, T, U> {\n";
  for (int i = 0; i < 20; ++i) {
    const std::string name = "Variant" + std::to_string(i);
    switch (i % 3) {
      case 0:
        text += "    " + name + ",\n";
        break;
      case 1:
        text += "    " + name + "(" + kFieldTypes[i % 8] + ", " + kFieldTypes[(i + 3) % 8] + "),\n";
        break;
      default:
        text += "    " + name + " { a: " + kFieldTypes[i % 8] + ", b: " + kFieldTypes[(i + 5) % 8] +
                " },\n";
        break;
    }
  }
  return text + "}\n";
}

// A symbol table of 2,000 keywords and symbols, a list of 300 queries, and 1,000 index newtypes.
inline std::string number(int n, int width) {
  std::string text = std::to_string(n);
  return std::string(width - std::min<int>(width, static_cast<int>(text.size())), '0') + text;
}

inline std::string symbols_input() {
  std::string text = "Keywords {\n";
  for (int i = 0; i < 1000; ++i) {
    text += "  Kw" + number(i, 4) + ": \"kw" + number(i, 4) + "\",\n";
  }
  text += "}\nSymbols {\n";
  for (int i = 0; i < 1000; ++i) {
    text += "  sym_" + number(i, 4);
    if (i % 3 == 0) text += ": \"text_" + number(i, 4) + "\"";
    text += ",\n";
  }
  return text + "}\n";
}

inline std::string query_input() {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "query_" + number(i, 3);
    if (i % 2 == 0) text += "/// Computes the " + name + " of a definition.\n";
    text += "query " + name + "(key: DefId) -> Ty<'tcx> {\n";
    text += "  desc { |tcx| \"computing `{}` for `{}`\", tcx.def_path_str(key), key.index }\n";
    if (i % 3 == 0) text += "  cache_on_disk_if(tcx) { key.is_local() }\n";
    if (i % 4 == 0) text += "  eval_always anon\n";
    if (i % 5 == 0) text += "  arena_cache separate_provide_extern\n";
    text += "}\n";
  }
  return text;
}

inline std::vector<std::string> newtype_inputs() {
  std::vector<std::string> inputs;
  for (int i = 0; i < 1000; ++i) {
    std::string text = "/// An index.\npub struct Index" + std::to_string(i) + " {\n";
    if (i % 2 == 0) text += "  derive [HashStable_Generic]\n";
    if (i % 3 == 0) text += "  DEBUG_FORMAT = \"idx{}\",\n";
    if (i % 4 == 0) text += "  MAX = 0xFFFF_FF00,\n";
    if (i % 5 == 0) text += "  ENCODABLE = custom\n";
    text += "  const START = 0,\n";
    text += "}\n";
    inputs.push_back(std::move(text));
  }
  return inputs;
}

}  // namespace orvek::bench
