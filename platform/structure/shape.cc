// Building, reading and changing a derive shape.
#include <string_view>
#include <unordered_map>

#include "platform/structure/structure.h"

namespace orvek {
namespace {

// Decides which of the item's generic parameters a field type mentions: an identifier equal to
// a type parameter's name marks that parameter, a macro invocation in type position marks all.
class MentionFinder {
 public:
  // The map's keys are views of the names in `generics`, so the item must outlive the finder.
  // Lifetime and const parameters are counted but not entered, which keeps the flags aligned with
  // the full parameter list.
  explicit MentionFinder(const GenericsNode& generics) : count_(generics.params.size()) {
    for (std::uint32_t i = 0; i < generics.params.size(); ++i) {
      const GenericParamNode& param = generics.params[i];
      if (param.kind == GenericParamNode::Kind::Type) type_params_.emplace(param.name.text, i);
    }
  }

  [[nodiscard]] std::vector<bool> find(const TypeNode& type) const {
    std::vector<bool> flags(count_, false);
    // An item without parameters gets an empty vector, and the walk over the type is skipped.
    if (count_ == 0) return flags;
    bool has_macro = false;
    // Looks for macros before scanning names, since what a macro expands to cannot be read from
    // its tokens; assuming that it mentions everything avoids missing a bound.
    for_each_nested_type(type, [&](const TypeNode& nested) {
      if (nested.kind == TypeNode::Kind::Macro) has_macro = true;
    });
    if (has_macro) {
      flags.assign(count_, true);
    } else if (!type_params_.empty()) {
      // Without type parameters there is no name to look for, and the flags stay false.
      scan(type.tokens.begin_ptr(), type.tokens.end_ptr(), flags);
    }
    return flags;
  }

 private:
  void scan(const TokenNode* begin, const TokenNode* end, std::vector<bool>& flags) const {
    // Starts out null for each nested group too, so a quote before a group does not affect the
    // first token inside it.
    const PunctToken* previous = nullptr;
    for (const TokenNode* token = begin; token != end; ++token) {
      if (const IdentToken* ident = token->ident()) {
        // The name of a lifetime (`'T`) is no mention of a type parameter `T`.
        const bool lifetime_name =
            previous && previous->ch == '\'' && previous->join == PunctJoin::Joint;
        // In `&'T T` the first `T` follows a joint quote and is skipped; `previous` then becomes
        // null, so the second `T` marks the parameter.
        if (!lifetime_name) {
          if (auto found = type_params_.find(ident->text); found != type_params_.end()) {
            flags[found->second] = true;
          }
        }
      } else if (const DelimitedGroup* group = token->group()) {
        const TokenSeq& inner = group->tokens();
        // Groups hold their tokens in a separate sequence, so `(u8, [T; 4])` is searched by
        // recursion, with the same flags collecting the results.
        scan(inner.data(), inner.data() + inner.size(), flags);
      }
      previous = token->punct();
    }
  }

