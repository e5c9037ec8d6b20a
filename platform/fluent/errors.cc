// The parse error kinds: their names and description texts.
#include <array>
#include <cassert>

#include "platform/fluent/fluent.h"

namespace orvek {
namespace {

// Turns an error kind into fixed English text through one table that the kind's numeric value
// indexes. Both public functions fetch their row through `spelling`: one returns the row's name
// unchanged, the other builds a new string with the argument in the placeholder's position. The
// code keeps no state, and a returned name views a string literal, so it stays valid for the whole
// run.
struct ErrorKindSpelling {
  std::string_view name;
  std::string_view text;  // "{0}" stands for the error's argument
};

constexpr std::array<ErrorKindSpelling, 22> kErrorKinds{{
    {"expected token", "Expected a token starting with \"{0}\""},
    {"expected character range", "Expected one of \"{0}\""},
    {"expected message field", "Expected a message field for \"{0}\""},
    {"expected term field", "Expected a term field for \"{0}\""},
    {"forbidden callee", "Callee is not allowed here"},
    {"missing default variant", "The select expression must have a default variant"},
    {"missing value", "Expected a value"},
    {"multiple default variants", "A select expression can only have one default variant"},
    {"message reference as selector", "Message references can't be used as a selector"},
    {"term reference as selector", "Term references can't be used as a selector"},
    {"message attribute as selector", "Message attributes can't be used as a selector"},
    {"term attribute as selector", "Term attributes can't be used as a selector"},
    {"unterminated string literal", "Unterminated string literal"},
    {"positional argument follows named", "Positional arguments must come before named arguments"},
    {"duplicated named argument", "The \"{0}\" argument appears twice"},
    {"unrecognised escape sequence", "Unknown escape sequence"},
    {"invalid unicode escape sequence", "Invalid unicode escape sequence, \"{0}\""},
    {"unbalanced closing brace", "Unbalanced closing brace"},
    {"expected inline expression", "Expected an inline expression"},
    {"expected simple expression as selector", "Expected a simple expression as selector"},
    {"expected literal", "Expected a string or number literal"},
    {"nesting too deep", "Placeables and calls nest more than {0} levels deep"},
}};
static_assert(kErrorKinds.size() ==
              static_cast<std::size_t>(ResourceErrorKind::NestingTooDeep) + 1);

const ErrorKindSpelling& spelling(ResourceErrorKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  assert(index < kErrorKinds.size());
  return kErrorKinds[index];
}

}  // namespace

std::string_view resource_error_kind_name(ResourceErrorKind kind) {
  return spelling(kind).name;
}

std::string resource_error_text(ResourceErrorKind kind, std::string_view argument) {
  const std::string_view text = spelling(kind).text;
  const std::size_t placeholder = text.find("{0}");
  // A text without a placeholder is complete as it stands, and the argument is ignored.
  if (placeholder == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, placeholder));
  out.append(argument);
  // Skips the three characters of "{0}". For "duplicated named argument" the placeholder is at 5,
  // so the rest starts at 8.
  out.append(text.substr(placeholder + 3));
  return out;
}

}  // namespace orvek
