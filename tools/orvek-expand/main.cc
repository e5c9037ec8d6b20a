// orvek-expand: expands the uses of the library's macros in a Rust source file, as a compiler
// that loads liborvek_macros.so would, and prints the expanded source.
//
//   orvek-expand [--lib PATH] [--token-text] FILE.rs
//
// The library is PATH, else the one that $ORVEK_MACROS_LIB names, else the one built with this
// program (ORVEK_MACROS_BUILD_PATH). Output on stdout, formatted by rustfmt when it is on PATH
// (with --token-text, or without rustfmt, one top-level item a line of token text);
// diagnostics on stderr. The exit status is 0, 1 when any error was reported, a macro failed or
// memory ran out, 2 for unusable arguments, an unreadable file or a library that cannot be
// loaded.
//
// The file is read whole, then lexed, expanded and printed one top-level item at a time, so
// that only the item at hand has its tokens in memory.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "orvek_crate.h"
#include "platform/host/macro_library.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/source_map.h"
#include "tools/orvek-expand/diagnostic_printer.h"
#include "tools/orvek-expand/expander.h"
#include "tools/orvek-expand/rustfmt.h"
#include "tools/orvek-expand/source_file.h"
#include "tools/orvek-expand/token_sink.h"

namespace {

constexpr int kUsageError = 2;

struct Arguments {
  std::string file;
  std::string library;
  bool token_text = false;
  bool help = false;
};

void print_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: orvek-expand [--lib PATH] [--token-text] FILE.rs\n"
               "Expands the uses of the library's macros in FILE.rs and prints the expanded "
               "source,\nformatted by rustfmt when it is on PATH.\n"
               "  --lib PATH     the macro library (else $ORVEK_MACROS_LIB, else %s)\n"
               "  --token-text   print each top-level item as one line of token text\n"
               "  -h, --help     print this help\n",
               ORVEK_MACROS_BUILD_PATH);
}

int usage_error(const std::string& problem) {
  std::fprintf(stderr, "orvek-expand: %s\n", problem.c_str());
  print_usage(stderr);
  return kUsageError;
}

std::optional<Arguments> parse_arguments(int argc, char** argv, std::string& problem) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      arguments.help = true;
      return arguments;
    }
    if (argument == "--lib") {
      if (++i == argc) {
        problem = "--lib needs a path";
        return std::nullopt;
      }
      arguments.library = argv[i];
    } else if (argument == "--token-text") {
      arguments.token_text = true;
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

int expand_file(const Arguments& arguments) {
  using namespace orvek;
  std::string problem;
  std::optional<std::string> text = expand::read_source_file(arguments.file, problem);
  if (!text) {
    std::fprintf(stderr, "orvek-expand: cannot read %s: %s\n", arguments.file.c_str(),
                 problem.c_str());
    return kUsageError;
  }
  std::string load_error;
  const MacroLibrary library(arguments.library, ORVEK_DECLS_SYMBOL_NAME, load_error);
  if (!library.usable()) {
    std::fprintf(stderr, "orvek-expand: cannot load the macro library: %s\n", load_error.c_str());
    return kUsageError;
  }

  SourceMap map;
  const bool lexes = lexes_cleanly(*text);
  const std::uint32_t file = map.add_file(arguments.file, std::move(*text));
  expand::DiagnosticPrinter printer(map, stderr);
  if (!lexes) {
    // Lexed again, whole, for the errors at their places; nothing is expanded.
    for (const LexError& error : lex_file(map, file).errors) {
      printer.print(new_spanned_diagnostic(DiagnosticLevel::Error, error.message, error.span));
    }
    return 1;
  }

  // The token text goes to standard output, or to a file that rustfmt then formats.
  const expand::OwnedFile unformatted(arguments.token_text ? nullptr : std::tmpfile());
  std::FILE* const out = unformatted ? unformatted.get() : stdout;
  expand::ItemSplitter printed([out](TokenSeq&& item) {
    print_tokens_to(item, out);
    std::fputc('\n', out);
  });
  expand::Expander expander(map, library.table(), printer);
  expand::ItemSplitter expanded(
      [&](TokenSeq&& item) { expander.expand(std::move(item), printed); });
  (void)lex_file_streaming(map, file, [&](TokenSeq&& trees) {
    for (TokenNode& tree : trees) expanded.push(std::move(tree));
  });
  expanded.finish();
  printed.finish();
  if (unformatted &&
      expand::write_formatted(unformatted.get(), stdout) == expand::Formatting::Rejected) {
    std::fprintf(stderr,
                 "orvek-expand: rustfmt could not format the expansion; it is printed as token "
                 "text\n");
  }
  return printer.error_count() > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  const std::optional<Arguments> arguments = parse_arguments(argc, argv, problem);
  if (!arguments) return usage_error(problem);
  if (arguments->help) {
    print_usage(stdout);
    return 0;
  }
  try {
    return expand_file(*arguments);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("orvek-expand: out of memory\n", stderr);
    return 1;
  }
}
