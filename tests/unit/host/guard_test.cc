/*
 * Drives run_guarded with small macro entries and checks what comes back. An entry that returns
 * has its tokens passed on, while one that throws gives a failed result with a message and no
 * tokens. The entries are plain functions taking a call, and NoHost supplies that call with one
 * fixed call site and no file information. A last test pins the text of the diagnostic level
 * names.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/host/host.h"
#include "platform/tokens/dump.h"

namespace orvek {
namespace {

class NoHost final : public MacroCall {
 public:
  [[nodiscard]] SourceSpan call_site() const override { return {7, 7}; }
  void emit_diagnostic(const CompilerDiagnostic&) override {}
  [[nodiscard]] std::optional<SourceFileId> span_source_file(SourceSpan) const override {
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> source_file_path(SourceFileId) const override {
    return std::nullopt;
  }
};

CompilerStream reverse(MacroCall& call, CompilerStream input) {
  TokenSeq tokens(input.tokens.rbegin(), input.tokens.rend());
  // The extra identifier is made through the call, so its span shows which call the entry
  // received.
  tokens.push_back(TokenNode{call.new_ident("end")});
  return into_compiler_stream(std::move(tokens));
}
CompilerStream aborts(MacroCall&, CompilerStream) {
  abort_macro("error parsing stable_hasher");
}
CompilerStream throws(MacroCall&, CompilerStream) {
  throw std::out_of_range("index 3");
}
CompilerStream throws_other(MacroCall&, CompilerStream) {
  throw 42;
}

TEST(RunGuarded, PassesTheOutputOn) {
  NoHost call;
  const GuardedResult result = run_guarded(
      reverse, call, CompilerStream{{make_ident("a", {1, 1}), make_ident("b", {2, 2})}});
  ASSERT_FALSE(result.failed);
  EXPECT_EQ(dump_tokens(result.output.tokens), "b a end");
  // Index 2 is the appended `end`, whose span {7, 7} is what NoHost::call_site returns.
  EXPECT_EQ(result.output.tokens[2].span(), (SourceSpan{7, 7}));
}

TEST(RunGuarded, TurnsEveryExceptionIntoAFailure) {
  struct Case {
    MacroEntry entry;
    const char* message;
  };
  // The abort_macro text arrives unchanged, while other exceptions gain an `internal error: `
  // prefix; the thrown int carries no text, so a fixed phrase replaces it.
  for (const Case& c :
       {Case{aborts, "error parsing stable_hasher"}, Case{throws, "internal error: index 3"},
        Case{throws_other, "internal error: unknown exception"}}) {
    NoHost call;
    const GuardedResult result = run_guarded(c.entry, call, CompilerStream{});
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure_message, c.message);
    EXPECT_TRUE(result.output.tokens.empty());
  }
}

TEST(DiagnosticLevel, HasTheCompilerSpellings) {
  EXPECT_EQ(diagnostic_level_name(DiagnosticLevel::Error), "error");
  EXPECT_EQ(diagnostic_level_name(DiagnosticLevel::Warning), "warning");
  EXPECT_EQ(diagnostic_level_name(DiagnosticLevel::Note), "note");
  EXPECT_EQ(diagnostic_level_name(DiagnosticLevel::Help), "help");
}

}  // namespace
}  // namespace orvek