  std::size_t count_;
  std::unordered_map<std::string_view, std::uint32_t> type_params_;
};

// Stores pointers to the arguments instead of copies, so they must be parts of the item and not
// temporaries.
VariantShape make_variant(const IdentToken* path_prefix, const std::vector<AttributeNode>& attrs,
                          const IdentToken& name, const FieldsNode& fields,
                          const ExprNode* discriminant, const MentionFinder& mentions) {
  VariantShape variant;
  variant.path_prefix = path_prefix;
  variant.attrs = &attrs;
  variant.name = &name;
  variant.fields = &fields;
  variant.discriminant = discriminant;
  // Stays at the full number of fields when bindings are filtered out; the pattern code compares
  // against it to decide whether a `..` is needed.
  variant.field_count = static_cast<std::uint32_t>(fields.fields.size());
  variant.bindings.reserve(fields.fields.size());
  for (std::uint32_t i = 0; i < fields.fields.size(); ++i) {
    const FieldNode& field = fields.fields[i];
    variant.bindings.push_back({&field, i, BindingMode::ByRef, mentions.find(field.type)});
  }
  return variant;
}

// From the item's first token (its first attribute, else its visibility, else the keyword) to
// its field block.
SyntaxError union_error(const DeriveTargetItem& item) {
  // The keyword is the fallback, used when neither an attribute nor a visibility comes before it.
  SourceSpan first = item.keyword;
  if (!item.attrs.empty()) {
    first = item.attrs.front().pound;
  } else if (!item.vis.tokens.empty()) {
    first = item.vis.tokens[0].span();
  }
  return SyntaxError("unexpected unsupported untagged union", first, item.last_token);
}

}  // namespace

Result<DeriveShape> new_derive_shape(const DeriveTargetItem& item) {
  if (item.kind == ItemKind::Union) return union_error(item);
  DeriveShape shape;
  shape.item = &item;
  const MentionFinder mentions(item.generics);
  if (item.kind == ItemKind::Struct) {
    shape.variants.push_back(
        make_variant(nullptr, item.attrs, item.name, item.fields, nullptr, mentions));
  } else {
    shape.variants.reserve(item.variants.size());
    for (const VariantNode& variant : item.variants) {
      const ExprNode* discriminant = variant.discriminant ? &*variant.discriminant : nullptr;
      shape.variants.push_back(make_variant(&item.name, variant.attrs, variant.name, variant.fields,
                                            discriminant, mentions));
    }
  }
  return shape;
}

const DeriveTargetItem& derive_shape_input(const DeriveShape& shape) {
  return *shape.item;
}

const std::vector<VariantShape>& derive_shape_variants(const DeriveShape& shape) {
  return shape.variants;
}

const std::vector<FieldBinding>& variant_bindings(const VariantShape& variant) {
  return variant.bindings;
}

// Made of references into the item, so the view may outlive the shape but not the item.
VariantView variant_view(const VariantShape& variant) {
  return {*variant.attrs, *variant.name, *variant.fields, variant.discriminant};
}

const FieldNode& binding_field(const FieldBinding& binding) {
  return *binding.field;
}

// The number is the field's original position, not its place in `bindings`: after removing binding
// 1 of three, the last is still `__binding_2`. Patterns use this function too, so callbacks should
// take names from here with the same `call` to match them.
IdentToken binding_name(const MacroCall& call, const FieldBinding& binding) {
  return IdentToken{"__binding_" + std::to_string(binding.position), false, call.call_site()};
}

// Copies member by member because the copy constructor is deleted; a member added to `DeriveShape`
// must be added here as well. The variants' pointers still refer to the same item, which has to
// outlive both shapes.
DeriveShape clone_derive_shape(const DeriveShape& shape) {
  DeriveShape copy;
  copy.item = shape.item;
  copy.variants = shape.variants;
  copy.added_impl_params = shape.added_impl_params;
  copy.added_where_predicates = shape.added_where_predicates;
  copy.bounds_mode = shape.bounds_mode;
  return copy;
}

void set_binding_mode(DeriveShape& shape,
                      const std::function<BindingMode(const FieldBinding&)>& choose) {
  for (VariantShape& variant : shape.variants) {
    // `choose` can read the current mode from the binding before it is replaced. Bindings already
    // filtered out are not visited.
    for (FieldBinding& binding : variant.bindings) binding.mode = choose(binding);
  }
}

void set_binding_mode(DeriveShape& shape, BindingMode mode) {
  set_binding_mode(shape, [mode](const FieldBinding&) { return mode; });
}

void filter_bindings(DeriveShape& shape, const std::function<bool(const FieldBinding&)>& keep) {
  for (VariantShape& variant : shape.variants) {
    std::vector<FieldBinding>& bindings = variant.bindings;
    // Compacts in place, with `kept` as the next slot to fill. If bindings 0 and 2 of three are
    // kept, binding 2 moves to slot 1, `kept` ends at 2 and the resize drops the rest.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
      if (!keep(bindings[i])) continue;
      // Skips moving an element onto itself, which could leave its `mentioned` vector in an
      // unspecified state.
      if (kept != i) bindings[kept] = std::move(bindings[i]);
      ++kept;
    }
    bindings.resize(kept);
  }
}

// Only records the choice; the bounds are worked out when the where clause is written, so bindings
// filtered after this call are taken into account.
void set_bounds_mode(DeriveShape& shape, BoundsMode mode) {
  shape.bounds_mode = mode;
}

void add_impl_generic_param(DeriveShape& shape, GenericParamNode param) {
  shape.added_impl_params.push_back(std::move(param));
}

// Predicates keep the order in which they were added, and duplicates are not removed.
void add_impl_where_predicate(DeriveShape& shape, WherePredicateNode predicate) {
  shape.added_where_predicates.push_back(std::move(predicate));
}

}  // namespace orvek
