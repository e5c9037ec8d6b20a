// The struct attributes of the diagnostic derives and the two passes over the fields.
#include "src/diagnostics/diagnostic_builder.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace orvek {
namespace {

constexpr std::string_view kSlugFirstHelp =
    "first argument of the attribute should be the diagnostic slug";

// `#[diag(slug, code = "...")]`: fills the state's slug and code and gives the code statements.
// The items after the slug are reported one by one, except a literal, which fails the attribute.
DeriveResult<TokenSeq> diag_statements(MacroCall& call, DiagnosticGenState& state,
                                       const AttributeNode& attribute, const AttrMeta& meta) {
  static const Template kCode{"#diag.code(orvek_errors::DiagnosticId::Error(#code.to_string()));"};
  const std::vector<NestedArg>& items = meta.nested.items;
  TokenSeq out;
  if (items.empty()) return out;
  std::size_t next = 0;
  const AttrMeta* first = items[0].meta.get();
  if (first && first->form == AttrMeta::Form::Path) {
    state.slug.fill_once(call, first->path, attribute_span(attribute));
    next = 1;
  } else if (!is_key_value_named(items[0], AttributeKind::Code)) {
    return emit_and_fail(call, unsupported_nested_attribute(attribute, items[0]),
                         HelpDecoration{std::string(kSlugFirstHelp)});
  }
  for (; next < items.size(); ++next) {
    const NestedArg& item = items[next];
    if (!item.meta) return emit_and_fail(call, unsupported_nested_attribute(attribute, item));
    std::optional<KeyStringArg> arg = key_string_arg(item);
    if (!arg) {
      call.emit_diagnostic(unsupported_nested_attribute(attribute, item));
      continue;
    }
    if (attribute_kind(arg->key) != AttributeKind::Code) {
      CompilerDiagnostic diagnostic = unsupported_nested_attribute(attribute, item);
      diagnostic_add_help(diagnostic,
                          "only `code` is a valid nested attributes following the slug");
      call.emit_diagnostic(diagnostic);
      continue;
    }
    state.code.fill_once(call, std::move(arg->text.value), arg->text.span);
    // A repeated `code` has been reported; its statement repeats the first one's value.
    kCode.expand_into(out, call.call_site(),
                      {{"diag", state.diag_ident},
                       {"code", make_string_literal(*state.code.value(), call.call_site())}});
  }
  return out;
}

// `#[help(slug)]`, `#[note(slug)]`, `#[warning(slug)]`: one message call, or none without items.
DeriveResult<TokenSeq> message_attribute_statements(MacroCall& call,
                                                    const DiagnosticGenState& state,
                                                    const AttributeNode& attribute,
                                                    const AttrMeta& meta,
                                                    const IdentToken& method) {
  const std::vector<NestedArg>& items = meta.nested.items;
  if (items.empty()) return TokenSeq{};
  // With several arguments the error names the first item, and no message call is generated, not
  // even for that first one.
  if (items.size() > 1) {
    return emit_and_fail(
        call, unsupported_nested_attribute(attribute, items[0]),
        HelpDecoration{
            "`help`, `note` and `warning` struct attributes can only have one argument"});
  }
  const AttrMeta* slug = items[0].meta.get();
  if (!slug || slug->form != AttrMeta::Form::Path) {
    return emit_and_fail(call, unsupported_nested_attribute(attribute, items[0]),
                         HelpDecoration{std::string(kSlugFirstHelp)});
  }
  // The slug path is used as written: `#[note(typeck::hint)]` gives
  // `diag.note(orvek_errors::fluent::typeck::hint);`.
  return plain_subdiagnostic_call(call, state, method, slug->path);
}

}  // namespace

// Serves struct attributes and unit-typed fields alike. `slug` may be a parsed path or tokens such
// as those of `subdiag_slug`, because it is only substituted into the template.
TokenSeq plain_subdiagnostic_call(const MacroCall& call, const DiagnosticGenState& state,
                                  const IdentToken& kind, const QuoteValue& slug) {
  static const Template kCall{"#diag.#kind(orvek_errors::fluent::#slug);"};
  return kCall.expand(call.call_site(),
                      {{"diag", state.diag_ident}, {"kind", kind}, {"slug", slug}});
}

