// The derive-structure library: the entry header of platform/structure.
//
// A `DeriveShape` describes a derive target for code generation. Every field of every variant
// is bound to a generated variable `__binding_N` (N the field's position in its variant); the
// shape renders match patterns, match arms and constructor expressions over the variants,
// computes trait bounds for the item's type parameters, and wraps generated items in an
// implementation of a trait for the item inside a hidden constant.
//
// A shape refers to its item (which the caller keeps alive) and owns its variants, bindings and
// added generic parameters and predicates. Generated tokens carry the call site of `call`
// unless a function says otherwise; tokens taken from the item keep their own spans.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/host.h"
#include "platform/syntax/syntax.h"
#include "platform/tokens/tokens.h"

namespace orvek {

// How a pattern binds a field, with the tokens written before the binding's name.
enum class BindingMode : std::uint8_t {
  ByMove,     // (nothing)
  ByMoveMut,  // mut
  ByRef,      // ref
  ByRefMut,   // ref mut
};

// Which predicates the wrappers generate for the trait being implemented.
enum class BoundsMode : std::uint8_t {
  FieldTypesAndParams,  // field types that mention a generic parameter, and the type parameters
  FieldTypesOnly,       // field types that mention a generic parameter
  TypeParamsOnly,       // the type parameters that field types mention
  NoBounds,             // none
};

struct FieldBinding {
  const FieldNode* field = nullptr;
  // Among all fields of the variant, named fields included; kept when other bindings go.
  std::uint32_t position = 0;
  BindingMode mode = BindingMode::ByRef;
  // One flag per generic parameter of the item, in declaration order: whether the field's type
  // mentions it (an identifier naming a type parameter, or any macro invocation in the type,
  // which marks every parameter).
  std::vector<bool> mentioned;
};

struct VariantShape {
  const IdentToken* path_prefix = nullptr;  // the enum's name; null for a struct
  const std::vector<AttributeNode>* attrs = nullptr;
  const IdentToken* name = nullptr;
  const FieldsNode* fields = nullptr;
  const ExprNode* discriminant = nullptr;  // null without one (always for a struct)
  std::vector<FieldBinding> bindings;      // in field order
  std::uint32_t field_count = 0;
};

// Moved, not copied: `clone_derive_shape` makes an independent copy.
struct DeriveShape {
  const DeriveTargetItem* item = nullptr;
  std::vector<VariantShape> variants;
  std::vector<GenericParamNode> added_impl_params;
  std::vector<WherePredicateNode> added_where_predicates;
  BoundsMode bounds_mode = BoundsMode::FieldTypesAndParams;

