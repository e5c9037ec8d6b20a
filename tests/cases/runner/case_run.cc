#include "tests/cases/runner/case_run.h"

#include "platform/host/abi_call.h"
#include "platform/host/compile_errors.h"
#include "platform/host/source_map_call.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/source_map.h"
#include "src/lib/declaration_table.h"
#include "tests/cases/runner/invisible_notation.h"

namespace orvek::cases {
namespace {

constexpr std::size_t kWrapColumn = 100;

// Keeps each listed text on one line.
std::string one_line(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') {
      out += "\\n";
    } else {
      out += ch;
    }
  }
  return out;
}

// Holds the map by reference, so the map must outlive it.
class Positions {
 public:
  Positions(const SourceMap& map, SpanHandle call_site) : map_(map), call_site_(call_site) {}

  // The start handle alone decides; the span's end is not looked at.
  [[nodiscard]] bool at_call_site(SourceSpan span) const { return span.start == call_site_; }

  // `LINE:COL` of the span's start in the input, or `call-site`.
  [[nodiscard]] std::string of(SourceSpan span) const {
    // Tested before the map is asked, because the call site is itself a location in the map, at
    // offset 0 of the input, and would otherwise be listed as an ordinary position.
    if (at_call_site(span)) return "call-site";
    if (!map_.knows(span)) return "?";
    const SourceLocation location = map_.resolve(span);
    const LineColumn position = map_.line_column(location.file, location.lo);
    return std::to_string(position.line) + ":" + std::to_string(position.column);
  }

 private:
  const SourceMap& map_;
  SpanHandle call_site_;
};

void list_diagnostic(const Positions& positions, const CompilerDiagnostic& diagnostic,
                     std::size_t depth, std::string& out) {
  // Children are indented two spaces per level. A diagnostic with two spans reads `error: text @
  // 1:2, 3:4`.
  out += std::string(2 * depth, ' ') + std::string(diagnostic_level_name(diagnostic.level)) + ": " +
         one_line(diagnostic.message);
  for (std::size_t i = 0; i < diagnostic.spans.size(); ++i) {
    out += (i == 0 ? " @ " : ", ") + positions.of(diagnostic.spans[i]);
  }
  out += "\n";
  for (const CompilerDiagnostic& child : diagnostic.children) {
    list_diagnostic(positions, child, depth + 1, out);
  }
}

void list_spans(const Positions& positions, const TokenSeq& tokens, std::string& out) {
  for (const TokenNode& token : tokens) {
    if (const DelimitedGroup* group = token.group()) {
      // A group is listed by its opening delimiter alone. An invisible group has no delimiter to
      // show, but its contents are still walked below.
      if (group->delimiter != GroupDelimiter::Invisible &&
          !positions.at_call_site(group->open_span)) {
        out += std::string(1, open_char(group->delimiter)) + " @ " +
               positions.of(group->open_span) + "\n";
      }
      list_spans(positions, group->tokens(), out);
    } else if (!positions.at_call_site(token.span())) {
      out += one_line(print_token(token)) + " @ " + positions.of(token.span()) + "\n";
    }
  }
}

}  // namespace

std::optional<std::string> canonical_tokens(std::string_view text, std::string& error) {
  // The spans do not matter here, since the tokens are printed straight back to text.
  const LexResult lexed = lex_fragment(text, SourceSpan{});
  if (!lexed.ok()) {
    error = "the expected output does not lex: " + lexed.errors.front().message;
    return std::nullopt;
  }
  return print_tokens(lexed.tokens);
}

std::optional<CaseOutcome> run_case(const CaseFile& file, const std::string& path,
                                    std::string& error) {
  const OrvekMacroDeclaration* declaration =
      find_declaration(macro_declaration_table(), file.macro);
  if (declaration == nullptr) {
    error = "no macro `" + file.macro + "` in the declaration table";
    return std::nullopt;
  }
  SourceMap map;
  const std::uint32_t input_file = map.add_file(path, file.find("input")->body);
  const LexResult lexed = lex_file(map, input_file);
  if (!lexed.ok()) {
    error = "the input does not lex: " + lexed.errors.front().message;
    return std::nullopt;
  }
  const SpanHandle call_site = map.add_location(input_file, 0, 0);
  SourceMapCall call(map, SourceSpan{call_site, call_site});
  GuardedResult result = call_abi_entry(*declaration, call, with_invisible_groups(lexed.tokens));

  const Positions positions(map, call_site);
  CaseOutcome outcome;
  for (const CallEvent& event : call.events()) {
    if (const CompilerDiagnostic* diagnostic = std::get_if<CompilerDiagnostic>(&event)) {
      list_diagnostic(positions, *diagnostic, 0, outcome.diagnostics);
    } else {
      outcome.stderr_text += std::get<StderrText>(event).text;
    }
  }
  const TokenSeq output = from_compiler_stream(std::move(result.output));
  for (const CompileErrorInvocation& invocation : find_compile_errors(output)) {
    outcome.diagnostics +=
        "error: " + one_line(invocation.message) + " @ " + positions.of(invocation.start) + "\n";
  }
  if (result.failed) outcome.diagnostics += "abort: " + one_line(result.failure_message) + "\n";
  outcome.output = print_tokens(output, kWrapColumn);
  if (!outcome.output.empty()) outcome.output += '\n';
  list_spans(positions, output, outcome.spans);
  return outcome;
}

}  // namespace orvek::cases
