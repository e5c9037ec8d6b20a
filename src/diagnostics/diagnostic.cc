// The top level of `SessionDiagnostic` and `LintDiagnostic`: the struct check, the prologue and
// field passes, the missing-slug check, and the implementation template of each derive.
#include "src/diagnostics/diagnostic.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/quote/quote.h"
#include "src/diagnostics/diagnostic_builder.h"

namespace orvek {
namespace {

// What tells the two derives apart.
struct DiagnosticDerive {
  DiagnosticTarget target;
  std::string_view not_struct_error;
  std::string_view missing_slug_help;
  // Both see `#diag`, `#sess` (the session derive only), `#slug`, `#prologue`, `#borrowed_arms`
  // and `#moved_arms`; the implementation template sees `#diag`, `#sess` and `#body`.
  const Template& body;
  // Both templates are held by reference and must outlive this struct; the two generators keep
  // them as function statics.
  const Template& implementation;
};

// Runs the steps common to both derives: attributes first, then fields, then the body template,
// whose result is placed in the implementation template. `sess` is absent for a derive whose
// templates have no `#sess`.
TokenSeq expand_diagnostic_derive(MacroCall& call, DeriveShape shape,
                                  const DiagnosticDerive& derive, IdentToken diag,
                                  std::optional<IdentToken> sess) {
  const SourceSpan call_site = call.call_site();
  const DeriveTargetItem& item = derive_shape_input(shape);
  const SourceSpan item_span = syntax_node_span(item, call_site);
  std::vector<QuoteBinding> names{{"diag", diag}};
  if (sess) names.push_back({"sess", *sess});

  // For an item that is no struct, only the body turns into a placeholder; the implementation
  // around it is still generated. A missing slug, in contrast, returns the bare placeholder with
  // no implementation.
  TokenSeq body;
  if (item.kind != ItemKind::Struct) {
    body = failure_to_tokens(
        call, emit_and_fail(call, error_at(item_span, std::string(derive.not_struct_error))));
  } else {
    DiagnosticGenState state(call, std::move(diag), shape, derive.target);
    // The prologue has to run before the slug is taken, because reading `#[diag(...)]` is what
    // fills it. The fields are processed before the slug check too, so their errors are reported
    // even when the slug is missing.
    TokenSeq prologue = prologue_statements(call, state, shape);
    FieldMatchArms arms = field_match_arms(call, state, shape);
    std::optional<PathNode> slug = std::move(state.slug).take_value();
    if (!slug) {
      return failure_to_tokens(
          call, emit_and_fail(call, error_at(item_span, "diagnostic slug not specified"),
                              HelpDecoration{std::string(derive.missing_slug_help)}));
    }
    // The body gets its own list, so that `names` goes on to the implementation template with
    // nothing added but `body`.
    std::vector<QuoteBinding> body_names = names;
    body_names.push_back({"slug", *slug});
    body_names.push_back({"prologue", std::move(prologue)});
    body_names.push_back({"borrowed_arms", std::move(arms.borrowed)});
    body_names.push_back({"moved_arms", std::move(arms.moved)});
    body = derive.body.expand(call_site, body_names);
  }
  names.push_back({"body", std::move(body)});
  return wrap_impl_template(call, shape, derive.implementation.expand(call_site, names));
}

}  // namespace

TokenSeq generate_session_diagnostic_impl(MacroCall& call, DeriveShape shape) {
  // The trailing `#diag` without a semicolon is the value that the generated `into_diagnostic`
  // returns. The borrowed arms come before the moved ones because moving fields out of `self`
  // would rule out borrowing them afterwards.
  static const Template kBody{
      "let mut #diag = #sess.struct_diagnostic(orvek_errors::fluent::#slug); #prologue "
      "match self { #borrowed_arms } match self { #moved_arms } #diag"};
  static const Template kImplementation{
      "gen impl<'__session_diagnostic_sess, G> "
      "orvek_session::SessionDiagnostic<'__session_diagnostic_sess, G> for @Self "
      "where G: orvek_errors::EmissionGuarantee { "
      "fn into_diagnostic(self, #sess: &'__session_diagnostic_sess orvek_errors::Handler) "
      "-> orvek_errors::DiagnosticBuilder<'__session_diagnostic_sess, G> { "
      "use orvek_errors::IntoDiagnosticArg; #body } }"};
  // Keeps references to the two templates above, which is why they are static as well and declared
  // first.
  static const DiagnosticDerive kSession{
      DiagnosticTarget::Session, "`#[derive(SessionDiagnostic)]` can only be used on structs",
      "specify the slug as the first argument to the `#[diag(...)]` attribute, such as "
      "`#[diag(typeck::example_error)]`",
      kBody, kImplementation};
  return expand_diagnostic_derive(call, std::move(shape), kSession, call.new_ident("diag"),
                                  call.new_ident("sess"));
}

TokenSeq generate_lint_diagnostic_impl(MacroCall& call, DeriveShape shape) {
  // `#diag` names the lint builder parameter at first; the `let` shadows it with the built
  // diagnostic, so the statements that follow can use the same name as in the session derive. The
  // body ends by emitting, since `decorate_lint` returns nothing.
  static const Template kBody{
      "let mut #diag = #diag.build(orvek_errors::fluent::#slug); #prologue "
      "match self { #borrowed_arms } match self { #moved_arms } #diag.emit();"};
  static const Template kImplementation{
      "gen impl<'__a> orvek_errors::DecorateLint<'__a, ()> for @Self { "
      "fn decorate_lint(self, #diag: orvek_errors::LintDiagnosticBuilder<'__a, ()>) { "
      "use orvek_errors::IntoDiagnosticArg; #body } }"};
  static const DiagnosticDerive kLint{
      DiagnosticTarget::Lint, "`#[derive(LintDiagnostic)]` can only be used on structs",
      "specify the slug as the first argument to the attribute, such as "
      "`#[diag(typeck::example_error)]`",
      kBody, kImplementation};
  // There is no handler parameter in the lint templates, hence no `sess` identifier.
  return expand_diagnostic_derive(call, std::move(shape), kLint, call.new_ident("diag"),
                                  std::nullopt);
}

}  // namespace orvek
