// The generic parameters, type arguments and where clauses of generated implementations.
#include <algorithm>

#include "platform/quote/quote.h"
#include "platform/structure/internal.h"
#include "platform/tokens/printer.h"

namespace orvek {
namespace {

bool is_lifetime(const GenericParamNode* param) {
  return param->kind == GenericParamNode::Kind::Lifetime;
}

// The parameters with every lifetime before the type and const parameters, each group in order.
std::vector<const GenericParamNode*> lifetimes_first(std::vector<const GenericParamNode*> params) {
  // Stability keeps the declared order within each group: `T, 'a, N, 'b` becomes `'a, 'b, T, N`.
  std::stable_partition(params.begin(), params.end(), is_lifetime);
  return params;
}

// The item's own token `index` of `slice` when it is the punctuation `ch`, made alone so that it
// cannot join what the generated code puts after it.
std::optional<TokenNode> item_punct(const TokenSlice& slice, std::uint32_t index, char ch) {
  // The range is checked here, so callers may pass an index just outside the slice or a slice
  // without a sequence.
  if (!slice.seq || index < slice.begin || index >= slice.end) return std::nullopt;
  // Works on a copy, so changing the join leaves the item's own token as it was.
  TokenNode token = (*slice.seq)[index];
  PunctToken* punct = std::get_if<PunctToken>(&token.value);
  if (!punct || punct->ch != ch) return std::nullopt;
  punct->join = PunctJoin::Alone;
  return token;
}

void append_item_punct_or(TokenSeq& out, const TokenSlice& slice, std::uint32_t index, char ch,
                          SourceSpan fallback) {
  if (auto token = item_punct(slice, index, ch)) {
    out.push_back(std::move(*token));
  } else {
    append_punct_token_spanned(out, ch, PunctJoin::Alone, fallback);
  }
}

}  // namespace

TokenSeq item_type_arguments(const MacroCall& call, const GenericsNode& generics) {
  TokenSeq out;
  if (generics.params.empty()) return out;
  const SourceSpan call_site = call.call_site();
  const TokenSlice& slice = generics.tokens;
  // The separators are the item's own commas, in the item's order; a trailing one is dropped.
  std::vector<TokenNode> commas;
  for (const GenericParamNode& param : generics.params) {
    if (param.tokens.seq != slice.seq) continue;
    if (auto comma = item_punct(slice, param.tokens.end, ',')) commas.push_back(std::move(*comma));
  }
  const std::vector<const GenericParamNode*> params =
      lifetimes_first(detail::param_pointers(generics.params));

  append_item_punct_or(out, slice, slice.begin, '<', call_site);
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0 && i <= commas.size()) {
      out.push_back(std::move(commas[i - 1]));
    } else if (i > 0) {
      append_punct_token(out, ",", call_site);
    }
    const GenericParamNode& param = *params[i];
    if (param.lifetime) {
      print_syntax_node(out, *param.lifetime);
    } else {
      interpolate_ident(out, param.name);
    }
  }
  append_item_punct_or(out, slice, slice.end - 1, '>', call_site);
  return out;
}

namespace detail {

// The results point into `params`, which must not be resized or destroyed while they are in use.
std::vector<const GenericParamNode*> param_pointers(const std::vector<GenericParamNode>& params) {
  std::vector<const GenericParamNode*> pointers;
  pointers.reserve(params.size());
  for (const GenericParamNode& param : params) pointers.push_back(&param);
  return pointers;
}

TokenSeq impl_generics_tokens(SourceSpan call_site,
                              const std::vector<const GenericParamNode*>& params) {
  TokenSeq out;
  if (params.empty()) return out;
  append_punct_token(out, "<", call_site);
  bool first = true;
  // Reorders the parameters itself, so a caller may append lifetimes after type parameters.
  for (const GenericParamNode* param : lifetimes_first(params)) {
    if (!first) append_punct_token(out, ",", call_site);
    first = false;
    param->head.append_to(out);
  }
  append_punct_token(out, ">", call_site);
  return out;
}

void WhereClauseWriter::start_predicate() {
  // An empty `out_` means that no predicate has been written yet. Code that adds a predicate must
  // call this first, or the `where` or the separating comma would be missing.
  if (out_.empty()) {
    append_ident_token(out_, "where", call_site_);
  } else {
    append_punct_token(out_, ",", call_site_);
  }
}

void WhereClauseWriter::add(const WherePredicateNode& predicate) {
  start_predicate();
  print_syntax_node(out_, predicate);
}

void WhereClauseWriter::add_all(const std::optional<WhereClauseNode>& clause) {
  if (!clause) return;
  for (const WherePredicateNode& predicate : clause->predicates.items) add(predicate);
}

// The key leaves out `trait_bound`, so one writer serves one trait: a second trait for the same
// type would be dropped. Predicates written through `add` are not recorded, so an offered bound
// may repeat one of them.
void WhereClauseWriter::offer_bound(const TokenSeq& type, const TokenSeq& trait_bound) {
  // Offered types are compared by their tokens, spans ignored.
  if (!offered_.insert(print_tokens(type)).second) return;
  start_predicate();
  interpolate_token_stream(out_, type);
  append_punct_token(out_, ":", call_site_);
  interpolate_token_stream(out_, trait_bound);
}

void WhereClauseWriter::add_shape_bounds(const DeriveShape& shape, const TokenSeq& trait_bound) {
  // Written before the mode is looked at, so the added predicates appear even with `NoBounds`.
  for (const WherePredicateNode& predicate : shape.added_where_predicates) add(predicate);
  const BoundsMode mode = shape.bounds_mode;
  const bool field_types =
      mode == BoundsMode::FieldTypesAndParams || mode == BoundsMode::FieldTypesOnly;
  const bool type_params =
      mode == BoundsMode::FieldTypesAndParams || mode == BoundsMode::TypeParamsOnly;
  if (!field_types && !type_params) return;
  const std::vector<GenericParamNode>& params = shape.item->generics.params;
  for (const VariantShape& variant : shape.variants) {
    // Only the current bindings count: a field whose binding was filtered out contributes no
    // bound.
    for (const FieldBinding& binding : variant.bindings) {
      const std::vector<bool>& mentioned = binding.mentioned;
      // With fields `T` and `Vec<T>` and both kinds of bound enabled, the first field offers `T`,
      // the parameter's own offer of `T` is dropped as a duplicate, and the second field adds
      // `Vec<T>`, which gives `where T : Trait , Vec<T> : Trait`.
      if (field_types && std::find(mentioned.begin(), mentioned.end(), true) != mentioned.end()) {
        offer_bound(binding.field->type.tokens.to_seq(), trait_bound);
      }
      if (!type_params) continue;
      for (std::size_t i = 0; i < mentioned.size(); ++i) {
        // `mentioned` has one flag per entry of `params`, so `i` indexes both. The kind is checked
        // because a macro in the type flags lifetime and const parameters too.
        if (mentioned[i] && params[i].kind == GenericParamNode::Kind::Type) {
          TokenSeq name;
          interpolate_ident(name, params[i].name);
          offer_bound(name, trait_bound);
        }
      }
    }
  }
}

}  // namespace detail
}  // namespace orvek
