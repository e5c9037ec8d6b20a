// The constants of each parsed resource, override reports, and the `fluent_generated` module.
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/quote/quote.h"
#include "platform/tokens/unicode.h"
#include "src/diagnostics/fluent/internal.h"

namespace orvek::detail {
namespace {

// The constants are written token by token around these fixed runs, expanded once per
// resource, because a resource of thousands of messages makes the template engine's per-call
// setup the larger part of the cost:
//   pub const #c: crate::DiagnosticMessage =
//       crate::DiagnosticMessage::FluentIdentifier(std::borrow::Cow::Borrowed(#name), None);
//   pub const #a: crate::SubdiagnosticMessage =
//       crate::SubdiagnosticMessage::FluentAttr(std::borrow::Cow::Borrowed(#attr));
const Template kMessageType{
    ": crate::DiagnosticMessage = crate::DiagnosticMessage::FluentIdentifier"};
const Template kAttributeType{
    ": crate::SubdiagnosticMessage = crate::SubdiagnosticMessage::FluentAttr"};
const Template kBorrowed{"std::borrow::Cow::Borrowed"};
const Template kInclude{"include_str!(#path),"};

// Holds the fixed runs already expanded at one span, so a constant adds only its own name, its id
// and a few punctuation tokens. Both kinds of constant share `head`, `borrowed_call` and `tail`;
// they differ in the type run and in the `None` that a message passes as its second argument.
class ConstantWriter {
 public:
  explicit ConstantWriter(SourceSpan site)
      : site_(site),
        message_type_(kMessageType.expand(site, {})),
        attribute_type_(kAttributeType.expand(site, {})),
        borrowed_(kBorrowed.expand(site, {})) {}

  void message(TokenSeq& out, const IdentToken& name, std::string_view id) const {
    head(out, name, message_type_);
    TokenSeq arguments = borrowed_call(id);
    // These two tokens follow the borrowed id inside the same parentheses, giving
    // `(std::borrow::Cow::Borrowed("id"), None)`.
    append_punct_token(arguments, ",", site_);
    append_ident_token(arguments, "None", site_);
    tail(out, std::move(arguments));
  }

  void attribute(TokenSeq& out, const IdentToken& name, std::string_view id) const {
    head(out, name, attribute_type_);
    tail(out, borrowed_call(id));
  }

  // The top-level tokens of one message constant.
  [[nodiscard]] std::size_t message_size() const { return message_type_.size() + 5; }

 private:
  // `pub const #name #type`
  void head(TokenSeq& out, const IdentToken& name, const TokenSeq& type) const {
    append_ident_token(out, "pub", site_);
    append_ident_token(out, "const", site_);
    interpolate_ident(out, name);
    interpolate_token_stream(out, type);
  }

  // `std::borrow::Cow::Borrowed("id")`
  TokenSeq borrowed_call(std::string_view id) const {
    TokenSeq tokens;
    // Room for the literal's group added here and for the `,` and `None` that `message` appends to
    // the returned sequence.
    tokens.reserve(borrowed_.size() + 3);
    interpolate_token_stream(tokens, borrowed_);
    TokenSeq literal;
    interpolate_string_literal(literal, id, site_);
    append_group_token(tokens, GroupDelimiter::Parenthesis, std::move(literal), site_);
    return tokens;
  }

  // `(#arguments);`
  void tail(TokenSeq& out, TokenSeq arguments) const {
    append_group_token(out, GroupDelimiter::Parenthesis, std::move(arguments), site_);
    append_punct_token(out, ";", site_);
  }

