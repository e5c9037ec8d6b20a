#include "src/diagnostics/attribute_kind.h"

#include <utility>

#include "src/diagnostics/error.h"

namespace orvek {
namespace {

constexpr std::array<std::pair<AttributeKind, SuggestionForm>, 8> kSuggestionForms{{
    {AttributeKind::Suggestion, {false, SuggestionSuffix::Plain}},
    {AttributeKind::SuggestionShort, {false, SuggestionSuffix::Short}},
    {AttributeKind::SuggestionHidden, {false, SuggestionSuffix::Hidden}},
    {AttributeKind::SuggestionVerbose, {false, SuggestionSuffix::Verbose}},
    {AttributeKind::MultipartSuggestion, {true, SuggestionSuffix::Plain}},
    {AttributeKind::MultipartSuggestionShort, {true, SuggestionSuffix::Short}},
    {AttributeKind::MultipartSuggestionHidden, {true, SuggestionSuffix::Hidden}},
    {AttributeKind::MultipartSuggestionVerbose, {true, SuggestionSuffix::Verbose}},
}};

}  // namespace

AttributeKind attribute_kind(std::string_view name) {
  for (const AttributeSpelling& spelling : kAttributeSpellings) {
    if (spelling.text == name) return spelling.kind;
  }
  return AttributeKind::Other;
}

AttributeKind attribute_kind(const AttributeNode& attribute) {
  return attribute_kind(attribute_name(attribute));
}

std::string_view message_method_name(std::string_view attribute_name) {
  const AttributeKind kind = attribute_kind(attribute_name);
  return kind == AttributeKind::Other ? attribute_name : message_method_name(kind);
}

std::optional<SuggestionForm> suggestion_form(AttributeKind kind) {
  for (const auto& [form_kind, form] : kSuggestionForms) {
    if (form_kind == kind) return form;
  }
  return std::nullopt;
}

}  // namespace orvek
