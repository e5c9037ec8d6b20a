// The built liborvek_macros.so as a loading compiler sees it: the table it exports by the
// crate's symbol name, what else it exports, its metadata section, the derive entries' shared
// first steps, and what `fluent_messages` opens for hosts that know more or less about files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "orvek_crate.h"
#include "platform/host/abi_call.h"
#include "platform/host/compile_errors.h"
#include "platform/host/macro_library.h"
#include "platform/host/source_map_call.h"
#include "platform/tokens/dump.h"
#include "platform/tokens/lexer.h"

namespace orvek {
namespace {

// The commands below put this path in single quotes, so spaces in it do not split the argument.
const std::string kLibrary = ORVEK_MACROS_PATH;

// Returns what the command writes to standard output. The exit status is dropped and a pipe that
// cannot be opened gives an empty string, so callers have to judge success by the text itself.
std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    // A short read is appended with its real length n; zero, at end of output or on an error, ends
    // the loop.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
      out.append(buffer.data(), n);
    pclose(pipe);
  }
  return out;
}

// Loads the library on the first call and keeps it for the rest of the process, so the returned
// reference stays valid across tests. The check is EXPECT because a fatal gtest assertion cannot
// be used in a function that returns a value.
const OrvekMacroDeclarationTable& loaded_table() {
  // Declared before the library because the library's constructor is handed this string to report
  // into.
  static std::string error;
  static const MacroLibrary library(kLibrary, ORVEK_DECLS_SYMBOL_NAME, error);
  EXPECT_TRUE(library.usable()) << error;
  return library.table();
}

struct Expected {
  std::uint32_t kind;
  const char* name;
  std::vector<std::string> attributes;
};

// Compared as a whole vector, so the order of the names counts as well as the names themselves.
const std::vector<std::string> kDiagnostic = {"diag",
                                              "help",
                                              "note",
                                              "warning",
                                              "skip_arg",
                                              "primary_span",
                                              "label",
                                              "subdiagnostic",
                                              "suggestion",
                                              "suggestion_short",
                                              "suggestion_hidden",
                                              "suggestion_verbose"};
const std::vector<std::string> kSubdiagnostic = {"label",
                                                 "help",
                                                 "note",
                                                 "warning",
                                                 "suggestion",
                                                 "suggestion_short",
                                                 "suggestion_hidden",
                                                 "suggestion_verbose",
                                                 "multipart_suggestion",
                                                 "multipart_suggestion_short",
                                                 "multipart_suggestion_hidden",
                                                 "multipart_suggestion_verbose",
                                                 "skip_arg",
                                                 "primary_span",
                                                 "suggestion_part",
                                                 "applicability"};
constexpr std::uint32_t kFn = ORVEK_MACRO_FUNCTION_LIKE;
constexpr std::uint32_t kDerive = ORVEK_MACRO_DERIVE;
// Row i is compared with declaration i of the exported table, so a new or moved macro needs the
// same change here.
const Expected kTable[] = {
    {kFn, "orvek_queries", {}},
    {kFn, "symbols", {}},
    {kFn, "newtype_index", {}},
    {kFn, "fluent_messages", {}},
    {kDerive, "HashStable", {"stable_hasher"}},
    {kDerive, "HashStable_Generic", {"stable_hasher"}},
    {kDerive, "Decodable", {}},
    {kDerive, "Encodable", {}},
    {kDerive, "TyDecodable", {}},
    {kDerive, "TyEncodable", {}},
    {kDerive, "MetadataDecodable", {}},
    {kDerive, "MetadataEncodable", {}},
    {kDerive, "TypeFoldable", {"type_foldable"}},
    {kDerive, "TypeVisitable", {"type_visitable"}},
    {kDerive, "Lift", {"lift"}},
    {kDerive, "SessionDiagnostic", kDiagnostic},
    {kDerive, "LintDiagnostic", kDiagnostic},
    {kDerive, "SessionSubdiagnostic", kSubdiagnostic},
};

