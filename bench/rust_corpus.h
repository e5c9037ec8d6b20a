// A generator of plausible Rust source for benchmarks: structs, enums, impls and functions
// with expressions, comments, doc comments and literals of every kind. Deterministic for a
// given seed; every piece it writes is valid Rust syntax.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvek::bench {

class RustCorpus {
 public:
  explicit RustCorpus(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}

  // Appends items to `out` until it holds at least `bytes` bytes.
  void generate(std::string& out, std::size_t bytes) {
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

  std::uint32_t next(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }
  std::string_view word() { return kWords[next(std::size(kWords))]; }
  std::string_view type() { return kTypes[next(std::size(kTypes))]; }
  std::string type_name() {
    std::string name(word());
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    name += std::to_string(next(1000));
    return name;
  }

  void write_doc(std::string& out, std::string_view indent) {
    switch (next(3)) {
      case 0:
        out += indent;
        out += "/// The ";
        out += word();
        out += " of this item, kept \"as written\".\n";
        break;
      case 1:
        out += indent;
        out += "/** Block documentation for `";
        out += word();
        out += "`. */\n";
        break;
      default:
        out += indent;
        out += "// A plain comment about ";
        out += word();
        out += ".\n";
    }
  }

  void write_struct(std::string& out) {
    write_doc(out, "");
    out += "#[derive(Clone, Debug, PartialEq)]\npub struct ";
    out += type_name();
    out += "<'a> {\n";
    for (std::uint32_t i = 0, n = 2 + next(5); i < n; ++i) {
      write_doc(out, "    ");
      out += "    pub ";
      out += word();
      out += std::to_string(i);
      out += ": ";
      out += type();
      out += ",\n";
    }
    out += "}\n";
  }

  void write_enum(std::string& out) {
    write_doc(out, "");
    out += "pub enum ";
    out += type_name();
    out += " {\n";
    for (std::uint32_t i = 0, n = 2 + next(5); i < n; ++i) {
      out += "    ";
      out += type_name();
      switch (next(3)) {
        case 0:
          out += ",\n";
          break;
        case 1:
          out += "(";
          out += type();
          out += ", u8),\n";
          break;
        default:
          out += " { ";
          out += word();
          out += ": ";
          out += type();
          out += " },\n";
      }
    }
    out += "}\n";
  }

  void write_impl(std::string& out) {
    out += "impl<'a, T: Clone + 'a> ";
    out += type_name();
    out += "<'a, T> where T: Default {\n";
    for (std::uint32_t i = 0, n = 1 + next(3); i < n; ++i) write_fn(out, "    ");
    out += "}\n";
  }

  void write_literal(std::string& out) {
    switch (next(10)) {
      case 0:
        out += std::to_string(next(100000));
        break;
      case 1:
        out += "0xFF_u32";
        break;
      case 2:
        out += "1_000i64";
        break;
      case 3:
        out += "2.5e-3f64";
        break;
      case 4:
        out += "\"text with \\\"escapes\\\"\\n\"";
        break;
      case 5:
        out += "r#\"raw \"quoted\" text\"#";
        break;
      case 6:
        out += "b'x'";
        break;
      case 7:
        out += "'\\u{1F600}'";
        break;
      case 8:
        out += "b\"bytes\\x7F\"";
        break;
      default:
        out += "0b1010_0101";
        break;
    }
  }

  void write_expr(std::string& out, int depth) {
    switch (depth > 2 ? next(2) : next(7)) {
      case 0:
        out += word();
        break;
      case 1:
        write_literal(out);
        break;
      case 2:
        write_expr(out, depth + 1);
        out += next(2) ? " + " : " * ";
        write_expr(out, depth + 1);
        break;
      case 3:
        out += "self.";
        out += word();
        out += ".get(";
        write_expr(out, depth + 1);
        out += ")?";
        break;
      case 4:
        out += "Self::new(&";
        out += word();
        out += "[..], ";
        write_expr(out, depth + 1);
        out += ")";
        break;
      case 5:
        out += "if ";
        out += word();
        out += " >= 1 { ";
        write_expr(out, depth + 1);
        out += " } else { ";
        write_expr(out, depth + 1);
        out += " }";
        break;
      default:
        out += "match ";
        out += word();
        out += " { Some(x) => x.0, None => ";
        write_expr(out, depth + 1);
        out += " }";
    }
  }

  void write_fn(std::string& out, std::string_view indent) {
    write_doc(out, indent);
    out += indent;
    out += "pub fn ";
    out += word();
    out += "_";
    out += word();
    out += "(&mut self, ";
    out += word();
    out += ": ";
    out += type();
    out += ") -> Result<";
    out += type();
    out += ", Error> {\n";
    for (std::uint32_t i = 0, n = 1 + next(4); i < n; ++i) {
      out += indent;
      out += "    let ";
      out += word();
      out += " = ";
      write_expr(out, 0);
      out += ";\n";
    }
    out += indent;
    out += "    'outer: for i in 0..10 { if i == 3 { break 'outer; } }\n";
    out += indent;
    out += "    Ok(";
    write_expr(out, 1);
    out += ")\n";
    out += indent;
    out += "}\n";
  }

  std::uint32_t state_;
};

// About `bytes` bytes of Rust source made from `seed`.
inline std::string generate_rust_corpus(std::size_t bytes, std::uint32_t seed = 1) {
  std::string out;
  RustCorpus(seed).generate(out, bytes);
  return out;
}

}  // namespace orvek::bench
