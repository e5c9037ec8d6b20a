#include "src/lib/declaration_table.h"

#include <cstdint>
#include <iterator>

#include "platform/host/abi_call.h"
#include "src/lib/entries.h"

namespace orvek {
namespace {

using namespace detail;

constexpr const char* kStableHasher[] = {"stable_hasher"};
constexpr const char* kTypeFoldable[] = {"type_foldable"};
constexpr const char* kTypeVisitable[] = {"type_visitable"};
constexpr const char* kLift[] = {"lift"};
constexpr const char* kDiagnostic[] = {"diag",
                                       "help",
                                       "note",
                                       "warning",
                                       "skip_arg",
                                       "primary_span",
                                       "label",
                                       "subdiagnostic",
                                       "suggestion",
                                       "suggestion_short",
                                       "suggestion_hidden",
                                       "suggestion_verbose"};
constexpr const char* kSubdiagnostic[] = {"label",
                                          "help",
                                          "note",
                                          "warning",
                                          "suggestion",
                                          "suggestion_short",
                                          "suggestion_hidden",
                                          "suggestion_verbose",
                                          "multipart_suggestion",
                                          "multipart_suggestion_short",
                                          "multipart_suggestion_hidden",
                                          "multipart_suggestion_verbose",
                                          "skip_arg",
                                          "primary_span",
                                          "suggestion_part",
                                          "applicability"};

template <MacroEntry entry>
constexpr OrvekMacroDeclaration function_like(const char* name) {
  return {ORVEK_MACRO_FUNCTION_LIKE, 0, name, nullptr, abi_entry_point<entry>};
}

template <DeriveGenerator generator>
constexpr OrvekMacroDeclaration derive(const char* name) {
  return {ORVEK_MACRO_DERIVE, 0, name, nullptr, abi_entry_point<derive_entry<generator>>};
}

template <DeriveGenerator generator, std::size_t count>
constexpr OrvekMacroDeclaration derive(const char* name, const char* const (&attributes)[count]) {
  return {ORVEK_MACRO_DERIVE, static_cast<std::uint32_t>(count), name, attributes,
          abi_entry_point<derive_entry<generator>>};
}

constexpr OrvekMacroDeclaration kDeclarations[] = {
    function_like<orvek_queries_generator>("orvek_queries"),
    function_like<symbols_entry>("symbols"),
    function_like<newtype_index_generator>("newtype_index"),
    function_like<fluent_messages_generator>("fluent_messages"),
    derive<hash_stable_generator>("HashStable", kStableHasher),
    derive<hash_stable_generic_generator>("HashStable_Generic", kStableHasher),
    derive<decodable_generator>("Decodable"),
    derive<encodable_generator>("Encodable"),
    derive<ty_decodable_generator>("TyDecodable"),
    derive<ty_encodable_generator>("TyEncodable"),
    derive<metadata_decodable_generator>("MetadataDecodable"),
    derive<metadata_encodable_generator>("MetadataEncodable"),
    derive<type_foldable_generator>("TypeFoldable", kTypeFoldable),
    derive<type_visitable_generator>("TypeVisitable", kTypeVisitable),
    derive<lift_generator>("Lift", kLift),
    derive<session_diagnostic_generator>("SessionDiagnostic", kDiagnostic),
    derive<lint_diagnostic_generator>("LintDiagnostic", kDiagnostic),
    derive<session_subdiagnostic_generator>("SessionSubdiagnostic", kSubdiagnostic),
};
static_assert(std::size(kDeclarations) == 18);

}  // namespace
}  // namespace orvek

extern "C" [[gnu::visibility("default")]] const OrvekMacroDeclarationTable ORVEK_DECLS_SYMBOL = {
    ORVEK_ABI_VERSION, ORVEK_WIRE_VERSION, std::size(orvek::kDeclarations), orvek::kDeclarations};
