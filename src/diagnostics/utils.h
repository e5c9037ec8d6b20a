// Field helpers shared by the diagnostic derives: recognising field types by the trailing
// segments of their paths, `Option` and `Vec` fields, reading field attributes and their
// `key = "text"` items, applicabilities, and the `format!` call that a suggestion's code string
// becomes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/host/host.h"
#include "platform/structure/structure.h"
#include "platform/syntax/syntax.h"
#include "src/diagnostics/attribute_kind.h"
#include "src/diagnostics/error.h"

namespace orvek {

// ----- field types -------------------------------------------------------------------------------

// True when `type`, seen through invisible groups, is a path type whose segments end with
// `names`: the two are compared from the last one backwards until either runs out, so
// {"orvek_span", "Span"} matches `Span`, `orvek_span::Span` and `a::orvek_span::Span` but not
// `other::Span`. Generic arguments, a qualified self and a leading `::` play no part.
[[nodiscard]] bool type_path_ends_with(const TypeNode& type,
                                       std::initializer_list<std::string_view> names);

// True exactly for the empty tuple type `()`, seen through invisible groups.
[[nodiscard]] bool is_unit_tuple_type(const TypeNode& type);

// How a field holds its value(s): in an `Option`, in a `Vec`, or plainly.
class FieldWrapper {
 public:
  enum class Kind : std::uint8_t { Optional, Repeated, Plain };

  // `Optional` for a type ending in `std::option::Option<T>`, `Repeated` for one ending in
  // `std::vec::Vec<T>`, with `T` as the inner type; `Plain` otherwise, also for an `Option` or
  // `Vec` whose last segment does not carry exactly one type argument.
  [[nodiscard]] static FieldWrapper classify(const TypeNode& type);

  [[nodiscard]] Kind kind() const { return kind_; }
  // The type inside the `Option` or `Vec`; null for `Plain`.
  [[nodiscard]] const TypeNode* inner_type() const { return inner_.get(); }

  // `if let Some(#b) = #b { #code }`, `for #b in #b { #code }` or `#code` unchanged, `#b` being
  // the binding, so that code written for one value runs for the contained one(s).
  [[nodiscard]] TokenSeq wrap_code(const MacroCall& call, const IdentToken& binding,
                                   TokenSeq code) const;
  [[nodiscard]] TokenSeq wrap_code(const MacroCall& call, const FieldBinding& binding,
                                   TokenSeq code) const;

