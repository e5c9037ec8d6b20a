// Both ends of the C interface in one process: host-side `call_abi_entry` against library-side
// entry points, with a source-map host answering the callbacks.
#include "platform/host/abi_call.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/host/compile_errors.h"
#include "platform/host/source_map_call.h"
#include "platform/host/wire.h"
#include "platform/tokens/dump.h"

namespace orvek {
namespace {

// Gives its input back after reporting what the host told it: a three-level diagnostic with
// two spans, standard-error text in two writes, and the path of the call site's file.
CompilerStream echo(MacroCall& call, CompilerStream input) {
  // Reads the first token, so the input must not be empty. The span is copied before anything is
  // appended to the tokens.
  const SourceSpan first = input.tokens.front().span();
  call.emit_diagnostic(
      {DiagnosticLevel::Warning,
       "two spans",
       {call.call_site(), first},
       {{DiagnosticLevel::Note, "a note", {first}, {{DiagnosticLevel::Help, "deeper", {}, {}}}},
        {DiagnosticLevel::Help, "a help", {}, {}}}});
  // The host is expected to join the two writes into one event, `first second\n`.
  call.print_to_stderr("first ");
  call.print_to_stderr("second\n");
  // The two fallback texts show which callback gave nothing: `none` for the file lookup, `no path`
  // for the path.
  std::string where = "none";
  if (const std::optional<SourceFileId> file = call.span_source_file(call.call_site())) {
    where = call.source_file_path(*file).value_or("no path");
  }
  // The path goes home as a token, so the caller can read from the output what the library learned
  // through the callbacks. Its span is the call site, which the test checks as well.
  input.tokens.push_back(make_string_literal(where, call.call_site()));
  return input;
}

// No return follows because abort_macro() leaves the function. The diagnostic before it must still
// reach the host.
CompilerStream aborts(MacroCall& call, CompilerStream) {
  call.emit_diagnostic({DiagnosticLevel::Error, "before the abort", {}, {}});
  abort_macro("the `Lift` macro is not implemented yet");
}

// Stands for an unexpected exception. The host receives its text behind `internal error: `,
// whereas an abort's message arrives unchanged.
CompilerStream throws(MacroCall&, CompilerStream) {
  throw std::runtime_error("boom");
}

// Entry points that break the protocol, and the count of buffers handed back.
int released = 0;
// Pairs with the malloc() in garbage_output(). For the buffer from odd_status() the pointer is
// null, which free() accepts.
void count_release(std::uint8_t* data, std::uint64_t) {
  ++released;
  std::free(data);
}
std::uint32_t garbage_output(const OrvekHost*, const std::uint8_t*, std::uint64_t,
                             OrvekBuffer* output) {
  // The status reports success, so only decoding these three bytes can expose the failure.
  output->data = static_cast<std::uint8_t*>(std::malloc(3));
  std::memcpy(output->data, "OVK", 3);
  output->len = 3;
  output->release = count_release;
  return ORVEK_CALL_OK;
}
std::uint32_t odd_status(const OrvekHost*, const std::uint8_t*, std::uint64_t,
                         OrvekBuffer* output) {
  *output = OrvekBuffer{nullptr, 0, count_release};
  // The buffer is empty but has a release function, so the test can tell whether the host hands it
  // back even after a status it does not know.
  return 7;
}

OrvekMacroDeclaration declare(OrvekMacroEntry entry) {
  return {ORVEK_MACRO_FUNCTION_LIKE, 0, "test", nullptr, entry};
}

// Gives each test a source map with one file and the tokens of the call in it. The offsets follow
// the text `m! { a + b }`: `a` is byte 5, `+` is 7, `b` is 9, and the call as a whole covers bytes
// 0 to 12. If the text changes, the spans must change with it.
class AbiCall : public testing::Test {
 protected:
  AbiCall() {
    file_ = map_.add_file("dir/input.rs", "m! { a + b }");
    input_ = {make_ident("a", map_.add_span(file_, 5, 6)),
              make_punct('+', PunctJoin::Alone, map_.add_span(file_, 7, 8)),
              make_ident("b", map_.add_span(file_, 9, 10))};
    call_site_ = map_.add_span(file_, 0, 12);
  }

