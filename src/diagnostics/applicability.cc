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

void applicability_tokens(const MacroCall& call, SuggestionApplicability applicability,
                          TokenSeq& out) {
  static const Template kApplicability{"orvek_errors::Applicability::#variant"};
  const std::string_view variant =
      kApplicabilities[static_cast<std::size_t>(applicability)].variant;
  kApplicability.expand_into(out, call.call_site(), {{"variant", call.new_ident(variant)}});
}

}  // namespace orvek