 private:
  Kind kind_ = Kind::Plain;
  std::shared_ptr<const TypeNode> inner_;
};

// What a field-attribute handler receives.
struct FieldContext {
  const FieldBinding& binding;
  // The type the attribute's code handles: the inner type of an `Option` or `Vec` field, else
  // the field's own type.
  const TypeNode& value_type;
  // The whole field, from its first outer attribute to the end of its type.
  SourceSpan field_span;
};

// The context for an attribute of the binding's field, whose wrapper is `wrapper`.
[[nodiscard]] FieldContext new_field_context(const MacroCall& call, const FieldBinding& binding,
                                             const FieldWrapper& wrapper);

// Emits "the `#[{name}{form}]` attribute can only be applied to fields of type {type_text}" at
// the attribute, `{form}` by the form of `meta` (the attribute read as a meta item), and gives
// `AlreadyReported`.
[[nodiscard]] DeriveFailure field_type_error(MacroCall& call, const AttributeNode& attribute,
                                             const AttrMeta& meta, std::string_view type_text);

// Success when the context's `value_type` ends with `names`, else `field_type_error`.
[[nodiscard]] DeriveStatus require_field_type(MacroCall& call, const AttributeNode& attribute,
                                              const AttrMeta& meta, const FieldContext& context,
                                              std::initializer_list<std::string_view> names,
                                              std::string_view type_text);
// `orvek_errors::Applicability`, else the error with "`Applicability`".
[[nodiscard]] DeriveStatus require_applicability_field(MacroCall& call,
                                                       const AttributeNode& attribute,
                                                       const AttrMeta& meta,
                                                       const FieldContext& context);
// `orvek_span::Span` or `orvek_errors::MultiSpan`, else the error with "`Span` or `MultiSpan`".
[[nodiscard]] DeriveStatus require_span_field(MacroCall& call, const AttributeNode& attribute,
                                              const AttrMeta& meta, const FieldContext& context);

// `#diag.set_arg(stringify!(#name), #binding);`: the field `name` as a named message argument.
[[nodiscard]] TokenSeq set_arg_statement(const MacroCall& call, const IdentToken& diag,
                                         const IdentToken& name, const IdentToken& binding);

// Reads a field attribute as a meta item and hands a bare path to `bare`, an argument list to
// `list` (each called with the meta item); `#[name = value]` fails with `unsupported_attribute`.
template <class Bare, class List>
[[nodiscard]] DeriveResult<TokenSeq> dispatch_by_meta_form(MacroCall& call,
                                                           const AttributeNode& attribute,
                                                           Bare&& bare, List&& list) {
  ORVEK_TRY(const AttrMeta meta, attribute_meta(attribute));
  switch (meta.form) {
    case AttrMeta::Form::Path:
      return bare(meta);
    case AttrMeta::Form::List:
      return list(meta);
    case AttrMeta::Form::NameValue:
      break;
  }
  return emit_and_fail(call, unsupported_attribute(attribute, meta));
}

// ----- applicability -----------------------------------------------------------------------------

enum class SuggestionApplicability : std::uint8_t {
  MachineApplicable,  // "machine-applicable"
  MaybeIncorrect,     // "maybe-incorrect"
  HasPlaceholders,    // "has-placeholders"
  Unspecified,        // "unspecified"
};

// The value for one of the four texts above (exact, case-sensitive); nothing for any other.
// Reports nothing: the caller does.
[[nodiscard]] std::optional<SuggestionApplicability> parse_applicability(std::string_view text);

// Appends `orvek_errors::Applicability::#Value` at the call site.
void applicability_tokens(const MacroCall& call, SuggestionApplicability applicability,
                          TokenSeq& out);

// ----- code strings ------------------------------------------------------------------------------

// What `expand_code_format` needs from its derive: the expression that stands for a field, by
// the field's name, or null for a name that is no field.
class FieldBindingLookup {
 public:
  virtual ~FieldBindingLookup() = default;
  [[nodiscard]] virtual const TokenSeq* lookup_field_binding(std::string_view name) const = 0;
};

// Field names to the tokens that stand for the fields. Keys are unique; the first insert stays.
class FieldBindings {
 public:
  void insert(std::string name, TokenSeq tokens) {
    map_.emplace(std::move(name), std::move(tokens));
  }
  [[nodiscard]] const TokenSeq* find(std::string_view name) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, TokenSeq, TextHash, std::equal_to<>> map_;
};

// For a struct, each named field `f` as `& self . f` (`f` with its own span, the rest at the
// call site); empty for an enum, a union or a tuple struct.
[[nodiscard]] FieldBindings collect_field_bindings(const MacroCall& call, const DeriveShape& shape);

// `format!("text", a = ..., b = ...)`: the code text as one string literal, then one
// named argument per field that a `{name}` or `{name:spec}` of the text mentions, in ascending
// name order, its value a copy of what `lookup` gives. A name that `lookup` does not know is
// reported at `span` ("`{name}` doesn't refer to a field on this type") and gets the value
// "{#field}". `{{` is an escape; an unterminated `{...` and a name that is no identifier (`{}`,
// `{0}`) make no argument. Never fails.
[[nodiscard]] TokenSeq expand_code_format(MacroCall& call, const FieldBindingLookup& lookup,
                                          std::string_view text, SourceSpan span);

// The value of a `key = "text"` item and the span of its string literal (plain or raw).
struct StringArgument {
  std::string value;
  SourceSpan span;
};
// Nothing for another form or a value that is no string literal.
[[nodiscard]] std::optional<StringArgument> name_value_string(const AttrMeta& meta);

// `key = "text"`: the last segment of the key, and the literal's value and span; nothing for
// any other nested item (a literal, a path, a list, a key with another literal).
struct KeyStringArg {
  const TokenText& key;
  StringArgument text;
};
[[nodiscard]] std::optional<KeyStringArg> key_string_arg(const NestedArg& item);

// True for a `key = value` item whose key's last segment is `key`, whatever the value.
[[nodiscard]] bool is_key_value_named(const NestedArg& item, AttributeKind key);

}  // namespace orvek
