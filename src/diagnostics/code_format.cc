// Field bindings and the `format!` call that a suggestion's code string becomes.
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/quote/quote.h"
#include "platform/tokens/unicode.h"
#include "src/diagnostics/utils.h"

namespace orvek {

const TokenSeq* FieldBindings::find(std::string_view name) const {
  const auto found = map_.find(name);
  return found == map_.end() ? nullptr : &found->second;
}

FieldBindings collect_field_bindings(const MacroCall& call, const DeriveShape& shape) {
  static const Template kFieldRef{"& self . #field"};
  FieldBindings bindings;
  const DeriveTargetItem& item = derive_shape_input(shape);
  if (item.kind != ItemKind::Struct) return bindings;
  for (const FieldNode& field : item.fields.fields) {
    if (!field.name) continue;
    bindings.insert(field.name->text.str(),
                    kFieldRef.expand(call.call_site(), {{"field", *field.name}}));
  }
  return bindings;
}

namespace {

// Reads the argument that starts at `pos`, just after its `{`, and moves `pos` past it: the name
// is the text up to the first `}` or `:`; after a `:` the format spec is skipped up to its `}`.
// Nothing when the text ends before the argument's closing `}`.
std::optional<std::string_view> scan_format_argument(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  const std::size_t end = text.find_first_of("}:", start);
  if (end == std::string_view::npos) {
    pos = text.size();
    return std::nullopt;
  }
  std::size_t close = end;
  if (text[end] == ':') {
    close = text.find('}', end + 1);
    if (close == std::string_view::npos) {
      pos = text.size();
      return std::nullopt;
    }
  }
  pos = close + 1;
  return text.substr(start, end - start);
}

// Whether `name` can name a `format!` argument: an identifier that is no reserved word.
bool is_argument_name(std::string_view name) {
  return name != "_" && !is_reserved_word(name) && is_identifier_text(name);
}

// `name = value`, the value being the field's tokens, or "{#field}" after an error at `span` for
// a name that is no field.
TokenSeq format_argument_tokens(MacroCall& call, const FieldBindingLookup& lookup, SourceSpan span,
                                const std::string& name) {
  const SourceSpan call_site = call.call_site();
  TokenSeq argument;
  append_ident_token(argument, name, call_site);
  append_punct_token(argument, "=", call_site);
  if (const TokenSeq* value = lookup.lookup_field_binding(name)) {
    interpolate_token_stream(argument, *value);
  } else {
    call.emit_diagnostic(error_at(span, "`" + name + "` doesn't refer to a field on this type"));
    interpolate_string_literal(argument, "{#field}", call_site);
  }
  return argument;
}

}  // namespace

TokenSeq expand_code_format(MacroCall& call, const FieldBindingLookup& lookup,
                            std::string_view text, SourceSpan span) {
  std::set<std::string> names;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] != '{') {
      ++pos;
    } else if (pos + 1 < text.size() && text[pos + 1] == '{') {
      pos += 2;
    } else {
      ++pos;
      const std::optional<std::string_view> name = scan_format_argument(text, pos);
      if (name && is_argument_name(*name)) names.emplace(*name);
    }
  }

  const SourceSpan call_site = call.call_site();
  TokenSeq inner;
  interpolate_string_literal(inner, text, call_site);
  for (const std::string& name : names) {
    append_punct_token(inner, ",", call_site);
    interpolate_token_stream(inner, format_argument_tokens(call, lookup, span, name));
  }
  TokenSeq out;
  append_ident_token(out, "format", call_site);
  append_punct_token(out, "!", call_site);
  append_group_token(out, GroupDelimiter::Parenthesis, std::move(inner), call_site);
  return out;
}

}  // namespace orvek
