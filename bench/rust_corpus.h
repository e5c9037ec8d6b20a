// A generator of plausible Rust source for benchmarks: structs, enums, impls and functions
// with expressions, comments, doc comments and literals of every common kind. Deterministic
// for a given seed; every piece it writes is valid Rust syntax.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvek::bench {

// Each choice is drawn from the one `state_`, so adding, removing or moving a draw changes all the
// text that follows it, and with it the input the benchmarks measure.
class RustCorpus {
 public:
  // The arithmetic wraps modulo 2^32. As the multiplier is odd, different seeds give different
  // starting states; seed 0 starts at 1.
  explicit RustCorpus(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}

  // Appends items to `out` until it holds at least `bytes` bytes.
  void generate(std::string& out, std::size_t bytes) {
    // Items are written whole, so the text may run past `bytes`; the extra 4096 leaves room for
    // the last one without another reallocation.
    out.reserve(out.size() + bytes + 4096);
    out += "//! Generated module.\n#![allow(dead_code)]\n\nuse std::collections::HashMap;\n\n";
    while (out.size() < bytes) {
      switch (next(4)) {
        case 0:
          write_struct(out);
          break;
        case 1:
          write_enum(out);
          break;
        case 2:
          write_impl(out);
          break;
        default:
          write_fn(out, "");
          break;
      }
      out += '\n';
    }
  }

