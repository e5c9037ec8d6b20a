// The steps of `fluent_messages`, shared by its files.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fluent/fluent.h"
#include "platform/host/host.h"
#include "platform/syntax/syntax.h"
#include "platform/tokens/line_index.h"

namespace orvek::detail {

// One `name => "path"` entry of the input.
struct Resource {
  IdentToken name;
  StrLiteralNode path;

  [[nodiscard]] static Result<Resource> parse(TokenReader& reader);
};

// The whole input: entries separated by `,`, a trailing one allowed.
struct ResourceList {
  SeparatedList<Resource> resources;

  [[nodiscard]] static Result<ResourceList> parse(TokenReader& reader);
};

// State of one call, shared by all its resources.
struct FluentCallState {
  MessageBundle bundle = new_message_bundle({LocaleId{"en", "US"}});
  // Every message name in definition order, with the path literal of its resource. The names
  // view into resource texts, which the bundle keeps.
  std::vector<std::pair<std::string_view, SourceSpan>> definitions;
  // Name -> the path literal of the first resource that defines it. Built from `definitions`
  // only when a resource overrides something, which few calls do.
  std::unordered_map<std::string_view, SourceSpan> first_definitions;
  std::size_t indexed_definitions = 0;

  // Where `name` was first defined, if it was.
  [[nodiscard]] const SourceSpan* first_definition(std::string_view name);
  TokenSeq includes;
  TokenSeq modules;
};

// What the constants step gets for one parsed resource.
struct ParsedFluentResource {
  const IdentToken& name;
  SourceSpan literal_span;
  const std::string& relative_path;
  const MessageResource& resource;
};

// The file to open for a resource.
struct ResourcePath {
  std::string path;
  // Set when the host knew no source file for the resource's name, so that `path` was found
  // by the fallback and is worth naming when it cannot be opened.
  bool guessed = false;
};

// `relative_path` itself when absolute, else beside the source file that holds `ident_span`.
// When the host knows no such file, the invocation is taken to stand in the package's
// `src/lib.rs`; without a package directory either, the working directory's path is made.
[[nodiscard]] ResourcePath resolve_resource_path(const MacroCall& call, SourceSpan ident_span,
                                                 const std::string& relative_path);

// A resource file's contents, or why they could not be had.
struct ResourceFile {
  enum class Failure : std::uint8_t { None, Open, Read };
  Failure failure = Failure::None;
  std::string text;   // the contents, valid UTF-8, when read
  std::string error;  // the failure's display text
};
// Reads a regular file of at most `kMaxResourceFileSize` bytes; anything else is a read
// failure, found without blocking on a FIFO or reading a device.
[[nodiscard]] ResourceFile read_resource_file(const std::string& path);
inline constexpr std::uint64_t kMaxResourceFileSize = std::uint64_t{256} << 20;

// Writes the excerpt of one parse error to the call's standard error stream, followed by an
// empty line. `lines` indexes `source`, once for all the errors of a resource.
void print_parse_error_excerpt(MacroCall& call, const ResourceParseError& error,
                               std::string_view source, const LineIndex& lines,
                               const std::string& origin);

// Checks the names of one resource's messages and attributes, adds its constants module and
// include entry to `state`, and reports the ids it defines again.
void emit_resource_module(MacroCall& call, const ParsedFluentResource& resource,
                          FluentCallState& state);

// The `fluent_generated` module around the include list and the module list.
[[nodiscard]] TokenSeq assemble_fluent_output(MacroCall& call, FluentCallState&& state);

}  // namespace orvek::detail
