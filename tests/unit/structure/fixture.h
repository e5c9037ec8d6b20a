// Shared by the structure tests: an item lexed from source text and parsed (through the syntax
// tests' `LexedSource`), a macro call whose call site is handle 0, and compact dumps of
// generated tokens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/structure/structure.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "tests/unit/syntax/item_fixture.h"

namespace orvek::testing {

class TestCall final : public MacroCall {
 public:
  [[nodiscard]] SourceSpan call_site() const override { return {}; }
  void emit_diagnostic(const CompilerDiagnostic&) override {}
  [[nodiscard]] std::optional<SourceFileId> span_source_file(SourceSpan) const override {
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> source_file_path(SourceFileId) const override {
    return std::nullopt;
  }
};

// Every token one space apart, jointness aside: `S < 'a > { }` prints as `S < ' a > { }`.
inline std::string spaced(const TokenSeq& tokens) {
  std::string out;
  for (const TokenNode& token : tokens) {
    if (!out.empty()) out += ' ';
    if (const DelimitedGroup* group = token.group()) {
      const std::string inner = spaced(group->tokens());
      out += open_char(group->delimiter);
      out += inner.empty() ? " " : " " + inner + " ";
      out += close_char(group->delimiter);
    } else {
      out += print_token(token);
    }
  }
  return out;
}

// `text` lexed and spaced, so that expected texts may be written with any spacing.
inline std::string normalized(std::string_view text) {
  LexResult lexed = lex_fragment(text, {});
  EXPECT_TRUE(lexed.ok()) << text;
  return spaced(lexed.tokens);
}

class ItemFixture {
 public:
  explicit ItemFixture(std::string_view source) : source_(source) {
    Result<DeriveTargetItem> item = parse_derive_target(*source_.tokens(), call_.call_site());
    EXPECT_TRUE(item.ok()) << source;
    if (item.ok()) item_ = std::make_unique<DeriveTargetItem>(std::move(item).value());
  }

  [[nodiscard]] const DeriveTargetItem& item() const { return *item_; }
  [[nodiscard]] TestCall& call() { return call_; }
  [[nodiscard]] DeriveShape shape() const {
    Result<DeriveShape> shape = new_derive_shape(*item_);
    EXPECT_TRUE(shape.ok());
    return std::move(shape).value();
  }

  // "line:column" of a span's start in the source, or "call site".
  [[nodiscard]] std::string where(SourceSpan span) const { return source_.where(span); }

  // `TEXT@L:C` for every token (a group: its opening delimiter) not at the call site, in order.
  [[nodiscard]] std::string spans(const TokenSeq& tokens) const {
    std::string out;
    append_spans(out, tokens);
    return out;
  }

 private:
  void append_spans(std::string& out, const TokenSeq& tokens) const {
    for (const TokenNode& token : tokens) {
      const DelimitedGroup* group = token.group();
      const std::string position = where(group ? group->open_span : token.span());
      if (position != "call site") {
        if (!out.empty()) out += ' ';
        out += group ? std::string(1, open_char(group->delimiter)) : print_token(token);
        out += '@' + position;
      }
      if (group) append_spans(out, group->tokens());
    }
  }

  LexedSource source_;
  TestCall call_;
  std::unique_ptr<DeriveTargetItem> item_;
};

}  // namespace orvek::testing
