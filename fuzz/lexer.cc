// Lexes arbitrary bytes and checks the lexer's invariants: it never crashes or hangs, every
// span it gives is a location of the file it lexed and lies inside it, and the printed text of
// a file that lexed cleanly lexes back to the same tokens.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/tokens/dump.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"

namespace {

using orvek::fuzz::fail;
using orvek::fuzz::require;

// Both locations of `span` are known to `map` and lie inside `file`.
bool in_file(const orvek::SourceMap& map, std::uint32_t file, orvek::SourceSpan span) {
  for (orvek::SpanHandle handle : {span.start, span.end}) {
    if (!map.knows(handle)) return false;
    const orvek::SourceLocation where = map.location(handle);
    if (where.file != file || where.lo > where.hi || where.hi > map.file_text(file).size()) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > orvek::fuzz::kMaxInput) return 0;
  orvek::SourceMap map;
  const std::uint32_t file =
      map.add_file("fuzz.rs", std::string(reinterpret_cast<const char*>(data), size));
  const orvek::LexResult lexed = orvek::lex_file(map, file);
  const auto inside = [&](orvek::SourceSpan span) { return in_file(map, file, span); };
  orvek::fuzz::check_spans(lexed.tokens, inside, "span outside the file");
  for (const orvek::LexError& error : lexed.errors) {
    require(!error.message.empty(), "empty error message");
    require(inside(error.span), "error span outside the file");
  }
  if (!lexed.ok()) return 0;

  const std::string printed = orvek::print_tokens(lexed.tokens);
  const orvek::LexResult again = orvek::lex_fragment(printed, orvek::SourceSpan{});
  if (!again.ok()) fail("printed text does not lex", printed + "\n" + again.errors[0].message);
  if (!orvek::same_tokens(lexed.tokens, again.tokens)) {
    fail("printed text lexes to other tokens",
         orvek::dump_tokens(lexed.tokens) + "\n" + orvek::dump_tokens(again.tokens));
  }
  return 0;
}
