// The vocabulary of the diagnostic derives: every attribute name and nested key they read, its
// spelling, the diagnostic method a message attribute calls, and the form of each suggestion
// attribute. The derives compare kinds, never texts, and the declaration table registers the
// spellings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/syntax/syntax.h"

namespace orvek {

enum class AttributeKind : std::uint8_t {
  // struct, variant and field attributes
  Diag,
  Label,
  Note,
  Help,
  Warning,
  Suggestion,
  SuggestionShort,
  SuggestionHidden,
  SuggestionVerbose,
  MultipartSuggestion,
  MultipartSuggestionShort,
  MultipartSuggestionHidden,
  MultipartSuggestionVerbose,
  SkipArg,
  PrimarySpan,
  Subdiagnostic,
  SuggestionPart,
  Applicability,
  // the key of a nested `code = "..."`
  Code,
  // retired struct attributes, known only to name their replacement
  Error,
  Lint,
  WarnUnderscore,
  // any other name; it has no spelling
  Other,
};

struct AttributeSpelling {
  AttributeKind kind;
  const char* text;  // a string literal, so also a C string
};

// In the order of the kinds, `Other` excepted.
inline constexpr std::array<AttributeSpelling, static_cast<std::size_t>(AttributeKind::Other)>
    kAttributeSpellings{{
        {AttributeKind::Diag, "diag"},
        {AttributeKind::Label, "label"},
        {AttributeKind::Note, "note"},
        {AttributeKind::Help, "help"},
        {AttributeKind::Warning, "warning"},
        {AttributeKind::Suggestion, "suggestion"},
        {AttributeKind::SuggestionShort, "suggestion_short"},
        {AttributeKind::SuggestionHidden, "suggestion_hidden"},
        {AttributeKind::SuggestionVerbose, "suggestion_verbose"},
        {AttributeKind::MultipartSuggestion, "multipart_suggestion"},
        {AttributeKind::MultipartSuggestionShort, "multipart_suggestion_short"},
        {AttributeKind::MultipartSuggestionHidden, "multipart_suggestion_hidden"},
        {AttributeKind::MultipartSuggestionVerbose, "multipart_suggestion_verbose"},
        {AttributeKind::SkipArg, "skip_arg"},
        {AttributeKind::PrimarySpan, "primary_span"},
        {AttributeKind::Subdiagnostic, "subdiagnostic"},
        {AttributeKind::SuggestionPart, "suggestion_part"},
        {AttributeKind::Applicability, "applicability"},
        {AttributeKind::Code, "code"},
        {AttributeKind::Error, "error"},
        {AttributeKind::Lint, "lint"},
        {AttributeKind::WarnUnderscore, "warn_"},
    }};
static_assert(
    [] {
      for (std::size_t index = 0; index < kAttributeSpellings.size(); ++index) {
        if (kAttributeSpellings[index].kind != static_cast<AttributeKind>(index)) return false;
      }
      return true;
    }(),
    "the spellings follow the order of the kinds");

// The name as written in an attribute; empty for `Other`.
[[nodiscard]] constexpr std::string_view spelling(AttributeKind kind) {
  if (kind == AttributeKind::Other) return {};
  return kAttributeSpellings[static_cast<std::size_t>(kind)].text;
}

// The kind spelled `name` (exact, case-sensitive), or `Other`.
[[nodiscard]] AttributeKind attribute_kind(std::string_view name);
// The kind of the last segment of the attribute's path.
[[nodiscard]] AttributeKind attribute_kind(const AttributeNode& attribute);

// The diagnostic method that a message attribute calls, and the `_subdiag` constant it names:
// `warn` for `warning`, else the attribute's own name.
[[nodiscard]] constexpr std::string_view message_method_name(AttributeKind kind) {
  return kind == AttributeKind::Warning ? "warn" : spelling(kind);
}
// The same for a name of any kind: a name outside the vocabulary is its own method.
[[nodiscard]] std::string_view message_method_name(std::string_view attribute_name);

// The spellings of `kinds`, in that order: the inert attributes a derive registers.
template <AttributeKind... kinds>
inline constexpr std::array<const char*, sizeof...(kinds)> kSpellingsOf{
    kAttributeSpellings[static_cast<std::size_t>(kinds)].text...};

// The display style of a suggestion, from the suffix of its attribute's name.
enum class SuggestionSuffix : std::uint8_t {
  Plain,    // ""         orvek_errors::SuggestionStyle::ShowCode
  Short,    // "_short"   orvek_errors::SuggestionStyle::HideCodeInline
  Hidden,   // "_hidden"  orvek_errors::SuggestionStyle::HideCodeAlways
  Verbose,  // "_verbose" orvek_errors::SuggestionStyle::ShowAlways
};

// What a suggestion attribute's name declares: `suggestion_hidden` is a single suggestion with
// the suffix `Hidden`, `multipart_suggestion` a multipart one with `Plain`.
struct SuggestionForm {
  bool multipart = false;
  SuggestionSuffix suffix = SuggestionSuffix::Plain;
};
// Nothing for a kind that is no suggestion form (`suggestion_part` included).
[[nodiscard]] std::optional<SuggestionForm> suggestion_form(AttributeKind kind);

}  // namespace orvek