TokenSeq deref_binding(const MacroCall& call, const IdentToken& binding) {
  static const Template kDeref{"*#b"};
  return kDeref.expand(call.call_site(), {{"b", binding}});
}

DeriveResult<TokenSeq> struct_attribute_statements(MacroCall& call, DiagnosticGenState& state,
                                                   const AttributeNode& attribute) {
  const TokenText& name = attribute_name(attribute);
  const AttributeKind kind = attribute_kind(name);
  const SourceSpan span = attribute_span(attribute);
  ORVEK_TRY(const AttrMeta meta, attribute_meta(attribute));
  switch (meta.form) {
    case AttrMeta::Form::Path:
      if (kind != AttributeKind::Diag) {
        const IdentToken method = call.new_ident(message_method_name(name), span);
        return plain_subdiagnostic_call(call, state, method, subdiag_slug(call, method));
      }
      [[fallthrough]];
    case AttrMeta::Form::NameValue:
      return emit_and_fail(call, unsupported_attribute(attribute, meta));
    case AttrMeta::Form::List:
      break;
  }
  switch (kind) {
    case AttributeKind::Error:
    case AttributeKind::Lint:
      return emit_and_fail(call, unsupported_attribute(attribute, meta),
                           HelpDecoration{"`error` and `lint` have been replaced by `diag`"});
    case AttributeKind::WarnUnderscore:
      return emit_and_fail(call, unsupported_attribute(attribute, meta),
                           HelpDecoration{"`warn_` have been replaced by `warning`"});
    case AttributeKind::Diag:
      return diag_statements(call, state, attribute, meta);
    case AttributeKind::Help:
    case AttributeKind::Note:
    case AttributeKind::Warning:
      return message_attribute_statements(call, state, attribute, meta,
                                          call.new_ident(message_method_name(kind), span));
    default:
      return emit_and_fail(
          call, unsupported_attribute(attribute, meta),
          HelpDecoration{"only `diag`, `help`, `note` and `warning` are valid attributes"});
  }
}

// A failed attribute leaves its placeholder in the output and the loop goes on, so one expansion
// can report problems in several attributes. The state must be the one later asked for the slug,
// since it is filled along the way.
TokenSeq prologue_statements(MacroCall& call, DiagnosticGenState& state, const DeriveShape& shape) {
  TokenSeq out;
  for (const AttributeNode& attribute : derive_shape_input(shape).attrs) {
    concat_token_streams(
        out, tokens_or_placeholder(call, struct_attribute_statements(call, state, attribute)));
  }
  // Added even when there are no attributes; the prologue is then a lone `;`, which Rust accepts
  // as an empty statement.
  append_punct_token(out, ";", call.call_site());
  return out;
}

bool field_is_moved(const FieldNode& field) {
  return field.attrs.empty() || type_path_ends_with(field.type, {"orvek_errors", "MultiSpan"}) ||
         std::any_of(field.attrs.begin(), field.attrs.end(), [](const AttributeNode& attribute) {
           return attribute_kind(attribute) == AttributeKind::Subdiagnostic;
         });
}

// Splits the fields by `field_is_moved`, so each one lands in exactly one arm. The generated code
// matches `self` twice, first by reference and then by move.
FieldMatchArms field_match_arms(MacroCall& call, const DiagnosticGenState& state,
                                DeriveShape& shape) {
  // Both passes use the same callback; the difference between borrowed and moved fields is worked
  // out again inside `field_statements`.
  const auto statements = [&](const FieldBinding& binding) {
    return field_statements(call, state, binding);
  };
  const auto moved = [](const FieldBinding& binding) {
    return field_is_moved(binding_field(binding));
  };
  FieldMatchArms arms;
  {
    // The first pass filters a copy, because the second one still needs the bindings that are
    // dropped here.
    DeriveShape borrowed = clone_derive_shape(shape);
    filter_bindings(borrowed, [&](const FieldBinding& binding) { return !moved(binding); });
    arms.borrowed = for_each_binding(call, borrowed, statements);
  }
  // The mode is set before the arm is generated so that the second match binds its fields by
  // value. This changes the caller's shape for good, so a later user of the shape sees only the
  // moved bindings.
  set_binding_mode(shape, BindingMode::ByMove);
  filter_bindings(shape, moved);
  arms.moved = for_each_binding(call, shape, statements);
  return arms;
}

}  // namespace orvek