 private:
  static constexpr std::string_view kWords[] = {
      "span",  "node",  "index", "value",  "count", "items",  "name",  "kind",  "depth", "cache",
      "scope", "entry", "table", "offset", "limit", "result", "state", "token", "slot",  "id"};
  static constexpr std::string_view kTypes[] = {
      "u32",  "usize", "String", "Vec<u8>", "Option<Span>", "&'a str", "HashMap<Symbol, u64>",
      "bool", "f64"};
  static constexpr std::string_view kLiterals[] = {"0xFF_u32",
                                                   "1_000i64",
                                                   "2.5e-3f64",
                                                   R"("text with \"escapes\"\n")",
                                                   R"(r#"raw "quoted" text"#)",
                                                   "b'x'",
                                                   R"('\u{1F600}')",
                                                   R"(b"bytes\x7F")",
                                                   "0b1010_0101"};

  // The fold appends the parts from left to right. A part must be something `append` takes alone,
  // so numbers go through `std::to_string` first.
  template <class... Parts>
  static void put(std::string& out, const Parts&... parts) {
    (out.append(parts), ...);
  }

  // A linear congruential step that wraps modulo 2^32, reduced to 0..n-1; `n` must not be zero.
  // The low bits of such a generator repeat quickly, the lowest simply alternating, so eight are
  // shifted out before the remainder is taken.
  std::uint32_t next(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }
  // `N` comes from the array, so a table can grow without a change here, though that alters the
  // text made from a given seed.
  template <std::size_t N>
  std::string_view pick(const std::string_view (&choices)[N]) {
    return choices[next(N)];
  }
  std::string_view word() { return pick(kWords); }
  // Gives names such as `Span42`. The capital is computed by ASCII offset, so each entry of
  // `kWords` must begin with a lowercase letter. Names can repeat within a corpus.
  std::string type_name() {
    std::string name(word());
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + std::to_string(next(1000));
  }

  // Each form ends in a newline; without it the line comments would swallow the item written next.
  // The last form is no doc comment, so some items have no documentation.
  void write_doc(std::string& out, std::string_view indent) {
    switch (next(3)) {
      case 0:
        put(out, indent, "/// The ", word(), " of this item, kept \"as written\".\n");
        break;
      case 1:
        put(out, indent, "/** Block documentation for `", word(), "`. */\n");
        break;
      default:
        put(out, indent, "// A plain comment about ", word(), ".\n");
    }
  }

  void write_struct(std::string& out) {
    write_doc(out, "");
    put(out, "#[derive(Clone, Debug, PartialEq)]\npub struct ", type_name(), "<'a> {\n");
    // Two to six fields; `n` is drawn once, before the loop. The index after the word keeps the
    // names within a struct distinct, as in `span0` and `span1`.
    for (std::uint32_t i = 0, n = 2 + next(5); i < n; ++i) {
      write_doc(out, "    ");
      put(out, "    pub ", word(), std::to_string(i), ": ", pick(kTypes), ",\n");
    }
    out += "}\n";
  }

  void write_enum(std::string& out) {
    write_doc(out, "");
    put(out, "pub enum ", type_name(), " {\n");
    for (std::uint32_t i = 0, n = 2 + next(5); i < n; ++i) {
      put(out, "    ", type_name());
      // Unit, tuple and one-field struct variants, so all three shapes occur.
      switch (next(3)) {
        case 0:
          out += ",\n";
          break;
        case 1:
          put(out, "(", pick(kTypes), ", u8),\n");
          break;
        default:
          put(out, " { ", word(), ": ", pick(kTypes), " },\n");
      }
    }
    out += "}\n";
  }

  void write_impl(std::string& out) {
    put(out, "impl<'a, T: Clone + 'a> ", type_name(), "<'a, T> where T: Default {\n");
    // One to three methods, indented to sit inside the impl's braces.
    for (std::uint32_t i = 0, n = 1 + next(3); i < n; ++i) write_fn(out, "    ");
    out += "}\n";
  }

  void write_expr(std::string& out, int depth) {
    const auto inner = [&] { write_expr(out, depth + 1); };
    // Only the first three cases end the recursion, and past depth 2 only they can be drawn. From
    // depth 0 that allows three nested levels, so at most eight leaves.
    switch (depth > 2 ? next(3) : next(8)) {
      case 0:
        out += word();
        break;
      case 1:
        out += std::to_string(next(100000));
        break;
      case 2:
        out += pick(kLiterals);
        break;
      // No parentheses are written, so precedence may regroup nested operands; the text only has
      // to parse.
      case 3:
        inner();
        out += next(2) ? " + " : " * ";
        inner();
        break;
      case 4:
        put(out, "self.", word(), ".get(");
        inner();
        out += ")?";
        break;
      case 5:
        put(out, "Self::new(&", word(), "[..], ");
        inner();
        out += ")";
        break;
      case 6:
        put(out, "if ", word(), " >= 1 { ");
        inner();
        out += " } else { ";
        inner();
        out += " }";
        break;
      default:
        put(out, "match ", word(), " { Some(x) => x.0, None => ");
        inner();
        out += " }";
    }
  }

  void write_fn(std::string& out, std::string_view indent) {
    write_doc(out, indent);
    put(out, indent, "pub fn ", word(), "_", word(), "(&mut self, ", word(), ": ", pick(kTypes),
        ") -> Result<", pick(kTypes), ", Error> {\n");
    for (std::uint32_t i = 0, n = 1 + next(4); i < n; ++i) {
      put(out, indent, "    let ", word(), " = ");
      write_expr(out, 0);
      out += ";\n";
    }
    // The label and the `break` put lifetime-like tokens in each function, which a lexer must tell
    // from character literals such as `b'x'`.
    put(out, indent, "    'outer: for i in 0..10 { if i == 3 { break 'outer; } }\n");
    put(out, indent, "    Ok(");
    // Starting at depth 1 allows one level of nesting less than in the `let` statements.
    write_expr(out, 1);
    put(out, ")\n", indent, "}\n");
  }

  std::uint32_t state_;
};

// About `bytes` bytes of Rust source made from `seed`.
inline std::string generate_rust_corpus(std::size_t bytes, std::uint32_t seed = 1) {
  // A new generator for each call, so equal arguments give equal text.
  std::string out;
  RustCorpus(seed).generate(out, bytes);
  return out;
}

// The 1 MB corpus of the lexing and parsing benchmarks, made once per process.
inline const std::string& megabyte_corpus() {
  // Built on the first call, which the benchmarks make before their timed loops. The target is
  // 1,048,576 bytes, and the reference stays valid until the process exits.
  static const std::string text = generate_rust_corpus(1 << 20);
  return text;
}

}  // namespace orvek::bench