  SourceMap map_;
  std::uint32_t file_ = 0;
  TokenSeq input_;
  SourceSpan call_site_;
};

TEST_F(AbiCall, CarriesTokensDiagnosticsStderrAndPathsBothWays) {
  SourceMapCall call(map_, call_site_);
  // abi_entry_point<echo> makes a C entry point out of the C++ function, so tokens and callbacks
  // pass through the C interface although both sides share a process.
  const GuardedResult result = call_abi_entry(declare(abi_entry_point<echo>), call, input_);
  ASSERT_FALSE(result.failed) << result.failure_message;
  EXPECT_EQ(dump_tokens(result.output.tokens), "a + b Str(\"dir/input.rs\")");
  // Index 2 is `b`, whose span must survive the trip out and back, and index 3 is the literal that
  // echo() appended.
  EXPECT_EQ(result.output.tokens[2].span(), input_[2].span());
  EXPECT_EQ(result.output.tokens[3].span(), call_site_);

  // The diagnostic and the joined text are the only events, in the order in which they were
  // reported. The size is asserted first because both are then read by index.
  ASSERT_EQ(call.events().size(), 2u);
  const auto& diagnostic = std::get<CompilerDiagnostic>(call.events()[0]);
  EXPECT_EQ(diagnostic.level, DiagnosticLevel::Warning);
  EXPECT_EQ(diagnostic.message, "two spans");
  EXPECT_EQ(diagnostic.spans, (std::vector<SourceSpan>{call_site_, input_[0].span()}));
  ASSERT_EQ(diagnostic.children.size(), 2u);
  EXPECT_EQ(diagnostic.children[0].message, "a note");
  EXPECT_EQ(diagnostic.children[0].spans, std::vector<SourceSpan>{input_[0].span()});
  // The nested help shows that children of children are carried over too.
  ASSERT_EQ(diagnostic.children[0].children.size(), 1u);
  EXPECT_EQ(diagnostic.children[0].children[0].level, DiagnosticLevel::Help);
  EXPECT_EQ(diagnostic.children[0].children[0].message, "deeper");
  EXPECT_EQ(diagnostic.children[1].message, "a help");
  EXPECT_TRUE(diagnostic.children[1].spans.empty());
  EXPECT_EQ(std::get<StderrText>(call.events()[1]).text, "first second\n");
}

TEST_F(AbiCall, ReportsAbortsAndExceptionsAsFailures) {
  SourceMapCall call(map_, call_site_);
  const GuardedResult aborted = call_abi_entry(declare(abi_entry_point<aborts>), call, input_);
  EXPECT_TRUE(aborted.failed);
  EXPECT_EQ(aborted.failure_message, "the `Lift` macro is not implemented yet");
  ASSERT_EQ(call.events().size(), 1u);  // diagnostics before the abort stand
  // Runs on the same `call` object, so the events of the first run had to be counted before this
  // line.
  const GuardedResult thrown = call_abi_entry(declare(abi_entry_point<throws>), call, input_);
  EXPECT_TRUE(thrown.failed);
  EXPECT_EQ(thrown.failure_message, "internal error: boom");
}

TEST_F(AbiCall, HostRejectsWhatALibraryMustNotReturn) {
  SourceMapCall call(map_, call_site_);
  // The counter is global, so it is reset for the case that the test runs more than once in a
  // process.
  released = 0;
  const GuardedResult garbage = call_abi_entry(declare(garbage_output), call, input_);
  EXPECT_TRUE(garbage.failed);
  // Matches only the stable part of the message and leaves the detail after it open.
  EXPECT_NE(garbage.failure_message.find("returned an invalid stream: malformed token stream"),
            std::string::npos)
      << garbage.failure_message;
  const GuardedResult odd = call_abi_entry(declare(odd_status), call, input_);
  EXPECT_EQ(odd.failure_message, "the macro library returned the unknown status 7");
  // One release for each of the two calls, although both failed: the host must hand a library's
  // buffer back on the error paths as well.
  EXPECT_EQ(released, 2);
}

TEST_F(AbiCall, LibraryRejectsABadHostOrInput) {
  SourceMapCall call(map_, call_site_);
  const OrvekMacroEntry entry = abi_entry_point<echo>;
  const auto message = [](const OrvekBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.len);
  };
  OrvekHost host{};
  host.abi_version = ORVEK_ABI_VERSION + 1;
  OrvekBuffer output{};
  EXPECT_EQ(entry(&host, nullptr, 0, &output), ORVEK_CALL_FAILED);
  EXPECT_EQ(message(output), "the host speaks interface version 3, the library 2");
  output.release(output.data, output.len);

