// orvek-expand: expands the uses of the library's macros in a Rust source file, as a compiler
// that loads liborvek_macros.so would, and prints the expanded source.
//
//   orvek-expand [--lib PATH] FILE.rs
//
// The library is PATH, else the one that $ORVEK_MACROS_LIB names, else the one built with this
// program (ORVEK_MACROS_BUILD_PATH). Output on stdout, diagnostics on stderr; the exit status is
// 0, 1 when any error was reported or a macro failed, 2 for unusable arguments, an unreadable
// file or a library that cannot be loaded.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "orvek_crate.h"
#include "platform/host/macro_library.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/source_map.h"
#include "tools/orvek-expand/diagnostic_printer.h"
#include "tools/orvek-expand/expander.h"

namespace {

constexpr int kUsageError = 2;

struct Arguments {
  std::string file;
  std::string library;
};

int usage_error(const std::string& problem) {
  std::fprintf(stderr,
               "orvek-expand: %s\n"
               "usage: orvek-expand [--lib PATH] FILE.rs\n"
               "The macro library is PATH, else $ORVEK_MACROS_LIB, else %s.\n",
               problem.c_str(), ORVEK_MACROS_BUILD_PATH);
  return kUsageError;
}

std::optional<Arguments> parse_arguments(int argc, char** argv, std::string& problem) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--lib") {
      if (++i == argc) {
        problem = "--lib needs a path";
        return std::nullopt;
      }
      arguments.library = argv[i];
    } else if (argument.starts_with("-") && argument != "-") {
      problem = "unknown option " + std::string(argument);
      return std::nullopt;
    } else if (arguments.file.empty()) {
      arguments.file = argument;
    } else {
      problem = "more than one file given";
      return std::nullopt;
    }
  }
  if (arguments.file.empty()) {
    problem = "no file given";
    return std::nullopt;
  }
  if (arguments.library.empty()) {
    const char* from_environment = std::getenv("ORVEK_MACROS_LIB");
    arguments.library = from_environment != nullptr && *from_environment != '\0'
                            ? from_environment
                            : ORVEK_MACROS_BUILD_PATH;
  }
  return arguments;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvek;
  std::string problem;
  const std::optional<Arguments> arguments = parse_arguments(argc, argv, problem);
  if (!arguments) return usage_error(problem);

  std::optional<std::string> text = read_file(arguments->file);
  if (!text) {
    std::fprintf(stderr, "orvek-expand: cannot read %s: %s\n", arguments->file.c_str(),
                 std::strerror(errno));
    return kUsageError;
  }
  std::string load_error;
  const MacroLibrary library(arguments->library, ORVEK_DECLS_SYMBOL_NAME, load_error);
  if (!library.usable()) {
    std::fprintf(stderr, "orvek-expand: cannot load the macro library: %s\n", load_error.c_str());
    return kUsageError;
  }

  SourceMap map;
  const std::uint32_t file = map.add_file(arguments->file, std::move(*text));
  expand::DiagnosticPrinter printer(map, stderr);
  const LexResult lexed = lex_file(map, file);
  for (const LexError& error : lexed.errors) {
    printer.print(new_spanned_diagnostic(DiagnosticLevel::Error, error.message, error.span));
  }
  if (!lexed.ok()) return 1;

  expand::Expander expander(map, library.table(), printer);
  const std::string output = expand::print_items(expander.expand(lexed.tokens));
  std::fwrite(output.data(), 1, output.size(), stdout);
  return printer.error_count() > 0 ? 1 : 0;
}
