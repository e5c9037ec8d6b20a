// `fluent_messages`: the input grammar and the loading of each resource.
#include "src/diagnostics/fluent/fluent_messages.h"

#include <utility>

#include "src/diagnostics/fluent/internal.h"

namespace orvek {
namespace detail {

Result<Resource> Resource::parse(TokenReader& reader) {
  ORVEK_TRY(IdentToken name, reader.parse_ident());
  ORVEK_RETURN_IF_ERROR(reader.expect_punct("=>"));
  ORVEK_TRY(StrLiteralNode path, parse_str_literal(reader));
  return Resource{std::move(name), std::move(path)};
}

// Stops before a brace group and after an entry without a `,`; the whole-input parse rejects
// whatever is left.
Result<ResourceList> ResourceList::parse(TokenReader& reader) {
  ResourceList list;
  const std::uint32_t start = reader.position();
  while (!reader.is_empty() && !reader.peek_group(GroupDelimiter::Brace)) {
    ORVEK_TRY(Resource resource, Resource::parse(reader));
    list.resources.items.push_back(std::move(resource));
    if (!reader.peek_punct(",")) break;
    list.resources.separators.push_back(reader.span());
    (void)reader.next();
  }
  list.resources.tokens = reader.slice_from(start);
  return list;
}

namespace {

// Opens, reads and parses one resource; reports and skips it when any step fails.
void load_resource(MacroCall& call, const Resource& resource, FluentCallState& state) {
  const SourceSpan literal_span = resource.path.token.span;
  const std::string relative_path = string_literal_value(resource.path);
  const ResourcePath path = resolve_resource_path(call, resource.name.span, relative_path);
  ResourceFile file = read_resource_file(path.path);
  if (file.failure != ResourceFile::Failure::None) {
    const bool open = file.failure == ResourceFile::Failure::Open;
    CompilerDiagnostic diagnostic = new_spanned_diagnostic(
        DiagnosticLevel::Error,
        open ? "could not open Fluent resource" : "could not read Fluent resource", literal_span);
    if (path.guessed) file.error += "; the path tried was " + path.path;
    diagnostic_add_note(diagnostic, std::move(file.error));
    call.emit_diagnostic(diagnostic);
    return;
  }
  const ResourceParseResult parsed = parse_message_resource(std::move(file.text));
  if (!parsed.errors.empty()) {
    CompilerDiagnostic diagnostic = new_spanned_diagnostic(
        DiagnosticLevel::Error, "could not parse Fluent resource", literal_span);
    diagnostic_add_help(diagnostic, "see additional errors emitted");
    call.emit_diagnostic(diagnostic);
    const std::string_view source = resource_source_text(parsed.resource);
    const LineIndex lines(source);
    for (const ResourceParseError& error : parsed.errors) {
      print_parse_error_excerpt(call, error, source, lines, relative_path);
    }
    return;
  }
  emit_resource_module(call, {resource.name, literal_span, relative_path, parsed.resource}, state);
}

}  // namespace
}  // namespace detail

TokenSeq expand_fluent_messages(MacroCall& call, TokenSeq input) {
  Result<detail::ResourceList> list =
      parse_whole_input<detail::ResourceList>(input, call.call_site(), detail::ResourceList::parse);
  if (!list) return syntax_error_to_tokens(list.error());
  detail::FluentCallState state;
  for (const detail::Resource& resource : list->resources.items) {
    detail::load_resource(call, resource, state);
  }
  return detail::assemble_fluent_output(call, std::move(state));
}

}  // namespace orvek