  host.abi_version = ORVEK_ABI_VERSION;
  const std::uint8_t junk[] = {'O', 'V', 'K', 'T', ORVEK_WIRE_VERSION, 0, 0, 0, 1, 0};
  EXPECT_EQ(entry(&host, junk, sizeof junk, &output), ORVEK_CALL_FAILED);
  EXPECT_EQ(message(output),
            "invalid macro input: malformed token stream: unexpected end of buffer at byte 8");
  output.release(output.data, output.len);
}

TEST(SourceMapCall, KnowsOnlyTheFilesOfItsMap) {
  SourceMap map;
  const std::uint32_t named = map.add_file("a.rs", "x");
  const std::uint32_t unnamed = map.add_file("", "y");
  const SourceMapCall call(map, {});
  // A file without a name is still found by its spans; only asking for its path gives nothing.
  EXPECT_EQ(call.span_source_file(map.add_span(unnamed, 0, 1))->index, unnamed);
  EXPECT_EQ(call.source_file_path({named}), "a.rs");
  EXPECT_EQ(call.source_file_path({unnamed}), std::nullopt);
  // The map holds two files, so index 9 belongs to none of them.
  EXPECT_EQ(call.source_file_path({9}), std::nullopt);
  EXPECT_EQ(call.span_source_file({0, 0}), std::nullopt);
}

TEST(FindCompileErrors, FindsEveryInvocationInOrder) {
  // Three distinct spans show where a result came from: `s` marks the name and the exclamation
  // mark, `e` the group and its literal, and `n` the tokens that must not be reported.
  const SourceSpan s{1, 1}, e{2, 2}, n{3, 3};
  const auto invocation = [&](const char* literal, LiteralKind kind, GroupDelimiter delimiter) {
    // `literal` is the source spelling, with quotes and any prefix, and the length passed along
    // covers all of it.
    TokenSeq body{make_literal(kind, literal, static_cast<std::uint32_t>(std::strlen(literal)), e)};
    return TokenSeq{make_ident("compile_error", s), make_punct('!', PunctJoin::Alone, s),
                    make_group(delimiter, std::move(body), e)};
  };
  TokenSeq tokens = invocation("\"first \\\"one\\\"\"", LiteralKind::Str, GroupDelimiter::Brace);
  TokenSeq nested = invocation("r#\"raw\"#", LiteralKind::RawStr, GroupDelimiter::Parenthesis);
  // Not invocations: another name, a byte string, two tokens in the group.
  TokenSeq others{make_ident("compile_warning", n), make_punct('!', PunctJoin::Alone, n),
                  make_group(GroupDelimiter::Brace, TokenSeq{make_string_literal("x", n)}, n)};
  concat_token_streams(others, invocation("b\"x\"", LiteralKind::ByteStr, GroupDelimiter::Brace));
  concat_token_streams(nested, others);
  // The raw-string invocation now lies inside a group behind the first one, so finding it needs a
  // descent into groups, and the expected order is that of the source.
  tokens.push_back(make_group(GroupDelimiter::Brace, std::move(nested), n));
  const std::vector<CompileErrorInvocation> found = find_compile_errors(tokens);
  ASSERT_EQ(found.size(), 2u);
  // Messages are the values of the literals: escapes are resolved, and the raw string loses its
  // `r#` and quotes.
  EXPECT_EQ(found[0].message, "first \"one\"");
  EXPECT_EQ(found[1].message, "raw");
  EXPECT_EQ(found[0].start, s);
  EXPECT_EQ(found[0].end, e);
}

}  // namespace
}  // namespace orvek
