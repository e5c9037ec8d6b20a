// Lexes arbitrary bytes and checks the lexer's invariants: it never crashes or hangs, every
// span it gives is a location of the file it lexed and lies inside it, and the printed text of
// a file that lexed cleanly lexes back to the same tokens.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tokens/dump.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "lexer invariant broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void check_span(const orvek::SourceMap& map, std::uint32_t file, orvek::SourceSpan span) {
  for (orvek::SpanHandle handle : {span.start, span.end}) {
    if (!map.knows(handle)) fail("span unknown to the map", std::to_string(handle));
    const orvek::SourceLocation where = map.location(handle);
    if (where.file != file || where.lo > where.hi || where.hi > map.file_text(file).size()) {
      fail("span outside the file", std::to_string(where.lo) + ".." + std::to_string(where.hi));
    }
  }
}

void check_tokens(const orvek::SourceMap& map, std::uint32_t file, const orvek::TokenSeq& seq) {
  for (const orvek::TokenNode& token : seq) {
    if (const auto* group = token.group()) {
      if (group->stream == nullptr) fail("group without a stream", "");
      if (group->delimiter == orvek::GroupDelimiter::Invisible) fail("invisible group", "");
      check_span(map, file, group->open_span);
      check_span(map, file, group->close_span);
      check_tokens(map, file, group->tokens());
    } else {
      check_span(map, file, token.span());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  orvek::SourceMap map;
  const std::uint32_t file =
      map.add_file("fuzz.rs", std::string(reinterpret_cast<const char*>(data), size));
  const orvek::LexResult lexed = orvek::lex_file(map, file);
  check_tokens(map, file, lexed.tokens);
  for (const orvek::LexError& error : lexed.errors) {
    if (error.message.empty()) fail("empty error message", "");
    check_span(map, file, error.span);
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