  DeriveShape() = default;
  DeriveShape(DeriveShape&&) = default;
  DeriveShape& operator=(DeriveShape&&) = default;
  DeriveShape(const DeriveShape&) = delete;
  DeriveShape& operator=(const DeriveShape&) = delete;
};

// What a variant looks like: for a struct, the struct's own attributes, name and fields.
struct VariantView {
  const std::vector<AttributeNode>& attrs;
  const IdentToken& name;
  const FieldsNode& fields;
  const ExprNode* discriminant;  // null without one
};

// ----- building and reading -------------------------------------------------------------------

// The shape of a struct or enum: one variant per enum variant (exactly one for a struct), every
// field bound by reference. A union fails with "unexpected unsupported untagged union" from the
// item's first token to its field block. `item` must outlive the shape.
[[nodiscard]] Result<DeriveShape> new_derive_shape(const DeriveTargetItem& item);

[[nodiscard]] const DeriveTargetItem& derive_shape_input(const DeriveShape& shape);
[[nodiscard]] const std::vector<VariantShape>& derive_shape_variants(const DeriveShape& shape);
[[nodiscard]] const std::vector<FieldBinding>& variant_bindings(const VariantShape& variant);
[[nodiscard]] VariantView variant_view(const VariantShape& variant);
[[nodiscard]] const FieldNode& binding_field(const FieldBinding& binding);
// `__binding_N` at the call site; what a binding stands for in generated code.
[[nodiscard]] IdentToken binding_name(const MacroCall& call, const FieldBinding& binding);
// A copy with the same variants, bindings, modes, additions and bounds mode, on the same item.
[[nodiscard]] DeriveShape clone_derive_shape(const DeriveShape& shape);

// ----- changing -------------------------------------------------------------------------------

void set_binding_mode(DeriveShape& shape,
                      const std::function<BindingMode(const FieldBinding&)>& choose);
// The same mode for every binding.
void set_binding_mode(DeriveShape& shape, BindingMode mode);
// Removes, in every variant, the bindings for which `keep` is false; the others keep their
// order, names and positions.
void filter_bindings(DeriveShape& shape, const std::function<bool(const FieldBinding&)>& keep);
void set_bounds_mode(DeriveShape& shape, BoundsMode mode);
// A parameter that `wrap_in_impl` appends to the item's own.
void add_impl_generic_param(DeriveShape& shape, GenericParamNode param);
// A predicate that both wrappers put after the item's own.
void add_impl_where_predicate(DeriveShape& shape, WherePredicateNode predicate);
// Adds the impl lifetime `'tcx` unless the item declares a lifetime parameter named `tcx`
// (tcx_lifetime.cc).
void ensure_tcx_lifetime(const MacroCall& call, DeriveShape& shape);

// ----- generating (callbacks run once per element, in order) ---------------------------------

// `E::V { f : ref __binding_0 , .. }`, `S ( _ , ref __binding_1 , )`, `E::Unit`: the pattern
// that matches the variant and binds its current bindings (`..` for removed trailing ones).
[[nodiscard]] TokenSeq variant_match_pattern(const MacroCall& call, const VariantShape& variant);

// One arm `#pattern => { #body }` per variant.
[[nodiscard]] TokenSeq for_each_variant(const MacroCall& call, const DeriveShape& shape,
                                        const std::function<TokenSeq(const VariantShape&)>& body);

// One arm `#pattern => { { #s } ... }` per variant, one brace group per current binding.
[[nodiscard]] TokenSeq for_each_binding(
    const MacroCall& call, const DeriveShape& shape,
    const std::function<TokenSeq(const FieldBinding&)>& statement);

// `E::V ( #e , ... )` or `S { f : #e , ... }` or `E::Unit`, with `value(field, position)` for
// every field of the variant, removed bindings included.
[[nodiscard]] TokenSeq construct_variant(
    const MacroCall& call, const VariantShape& variant,
    const std::function<TokenSeq(const FieldNode&, std::uint32_t)>& value);

// The item's type arguments as an implementation names its type: `< 'a , T , N >` with the
// lifetimes first and names only; nothing for an item without generic parameters. The names,
// the angle brackets and the commas that the item wrote keep the item's spans.
[[nodiscard]] TokenSeq item_type_arguments(const MacroCall& call, const GenericsNode& generics);

// `#[allow(non_upper_case_globals)] #[doc(hidden)] const _DERIVE_..._FOR_Item : () = {
// impl <...> #trait_bound for Item <...> where ... { #body } } ;`. `trait_bound` is a fixed
// global trait path; the impl parameters are the item's followed by the added ones.
[[nodiscard]] TokenSeq wrap_in_impl(const MacroCall& call, const DeriveShape& shape,
                                    const TokenSeq& trait_bound, const TokenSeq& body);

// `template` is `gen impl <...>? Trait for @Self (where ...)? { items }`; the result implements
// the trait for the item with the template's and the item's generic parameters merged. A
// parameter of the item that clashes with one already collected gives only the compile-error
// tokens of "Attempted to merge conflicting generic parameters: {} and {}".
[[nodiscard]] TokenSeq wrap_impl_template(const MacroCall& call, const DeriveShape& shape,
                                          const TokenSeq& template_tokens);

}  // namespace orvek
