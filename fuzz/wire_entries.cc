// Arbitrary wire buffers into all 18 entries of the declaration table, as a loading compiler
// could send them: token trees with invisible groups and nesting far past the lexer's bound.
// Buffers that do not decode, and tokens that no compiler makes (an identifier that is none, a
// literal that is not one token, a `'` that opens no lifetime), are skipped. Each call fails
// only as its input allows, and what it gives back carries the input's location handles and the
// call site's, and no others.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_entry.h"
#include "platform/host/wire.h"

namespace {

using orvek::SourceSpan;
using orvek::SpanHandle;

// A host that knows no files and keeps what the macro reports.
class WireCall final : public orvek::MacroCall {
 public:
  explicit WireCall(SourceSpan call_site) : call_site_(call_site) {}

  [[nodiscard]] SourceSpan call_site() const override { return call_site_; }
  void emit_diagnostic(const orvek::CompilerDiagnostic& diagnostic) override {
    diagnostics_.push_back(diagnostic);
  }
  [[nodiscard]] std::optional<orvek::SourceFileId> span_source_file(SourceSpan) const override {
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> source_file_path(orvek::SourceFileId) const override {
    return std::nullopt;
  }
  void print_to_stderr(std::string_view) override {}

  [[nodiscard]] const std::vector<orvek::CompilerDiagnostic>& diagnostics() const {
    return diagnostics_;
  }

 private:
  SourceSpan call_site_;
  std::vector<orvek::CompilerDiagnostic> diagnostics_;
};

void collect_handles(const orvek::TokenSeq& tokens, std::unordered_set<SpanHandle>& handles) {
  const auto add = [&](SourceSpan span) {
    handles.insert(span.start);
    handles.insert(span.end);
  };
  for (const orvek::TokenNode& token : tokens) {
    if (const orvek::DelimitedGroup* group = token.group()) {
      add(group->open_span);
      add(group->close_span);
      collect_handles(group->tokens(), handles);
    } else {
      add(token.span());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > orvek::fuzz::kMaxInput) return 0;
  const orvek::DecodedTokens decoded = orvek::decode_token_stream({data, size});
  if (!decoded.ok() || !orvek::fuzz::leaves_read_back(decoded.tokens)) return 0;

  constexpr SpanHandle kCallSite = std::numeric_limits<SpanHandle>::max();
  std::unordered_set<SpanHandle> handles{kCallSite};
  collect_handles(decoded.tokens, handles);
  const auto known = [&](SourceSpan span) {
    return handles.contains(span.start) && handles.contains(span.end);
  };

  const OrvekMacroDeclarationTable& table = orvek::macro_declaration_table();
  for (std::uint64_t i = 0; i < table.count; ++i) {
    const OrvekMacroDeclaration& declaration = table.declarations[i];
    WireCall call(SourceSpan{kCallSite, kCallSite});
    const orvek::GuardedResult result = orvek::call_abi_entry(declaration, call, decoded.tokens);
    for (const orvek::CompilerDiagnostic& diagnostic : call.diagnostics()) {
      orvek::fuzz::check_diagnostic(diagnostic, known);
    }
    orvek::fuzz::check_result(declaration.name, result, known,
                              orvek::fuzz::InvisibleGroups::Allowed);
  }
  return 0;
}
