// One line per macro: the generator of its family.
#include "src/lib/generators.h"

#include <utility>

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/fluent/fluent_messages.h"
#include "src/diagnostics/subdiagnostic.h"
#include "src/hash_stable/hash_stable.h"
#include "src/lift/lift.h"
#include "src/newtype/newtype.h"
#include "src/query/query.h"
#include "src/serialize/serialize.h"
#include "src/symbols/symbols.h"
#include "src/type_foldable/type_foldable.h"
#include "src/type_visitable/type_visitable.h"

namespace orvek::detail {

// clang-format off
CompilerStream orvek_queries_generator(MacroCall& call, CompilerStream input) { return generate_query_macros(call, std::move(input)); }
// No conversion happens on this line: the tokens go in and come out as they are.
TokenSeq symbols_generator(MacroCall& call, TokenSeq input) { return expand_symbols(call, std::move(input)); }
// The stream is unwrapped, expanded and wrapped again. A repeated `MAX` or `DEBUG_FORMAT` aborts
// the call from inside the expansion, so in that case the outer conversion does not run.
CompilerStream newtype_index_generator(MacroCall& call, CompilerStream input) { return into_compiler_stream(expand_newtype_index(call, from_compiler_stream(std::move(input)))); }
// Reads the token sequence directly from the stream's `tokens` member instead of calling
// `from_compiler_stream`; `input` is a parameter and so lasts until the expansion has returned.
CompilerStream fluent_messages_generator(MacroCall& call, CompilerStream input) { return into_compiler_stream(expand_fluent_messages(call, input.tokens)); }
// As in the derive lines below, the shape is moved on and must not be used again afterwards;
// running a second generator takes a shape of its own.
TokenSeq hash_stable_generator(MacroCall& call, DeriveShape shape) { return generate_hash_stable_impl(call, std::move(shape)); }
TokenSeq hash_stable_generic_generator(MacroCall& call, DeriveShape shape) { return generate_hash_stable_generic_impl(call, std::move(shape)); }
// The derive lines share one signature, so the compiler accepts two swapped targets without
// complaint. When editing, compare the names on both sides of the line.
TokenSeq decodable_generator(MacroCall& call, DeriveShape shape) { return generate_decodable_impl(call, std::move(shape)); }
TokenSeq encodable_generator(MacroCall& call, DeriveShape shape) { return generate_encodable_impl(call, std::move(shape)); }
TokenSeq ty_decodable_generator(MacroCall& call, DeriveShape shape) { return generate_ty_decodable_impl(call, std::move(shape)); }
TokenSeq ty_encodable_generator(MacroCall& call, DeriveShape shape) { return generate_ty_encodable_impl(call, std::move(shape)); }
TokenSeq metadata_decodable_generator(MacroCall& call, DeriveShape shape) { return generate_metadata_decodable_impl(call, std::move(shape)); }
TokenSeq metadata_encodable_generator(MacroCall& call, DeriveShape shape) { return generate_metadata_encodable_impl(call, std::move(shape)); }
TokenSeq type_foldable_generator(MacroCall& call, DeriveShape shape) { return generate_type_foldable_impl(call, std::move(shape)); }
TokenSeq type_visitable_generator(MacroCall& call, DeriveShape shape) { return generate_type_visitable_impl(call, std::move(shape)); }
// The callee sets modes on the shape and adds the `'__lifted` parameter to it, which is why it
// needs a shape that nobody else reads later.
TokenSeq lift_generator(MacroCall& call, DeriveShape shape) { return generate_lift_impl(call, std::move(shape)); }
TokenSeq session_diagnostic_generator(MacroCall& call, DeriveShape shape) { return generate_session_diagnostic_impl(call, std::move(shape)); }
TokenSeq lint_diagnostic_generator(MacroCall& call, DeriveShape shape) { return generate_lint_diagnostic_impl(call, std::move(shape)); }
TokenSeq session_subdiagnostic_generator(MacroCall& call, DeriveShape shape) { return generate_session_subdiagnostic_impl(call, std::move(shape)); }
// clang-format on

}  // namespace orvek::detail
