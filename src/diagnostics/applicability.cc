// The applicability texts of suggestion attributes and the expressions they stand for.
#include <array>

#include "platform/quote/quote.h"
#include "src/diagnostics/utils.h"

namespace orvek {
namespace {

// One row per applicability, linking the attribute text that is parsed to the variant name that is
// generated.
struct ApplicabilitySpelling {
  SuggestionApplicability value;
  std::string_view text;     // as written in an attribute
  std::string_view variant;  // of `orvek_errors::Applicability`
};

// The rows must stay in the order of the enumerators' numeric values, because
// `applicability_tokens` uses the value as an index. `parse_applicability` searches by text and
// does not depend on the order.
constexpr std::array<ApplicabilitySpelling, 4> kApplicabilities{{
    {SuggestionApplicability::MachineApplicable, "machine-applicable", "MachineApplicable"},
    {SuggestionApplicability::MaybeIncorrect, "maybe-incorrect", "MaybeIncorrect"},
    {SuggestionApplicability::HasPlaceholders, "has-placeholders", "HasPlaceholders"},
    {SuggestionApplicability::Unspecified, "unspecified", "Unspecified"},
}};

}  // namespace

// The match is exact, including case and hyphens: "maybe-incorrect" is found, while
// "MaybeIncorrect" gives nothing.
std::optional<SuggestionApplicability> parse_applicability(std::string_view text) {
  for (const ApplicabilitySpelling& spelling : kApplicabilities) {
    if (spelling.text == text) return spelling.value;
  }
  return std::nullopt;
}

// Appends a path such as `orvek_errors::Applicability::MaybeIncorrect` to `out`, keeping what is
// already there. Every token takes the call site span.
void applicability_tokens(const MacroCall& call, SuggestionApplicability applicability,
                          TokenSeq& out) {
  const SourceSpan call_site = call.call_site();
  append_ident_token(out, "orvek_errors", call_site);
  append_punct_token(out, "::", call_site);
  append_ident_token(out, "Applicability", call_site);
  append_punct_token(out, "::", call_site);
  append_ident_token(out, kApplicabilities[static_cast<std::size_t>(applicability)].variant,
                     call_site);
}

}  // namespace orvek
