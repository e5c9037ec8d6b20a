#include "src/lib/declaration_table.h"

#include <cstdint>
#include <iterator>
#include <span>

#include "platform/host/abi_call.h"
#include "src/diagnostics/attribute_kind.h"
#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/fluent/fluent_messages.h"
#include "src/diagnostics/subdiagnostic.h"
#include "src/hash_stable/hash_stable.h"
#include "src/lib/entries.h"
#include "src/lift/lift.h"
#include "src/newtype/newtype.h"
#include "src/query/query.h"
#include "src/serialize/serialize.h"
#include "src/symbols/symbols.h"
#include "src/type_foldable/type_foldable.h"
#include "src/type_visitable/type_visitable.h"

namespace orvek {
namespace {

constexpr const char* kStableHasher[] = {"stable_hasher"};
constexpr const char* kTypeFoldable[] = {"type_foldable"};
constexpr const char* kTypeVisitable[] = {"type_visitable"};
constexpr const char* kLift[] = {"lift"};
constexpr auto kDiagnostic = [] {
  using enum AttributeKind;
  return kSpellingsOf<Diag, Help, Note, Warning, SkipArg, PrimarySpan, Label, Subdiagnostic,
                      Suggestion, SuggestionShort, SuggestionHidden, SuggestionVerbose>;
}();
constexpr auto kSubdiagnostic = [] {
  using enum AttributeKind;
  return kSpellingsOf<Label, Help, Note, Warning, Suggestion, SuggestionShort, SuggestionHidden,
                      SuggestionVerbose, MultipartSuggestion, MultipartSuggestionShort,
                      MultipartSuggestionHidden, MultipartSuggestionVerbose, SkipArg, PrimarySpan,
                      SuggestionPart, Applicability>;
}();

template <FunctionLikeExpander expander>
constexpr OrvekMacroDeclaration function_like(const char* name) {
  return {ORVEK_MACRO_FUNCTION_LIKE, 0, name, nullptr,
          abi_entry_point<function_like_entry<expander>>};
}

// Without attributes, the table holds a null list.
template <DeriveGenerator generator>
constexpr OrvekMacroDeclaration derive(const char* name,
                                       std::span<const char* const> attributes = {}) {
  return {ORVEK_MACRO_DERIVE, static_cast<std::uint32_t>(attributes.size()), name,
          attributes.data(), abi_entry_point<derive_entry<generator>>};
}

constexpr OrvekMacroDeclaration kDeclarations[] = {
    function_like<generate_query_macros>("orvek_queries"),
    function_like<expand_symbols>("symbols"),
    function_like<expand_newtype_index>("newtype_index"),
    function_like<expand_fluent_messages>("fluent_messages"),
    derive<generate_hash_stable_impl>("HashStable", kStableHasher),
    derive<generate_hash_stable_generic_impl>("HashStable_Generic", kStableHasher),
    derive<generate_decodable_impl>("Decodable"),
    derive<generate_encodable_impl>("Encodable"),
    derive<generate_ty_decodable_impl>("TyDecodable"),
    derive<generate_ty_encodable_impl>("TyEncodable"),
    derive<generate_metadata_decodable_impl>("MetadataDecodable"),
    derive<generate_metadata_encodable_impl>("MetadataEncodable"),
    derive<generate_type_foldable_impl>("TypeFoldable", kTypeFoldable),
    derive<generate_type_visitable_impl>("TypeVisitable", kTypeVisitable),
    derive<generate_lift_impl>("Lift", kLift),
    derive<generate_session_diagnostic_impl>("SessionDiagnostic", kDiagnostic),
    derive<generate_lint_diagnostic_impl>("LintDiagnostic", kDiagnostic),
    derive<generate_session_subdiagnostic_impl>("SessionSubdiagnostic", kSubdiagnostic),
};
// 4 function-like macros and 14 derives; adding or removing a row stops the build until this
// number is changed too.
static_assert(std::size(kDeclarations) == 18);

}  // namespace
}  // namespace orvek

// C linkage keeps the symbol name unmangled, and default visibility exports it even in a build
// that hides symbols by default.
extern "C" [[gnu::visibility("default")]] const OrvekMacroDeclarationTable ORVEK_DECLS_SYMBOL = {
    ORVEK_ABI_VERSION, ORVEK_WIRE_VERSION, std::size(orvek::kDeclarations), orvek::kDeclarations};