  SourceSpan site_;
  TokenSeq message_type_;
  TokenSeq attribute_type_;
  TokenSeq borrowed_;
};

// The output, in three pieces around the module list, which is moved in rather than copied.
const Template kOutputHead{
    "#[allow(non_upper_case_globals)] #[doc(hidden)] pub mod fluent_generated"};
// `#includes` receives a run in which each element already ends in a comma, which Rust accepts
// after the last one; with no resources the array is empty.
const Template kLocaleResources{
    "pub static DEFAULT_LOCALE_RESOURCES: &'static [&'static str] = &[#includes];"};
const Template kSubdiagModule{R"(
    pub mod _subdiag {
        pub const help: crate::SubdiagnosticMessage =
            crate::SubdiagnosticMessage::FluentAttr(std::borrow::Cow::Borrowed("help"));
        pub const note: crate::SubdiagnosticMessage =
            crate::SubdiagnosticMessage::FluentAttr(std::borrow::Cow::Borrowed("note"));
        pub const warn: crate::SubdiagnosticMessage =
            crate::SubdiagnosticMessage::FluentAttr(std::borrow::Cow::Borrowed("warn"));
        pub const label: crate::SubdiagnosticMessage =
            crate::SubdiagnosticMessage::FluentAttr(std::borrow::Cow::Borrowed("label"));
        pub const suggestion: crate::SubdiagnosticMessage =
            crate::SubdiagnosticMessage::FluentAttr(std::borrow::Cow::Borrowed("suggestion"));
    }
)"};

// `text` with every '-' replaced by '_', into `out` (reused to spare allocations).
void dashes_to_underscores(std::string_view text, std::string& out) {
  out.assign(text);
  std::replace(out.begin(), out.end(), '-', '_');
}

// Reports a name problem at the resource's path literal and returns, so the caller goes on to
// generate the constant and one run can show several bad names.
void emit_name_error(MacroCall& call, SourceSpan span, std::string message, std::string help) {
  CompilerDiagnostic diagnostic =
      new_spanned_diagnostic(DiagnosticLevel::Error, std::move(message), span);
  diagnostic_add_help(diagnostic, std::move(help));
  call.emit_diagnostic(diagnostic);
}

// A keyword cannot name a constant: `pub const fn` would make the compiler refuse the whole
// output. Reports the `subject` ("name `x`", "attribute `y`") whose constant name is one, and
// gives whether it did.
bool report_keyword(MacroCall& call, SourceSpan span, const std::string& subject,
                    std::string_view constant, std::string help) {
  if (!is_reserved_word(constant)) return false;
  emit_name_error(call, span,
                  subject + " gives the constant name `" + std::string(constant) +
                      "`, which is a keyword",
                  std::move(help));
  return true;
}

// Turns each entry that the bundle refused into an error at the current resource's literal. The
// help needs `state.definitions` to hold the message's earlier occurrence already. Only messages
// are recorded there, so an id that matches none of them gets the error without the help.
void report_overrides(MacroCall& call, const std::vector<BundleError>& overrides,
                      SourceSpan literal_span, FluentCallState& state) {
  for (const BundleError& override : overrides) {
    CompilerDiagnostic diagnostic = new_spanned_diagnostic(
        DiagnosticLevel::Error,
        "overrides existing " + std::string(bundle_entry_kind_text(override.kind)) + ": `" +
            override.id + "`",
        literal_span);
    if (const SourceSpan* first = state.first_definition(override.id)) {
      diagnostic_add_span_help(diagnostic, "previously defined in this resource", *first);
    }
    call.emit_diagnostic(diagnostic);
  }
}

}  // namespace

// Indexes the recorded definitions on demand: nothing is put in the map until an override asks,
// and `indexed_definitions` keeps the position so that a later call adds just the ones recorded
// since. Definitions go in by order of recording and `insert` leaves an existing key alone, so the
// earliest resource wins. Null means that no message of that name was recorded.
const SourceSpan* FluentCallState::first_definition(std::string_view name) {
  for (; indexed_definitions < definitions.size(); ++indexed_definitions) {
    first_definitions.insert(definitions[indexed_definitions]);
  }
  const auto first = first_definitions.find(name);
  return first == first_definitions.end() ? nullptr : &first->second;
}

void emit_resource_module(MacroCall& call, const ParsedFluentResource& resource,
                          FluentCallState& state) {
  const SourceSpan site = call.call_site();
  const std::string prefix = resource.name.text + "_";
  std::unordered_set<std::string> attribute_idents_seen;
  const ConstantWriter writer(site);
  TokenSeq constants;
  constants.reserve(resource.resource.entries.size() * writer.message_size());
  std::string snake;
  for (const ResourceEntry& entry : resource.resource.entries) {
    const auto* message = std::get_if<MessageEntry>(&entry);
    if (message == nullptr) continue;
    const std::string_view name = message->id;
    state.definitions.emplace_back(name, resource.literal_span);
    if (name.find('-') != std::string_view::npos) {
      emit_name_error(call, resource.literal_span,
                      "name `" + std::string(name) + "` contains a '-' character",
                      "replace any '-'s with '_'s");
    }
    dashes_to_underscores(name, snake);
    std::string_view constant_name = snake;
    if (constant_name.starts_with(prefix)) {
      constant_name.remove_prefix(prefix.size());
    } else {
      emit_name_error(call, resource.literal_span,
                      "name `" + std::string(name) + "` does not start with the crate name",
                      "prepend `" + prefix + "` to the slug name: `" + prefix + snake + "`");
    }
    // A name that leaves no identifier (`typeck_`, `typeck_1st`) aborts the call, naming the
    // message and its file.
    if (!is_identifier_text(constant_name)) {
      abort_macro("message `" + std::string(name) + "` in `" + resource.relative_path +
                  "` gives the constant name `" + std::string(constant_name) +
                  "`, which is not a valid identifier");
    }
    if (!report_keyword(call, resource.literal_span, "name `" + std::string(name) + "`",
                        constant_name, "rename the message")) {
      writer.message(constants, call.new_ident(constant_name, resource.name.span), name);
    }

    for (const MessageAttr& attribute : message->attributes) {
      dashes_to_underscores(attribute.id, snake);
      if (!attribute_idents_seen.insert(snake).second) continue;
      if (attribute.id.find('-') != std::string_view::npos) {
        emit_name_error(call, resource.literal_span,
                        "attribute `" + std::string(attribute.id) + "` contains a '-' character",
                        "replace any '-'s with '_'s");
      }
      if (!report_keyword(call, resource.literal_span,
                          "attribute `" + std::string(attribute.id) + "`", snake,
                          "rename the attribute")) {
        writer.attribute(constants, call.new_ident(snake, resource.name.span), attribute.id);
      }
    }
  }

  report_overrides(call, state.bundle.add_resource(resource.resource), resource.literal_span,
                   state);
  kInclude.expand_into(state.includes, site,
                       {{"path", make_string_literal(resource.relative_path, site)}});
  // `pub mod #resource { #constants }`
  append_ident_token(state.modules, "pub", site);
  append_ident_token(state.modules, "mod", site);
  interpolate_ident(state.modules, resource.name);
  append_group_token(state.modules, GroupDelimiter::Brace, std::move(constants), site);
}

// Consumes the accumulated includes and modules, so it belongs after the last
// `emit_resource_module`. The body holds the locale array, then the resource modules in the order
// they were emitted, then `_subdiag`, which is present even when there are no resources.
TokenSeq assemble_fluent_output(MacroCall& call, FluentCallState&& state) {
  const SourceSpan site = call.call_site();
  TokenSeq body = kLocaleResources.expand(site, {{"includes", std::move(state.includes)}});
  concat_token_streams(body, std::move(state.modules));
  kSubdiagModule.expand_into(body, site, {});
  TokenSeq out = kOutputHead.expand(site, {});
  append_group_token(out, GroupDelimiter::Brace, std::move(body), site);
  return out;
}

}  // namespace orvek::detail