TEST(MacroLibrary, ExportsTheEighteenDeclarationsInOrder) {
  const OrvekMacroDeclarationTable& table = loaded_table();
  EXPECT_EQ(table.abi_version, ORVEK_ABI_VERSION);
  EXPECT_EQ(table.wire_version, ORVEK_WIRE_VERSION);
  // Fatal, because the loop runs to table.count and would otherwise index past the end of kTable.
  ASSERT_EQ(table.count, std::size(kTable));
  for (std::size_t i = 0; i < table.count; ++i) {
    const OrvekMacroDeclaration& declaration = table.declarations[i];
    EXPECT_EQ(declaration.kind, kTable[i].kind) << i;
    EXPECT_STREQ(declaration.name, kTable[i].name) << i;
    // Copies the C strings into std::string so that the comparison is by content and not by
    // pointer. An attribute count of zero gives an empty vector, which matches the `{}` rows.
    std::vector<std::string> attributes(declaration.attributes,
                                        declaration.attributes + declaration.attribute_count);
    EXPECT_EQ(attributes, kTable[i].attributes) << kTable[i].name;
    EXPECT_NE(declaration.entry, nullptr) << kTable[i].name;
  }
}

TEST(MacroLibrary, ExportsNothingButTheTable) {
  // Defined dynamic symbols: readelf lists their section index, undefined ones show UND.
  const std::string symbols = command_output("readelf --dyn-syms -W '" + kLibrary + "'");
  std::vector<std::string> defined;
  std::istringstream lines(symbols);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
    // A named symbol row has eight columns: number, value, size, type, binding, visibility,
    // section index and name. The column header also has eight and begins with `Num:`, so it is
    // excluded by its `Ndx`. The size test comes first and keeps the indexing within bounds.
    if (field.size() == 8 && field[0].back() == ':' && field[6] != "UND" && field[6] != "Ndx") {
      defined.push_back(field[7]);
    }
  }
  // Equality with a one-element vector fails both for an extra export and for a missing table; the
  // full listing is printed to show which.
  EXPECT_EQ(defined, std::vector<std::string>{ORVEK_DECLS_SYMBOL_NAME}) << symbols;
}

TEST(MacroLibrary, CarriesItsMetadataInASectionThatIsNotLoaded) {
  const std::string sections = command_output("readelf -S -W '" + kLibrary + "'");
  // The trailing space keeps a section whose name merely begins with this one from matching.
  // Cutting the line from here also drops the bracketed section number, so field 0 is the name.
  const std::size_t at = sections.find(ORVEK_METADATA_SECTION " ");
  ASSERT_NE(at, std::string::npos) << sections;
  std::istringstream line(sections.substr(at, sections.find('\n', at) - at));
  std::vector<std::string> field{std::istream_iterator<std::string>(line), {}};
  // Name Type Address Off Size ES [Flg] Lk Inf Al: with no flags the column is left out.
  ASSERT_GE(field.size(), 9u) << line.str();
  EXPECT_EQ(field[1], "PROGBITS");
  // Ten fields mean that the flags column is present, at index 6 after name, type, address,
  // offset, size and entry size. With nine there are no flags, so `A`, which marks a section that
  // occupies memory at run time, cannot be set.
  if (field.size() == 10) {
    EXPECT_EQ(field[6].find('A'), std::string::npos) << "SHF_ALLOC set";
  }

  const std::string block = testing::TempDir() + "orvek_metadata_block";
  // The second path receives objcopy's output; without one, objcopy would rewrite the library
  // under test in place.
  command_output("objcopy --dump-section " ORVEK_METADATA_SECTION "='" + block + "' '" + kLibrary +
                 "' '" + testing::TempDir() + "orvek_metadata_copy.so'");
  std::ifstream in(block, std::ios::binary);
  const std::string dump{std::istreambuf_iterator<char>(in), {}};
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // macros are joined to the neighbouring literals at compile time and must therefore be string
  // literals.
  EXPECT_EQ(
      dump.rfind("orvek-crate-metadata 1\ncrate orvek_macros 0.1.0 " ORVEK_CRATE_HASH "\n", 0), 0u)
      << dump;
  EXPECT_NE(dump.find("macro derive HashStable stable_hasher\n"), std::string::npos);
  EXPECT_NE(dump.find("macro function-like fluent_messages\n"), std::string::npos);
  EXPECT_NE(dump.find("doc newtype_index "), std::string::npos);
  EXPECT_NE(dump.find("doc fluent_messages "), std::string::npos);

  // Unlike the dynamic listing used for exports, `-s` also shows the static symbol table, where a
  // symbol that is not exported can still appear.
  const std::string symbols = command_output("readelf -s -W '" + kLibrary + "'");
  EXPECT_NE(symbols.find(ORVEK_METADATA_SYMBOL_NAME), std::string::npos);
}

