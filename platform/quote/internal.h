// The compiled form of a template, shared by the compiler (compile.cc) and the expander
// (template.cc). Internal to platform/quote.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek::detail {

struct Piece;

// A compiled token sequence: the template's top level, a group's content or a repetition's body.
struct CompiledSeq {
  std::vector<Piece> pieces;
  std::uint32_t template_tokens = 0;  // tokens this level emits itself, for reserving output
};

// Template tokens other than groups, copied with the expansion span.
struct TokenRun {
  TokenSeq tokens;
};

// `#name`.
struct Hole {
  std::uint32_t name;  // index into CompiledTemplate::names
};

// `#( body ) separator *`.
struct Repetition {
  CompiledSeq body;
  TokenSeq separator;                // punctuation; the last character alone
  std::vector<std::uint32_t> names;  // every name used in the body, nested ones included; sorted
};

// A delimited group of the template, rebuilt on every expansion.
struct Group {
  GroupDelimiter delimiter;
  CompiledSeq body;
};

struct Piece {
  std::variant<TokenRun, Hole, Repetition, Group> value;
};

struct CompiledTemplate {
  CompiledSeq root;
  std::vector<std::string> names;            // indexed by Hole::name
  std::vector<std::uint32_t> names_by_text;  // indices into `names`, sorted by text

  // The index of `name`, or `names.size()` when the template does not use it.
  [[nodiscard]] std::uint32_t find_name(std::string_view name) const;
};

// Lexes and compiles `text`; a malformed template is reported through `quote_fault`.
[[nodiscard]] CompiledTemplate compile_template(std::string_view text);

// Reports a programmer error in a template, its bindings or a text given to append_lexed_text:
// in a debug build it prints "quote: <text>: <message>" to the standard error stream and
// aborts; in a release build it does nothing and the caller carries on as quote.h documents.
void quote_fault(std::string_view text, std::string_view message);

}  // namespace orvek::detail
