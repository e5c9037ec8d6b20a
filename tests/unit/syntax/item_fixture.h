// Shared by the item, type, path, attribute and template tests: lexes source text into a
// source map, runs a parser over the whole of it and dumps the result compactly.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/syntax/syntax.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/source_map.h"

namespace orvek::testing {

// Source text lexed into one file of its own map. The call site is handle 0 ("call site").
class LexedSource {
 public:
  explicit LexedSource(std::string_view text) {
    file_ = map_.add_file("test.rs", std::string(text));
    LexResult lexed = lex_file(map_, file_);
    EXPECT_TRUE(lexed.ok()) << text;
    tokens_ = std::make_shared<const TokenSeq>(std::move(lexed.tokens));
  }

  [[nodiscard]] const SharedTokenSeq& tokens() const { return tokens_; }
  [[nodiscard]] SourceSpan call_site() const { return {}; }

  // "line:column" of the span's start, or "call site".
  [[nodiscard]] std::string where(SourceSpan span) const {
    if (!map_.knows(span.start)) return "call site";
    const SourceLocation location = map_.location(span.start);
    const LineColumn lc = map_.line_column(location.file, location.lo);
    return std::to_string(lc.line) + ":" + std::to_string(lc.column);
  }

  // "message @ line:column" for each message, joined by "; ".
  [[nodiscard]] std::string dump_error(const SyntaxError& error) const {
    std::string out;
    for (const SyntaxMessage& message : error.messages()) {
      if (!out.empty()) out += "; ";
      out += message.text + " @ " + where(message.start);
    }
    return out;
  }

  // Parses all of the text with `parser`. On success `dump` describes the node, after a
  // check that the node prints back as exactly the input tokens; on failure the error.
  template <class T>
  [[nodiscard]] std::string parse(const std::function<Result<T>(TokenReader&)>& parser,
                                  const std::function<std::string(const T&)>& dump) const {
    Result<T> result = parse_whole_input<T>(tokens_, call_site(), parser);
    if (!result.ok()) return dump_error(result.error());
    TokenSeq printed;
    print_syntax_node(printed, *result);
    EXPECT_TRUE(same_tokens(printed, *tokens_))
        << print_tokens(printed) << " vs " << print_tokens(*tokens_);
    return dump(*result);
  }

 private:
  static bool same_tokens(const TokenSeq& a, const TokenSeq& b) {
    if (a.size() != b.size() || print_tokens(a) != print_tokens(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!(a[i].span() == b[i].span())) return false;
    }
    return true;
  }

  SourceMap map_;
  std::uint32_t file_ = 0;
  SharedTokenSeq tokens_;
};

// One row of a table-driven test: an input and the dump or error it gives.
struct Case {
  const char* input;
  const char* expected;
};

// The tokens of a slice or node as text, one space apart (`Vec < T >`).
inline std::string text(const TokenSlice& slice) {
  return print_tokens(slice.to_seq());
}
template <class Node>
std::string text_of(const Node& node) {
  return text(node.tokens);
}

}  // namespace orvek::testing