TEST(MacroLibrary, RecordsItsHashBesideItself) {
  std::ifstream file(kLibrary.substr(0, kLibrary.rfind('/')) + "/orvek_macros.hash");
  std::string hash;
  // Extraction stops at whitespace, so a final newline is harmless. A missing file leaves the
  // string empty and fails the checks.
  file >> hash;
  EXPECT_EQ(hash, ORVEK_CRATE_HASH);
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// Feeds one union to each derive entry and expects the same compile_error tokens from all of them.
// The rejection is ordinary output: the result is not failed and no event is recorded on the call.
TEST(MacroLibrary, EveryDeriveRejectsAUnionAtItsFirstAndLastTokens) {
  SourceMap map;
  const std::uint32_t file = map.add_file("u.rs", "#[repr(C)]\npub union U { a: u32 }\n");
  const LexResult lexed = lex_file(map, file);
  ASSERT_TRUE(lexed.ok());
  // The first token is the `#` of the attribute and the last is the brace group with the fields.
  // The error has to span from one to the other.
  const SourceSpan first = lexed.tokens.front().span();
  const SourceSpan fields = lexed.tokens.back().span();
  const OrvekMacroDeclarationTable& table = loaded_table();
  for (std::size_t i = 0; i < table.count; ++i) {
    if (table.declarations[i].kind != ORVEK_MACRO_DERIVE) continue;
    // A new call for each entry keeps the recorded events apart. Its span is empty at offset 0,
    // unlike that of `#`, so output tokens given the call site's span would be noticed.
    SourceMapCall call(map, map.add_span(file, 0, 0));
    const GuardedResult result = call_abi_entry(table.declarations[i], call, lexed.tokens);
    ASSERT_FALSE(result.failed) << table.declarations[i].name << ": " << result.failure_message;
    const TokenSeq& output = result.output.tokens;
    EXPECT_EQ(dump_tokens(output),
              "compile_error ! {Str(\"unexpected unsupported untagged union\")}")
        << table.declarations[i].name;
    // Fatal because the checks below index the three tokens `compile_error`, `!` and the brace
    // group.
    ASSERT_EQ(output.size(), 3u);
    EXPECT_EQ(output[0].span(), first);
    EXPECT_EQ(output[1].span(), first);
    EXPECT_EQ(output[2].group()->open_span, fields);
    EXPECT_EQ(output[2].group()->close_span, fields);
    EXPECT_EQ(output[2].group()->tokens()[0].span(), fields);
    EXPECT_TRUE(call.events().empty());
  }
}

// A host that knows no source file for any span, as the IDE's macro server, and may know the
// package directory.
class NoSourceFileCall final : public MacroCall {
 public:
  NoSourceFileCall(SourceMapCall& inner, std::optional<std::string> package)
      : inner_(inner), package_(std::move(package)) {}
  [[nodiscard]] SourceSpan call_site() const override { return inner_.call_site(); }
  void emit_diagnostic(const CompilerDiagnostic& diagnostic) override {
    inner_.emit_diagnostic(diagnostic);
  }
  [[nodiscard]] std::optional<SourceFileId> span_source_file(SourceSpan) const override {
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> source_file_path(SourceFileId) const override {
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> package_directory() const override {
    return package_;
  }

 private:
  SourceMapCall& inner_;
  std::optional<std::string> package_;
};

// `fluent_messages` with one resource `name => "path"`, called through the table as a host
// that knows no source file (and `package` as the package directory) or, without `package`,
// as one that knows the file `dir/lib.rs`. Gives the output and each diagnostic as
// "message | note".
struct FluentRun {
  std::string output;
  std::vector<std::string> diagnostics;
};
FluentRun run_fluent(const std::string& path, std::optional<std::string> package,
                     bool knows_file = false) {
  SourceMap map;
  const std::uint32_t file = map.add_file(testing::TempDir() + "lib.rs", "r => \"" + path + "\"");
  const LexResult lexed = lex_file(map, file);
  EXPECT_TRUE(lexed.ok());
  SourceMapCall inner(map, map.add_span(file, 0, 0));
  NoSourceFileCall no_file(inner, std::move(package));
  MacroCall& call = knows_file ? static_cast<MacroCall&>(inner) : no_file;
  const OrvekMacroDeclaration* declaration = find_declaration(loaded_table(), "fluent_messages");
  EXPECT_NE(declaration, nullptr);
  const GuardedResult result = call_abi_entry(*declaration, call, lexed.tokens);
  EXPECT_FALSE(result.failed) << result.failure_message;
  FluentRun run{dump_tokens(result.output.tokens), {}};
  for (const CallEvent& event : inner.events()) {
    if (const auto* diagnostic = std::get_if<CompilerDiagnostic>(&event)) {
      std::string text = diagnostic->message;
      for (const CompilerDiagnostic& child : diagnostic->children) text += " | " + child.message;
      run.diagnostics.push_back(text);
    }
  }
  return run;
}

TEST(FluentResources, WithoutASourceFileAPathIsTakenFromThePackagesSrc) {
  const std::filesystem::path package = testing::TempDir() + "orvek_package";
  std::filesystem::create_directories(package / "src");
  std::filesystem::create_directories(package / "locales");
  std::ofstream(package / "locales/en-US.ftl") << "r_hello = hello\n";

  const FluentRun found = run_fluent("../locales/en-US.ftl", package.string());
  EXPECT_TRUE(found.diagnostics.empty()) << found.diagnostics.front();
  EXPECT_NE(found.output.find("Borrowed (Str(\"r_hello\"))"), std::string::npos) << found.output;

  const FluentRun missing = run_fluent("../locales/missing.ftl", package.string());
  EXPECT_EQ(missing.diagnostics,
            std::vector<std::string>{
                "could not open Fluent resource | No such file or directory (os error 2); the "
                "path tried was " +
                (package / "src/../locales/missing.ftl").string()});

  // Neither a file nor a package: the working directory, named in full.
  const FluentRun nowhere = run_fluent("missing.ftl", std::nullopt);
  EXPECT_EQ(nowhere.diagnostics,
            std::vector<std::string>{
                "could not open Fluent resource | No such file or directory (os error 2); the "
                "path tried was " +
                (std::filesystem::current_path() / "missing.ftl").string()});

  // A host that knows the file names no path, as before.
  const FluentRun beside = run_fluent("missing.ftl", package.string(), true);
  EXPECT_EQ(beside.diagnostics,
            std::vector<std::string>{
                "could not open Fluent resource | No such file or directory (os error 2)"});
}

TEST(FluentResources, AFifoOrAnOversizedFileIsRefusedUnread) {
  const std::string fifo = testing::TempDir() + "orvek_resource_fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened as a plain reader, it would wait for a writer forever.
  EXPECT_EQ(run_fluent(fifo, std::nullopt).diagnostics,
            std::vector<std::string>{"could not read Fluent resource | a FIFO, not a regular file"});

  // Sparse: one byte over the limit costs no disk.
  const std::string large = testing::TempDir() + "orvek_resource_large.ftl";
  std::ofstream(large).put('a');
  std::filesystem::resize_file(large, (std::uintmax_t{256} << 20) + 1);
  EXPECT_EQ(run_fluent(large, std::nullopt).diagnostics,
            std::vector<std::string>{"could not read Fluent resource | the file is larger than "
                                     "256 MiB, the limit for a Fluent resource"});
  std::filesystem::remove(large);
}

// `tokens` with the identifier `DEEP`, in any group, replaced by `deep`.
TokenSeq replace_deep(const TokenSeq& tokens, const TokenNode& deep) {
  TokenSeq out;
  for (const TokenNode& token : tokens) {
    if (const DelimitedGroup* group = token.group()) {
      out.push_back(make_group(
          group->delimiter, std::make_shared<const TokenSeq>(replace_deep(group->tokens(), deep)),
          group->open_span, group->close_span));
    } else {
      out.push_back(token.ident() && token.ident()->text == "DEEP" ? deep : token);
    }
  }
  return out;
}

// `text` lexed, with its identifier `DEEP` made `depth` parenthesis groups around `core`.
TokenSeq with_deep_groups(SourceMap& map, std::string_view text, std::string_view core,
                          std::uint32_t depth) {
  const std::uint32_t file = map.add_file("deep.rs", std::string(text) + " " + std::string(core));
  LexResult lexed = lex_file(map, file);
  EXPECT_TRUE(lexed.ok());
  const SourceSpan span = lexed.tokens.back().span();
  TokenSeq nested{lexed.tokens.back()};
  lexed.tokens.pop_back();
  for (std::uint32_t i = 0; i < depth; ++i) {
    nested = TokenSeq{make_group(GroupDelimiter::Parenthesis, std::move(nested), span)};
  }
  return replace_deep(lexed.tokens, nested[0]);
}

// The first error a call reported: a diagnostic, a compile error in the output or the abort.
std::string first_error(const SourceMapCall& call, const GuardedResult& result) {
  for (const CallEvent& event : call.events()) {
    const CompilerDiagnostic* diagnostic = std::get_if<CompilerDiagnostic>(&event);
    if (diagnostic && diagnostic->level == DiagnosticLevel::Error) return diagnostic->message;
  }
  if (result.failed) return "abort: " + result.failure_message;
  const std::vector<CompileErrorInvocation> errors = find_compile_errors(result.output.tokens);
  return errors.empty() ? "no error" : errors[0].message;
}

// The wire carries groups nested almost as deep as it allows; the parsers stop at their bound.
TEST(MacroLibrary, EveryEntryRejectsInputNestedPastTheParsers) {
  struct Input {
    std::string_view macro;  // empty: every derive
    std::string_view text;
    std::string_view core;
    std::string_view error;
  };
  const Input inputs[] = {
      {"", "struct S { f: DEEP }", "u8", "nesting too deep"},
      {"orvek_queries", "query q(k: DEEP) { desc { \"x\" } }", "K", "nesting too deep"},
      {"newtype_index", "struct I { const C = DEEP }", "1", "nesting too deep"},
      {"symbols", "Keywords {} Symbols { a: DEEP }", "\"x\"", "expected string literal"},
      {"fluent_messages", "a => DEEP", "\"x\"", "expected string literal"},
  };
  const OrvekMacroDeclarationTable& table = loaded_table();
  for (std::size_t i = 0; i < table.count; ++i) {
    const OrvekMacroDeclaration& declaration = table.declarations[i];
    const bool derive = declaration.kind == ORVEK_MACRO_DERIVE;
    const Input* input = nullptr;
    for (const Input& candidate : inputs) {
      if (derive ? candidate.macro.empty() : candidate.macro == declaration.name)
        input = &candidate;
    }
    ASSERT_NE(input, nullptr) << declaration.name;
    SourceMap map;
    const TokenSeq tokens =
        with_deep_groups(map, input->text, input->core, ORVEK_WIRE_MAX_DEPTH - 8);
    SourceMapCall call(map, map.add_span(0, 0, 0));
    const GuardedResult result = call_abi_entry(declaration, call, tokens);
    EXPECT_EQ(first_error(call, result), input->error) << declaration.name;
  }
}

}  // namespace
}  // namespace orvek
