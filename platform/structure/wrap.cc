// The implementation wrappers: a trait path and a body (`wrap_in_impl`), or a whole
// implementation template with generics of its own (`wrap_impl_template`).
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "platform/quote/quote.h"
#include "platform/structure/internal.h"
#include "platform/tokens/printer.h"

namespace orvek {
namespace {

// Builds the name that stands for `#N` in both wrappers. The text comes from the trait bound
// together with the item, and the call-site span is attached to the new identifier.
IdentToken hidden_const_name(const TokenSeq& trait_bound, const IdentToken& item,
                             SourceSpan call_site) {
  return IdentToken{detail::hidden_const_text(trait_bound, item), false, call_site};
}

// `gen impl <...>? #T for @Self (where ...)? { #items }`
struct ImplTemplate {
  // Holds just the generics the template declares itself; the item's own are joined to them later
  // by `merge_generics`.
  GenericsNode generics;
  PathNode trait_path;
  std::optional<WhereClauseNode> where_clause;
  // Still unparsed, so a mistake inside the items does not fail `parse_impl_template`.
  DelimitedGroup items;
};

// Consumes the keywords, and the one punctuation `@`, of the template's fixed form.
Status expect_tokens(TokenReader& reader, std::initializer_list<std::string_view> tokens) {
  for (std::string_view token : tokens) {
    Status status = token == "@" ? reader.expect_punct(token) : reader.expect_keyword(token);
    if (!status) return status;
  }
  return Unit{};
}

Result<ImplTemplate> parse_impl_template(TokenReader& reader) {
  ImplTemplate parsed;
  ORVEK_RETURN_IF_ERROR(expect_tokens(reader, {"gen", "impl"}));
  ORVEK_TRY(parsed.generics, parse_generics(reader));
  ORVEK_TRY(parsed.trait_path, parse_path(reader, PathStyle::Type));
  ORVEK_RETURN_IF_ERROR(expect_tokens(reader, {"for", "@", "Self"}));
  ORVEK_TRY(parsed.where_clause, parse_where_clause(reader));
  // The items are copied as they are, never parsed.
  const DelimitedGroup* items = nullptr;
  ORVEK_RETURN_IF_ERROR(reader.parse_group(GroupDelimiter::Brace, &items));
  parsed.items = *items;
  return parsed;
}

// The leading `'` keeps the two name spaces apart: a lifetime `'a` gets the key `'a` and a type
// parameter `a` gets `a`, so they do not clash.
std::string clash_key(const GenericParamNode& param) {
  return (param.kind == GenericParamNode::Kind::Lifetime ? "'" : "") + param.name.text;
}

// Prints both parameters in full, and puts the error on the item's parameter, the second of the
// two.
SyntaxError clash_error(const GenericParamNode& collected, const GenericParamNode& item_param) {
  std::string message = "Attempted to merge conflicting generic parameters: ";
  message += print_tokens(collected.tokens.to_seq());
  message += " and ";
  message += print_tokens(item_param.tokens.to_seq());
  return error_spanning_tokens(std::move(message), item_param.tokens);
}

// The template's parameters followed by the item's, or the first clash: a type parameter or a
// lifetime named like one collected before it (const parameters are never compared).
Result<std::vector<const GenericParamNode*>> merge_generics(const GenericsNode& from_template,
                                                            const GenericsNode& from_item) {
  std::vector<const GenericParamNode*> merged = detail::param_pointers(from_template.params);
  std::unordered_map<std::string, const GenericParamNode*> collected;
  for (const GenericParamNode* param : merged) {
    if (param->kind != GenericParamNode::Kind::Const) collected.emplace(clash_key(*param), param);
  }
  for (const GenericParamNode& param : from_item.params) {
    if (param.kind != GenericParamNode::Kind::Const) {
      auto [found, inserted] = collected.emplace(clash_key(param), &param);
      if (!inserted) return clash_error(*found->second, param);
    }
    merged.push_back(&param);
  }
  return merged;
}

// The hidden constant that `wrapper` makes of `impl #ig #T for #Ty #tg #wc { #content }`.
TokenSeq expand_wrapper(const Template& wrapper, const MacroCall& call,
                        const DeriveTargetItem& item,
                        const std::vector<const GenericParamNode*>& params,
                        const TokenSeq& trait_bound, TokenSeq where_clause,
                        const TokenSeq& content) {
  const SourceSpan call_site = call.call_site();
  // The keys must match the `#` names used in both `kWrapper` texts.
  return wrapper.expand(call_site, {{"N", hidden_const_name(trait_bound, item.name, call_site)},
                                    {"ig", detail::impl_generics_tokens(call_site, params)},
                                    {"T", trait_bound},
                                    {"Ty", item.name},
                                    {"tg", item_type_arguments(call, item.generics)},
                                    {"wc", std::move(where_clause)},
                                    {"content", content}});
}

}  // namespace

// Joins the item's own parameters with those the shape adds, and the item's where clause with the
// shape's bounds, then hands everything to `expand_wrapper` around `body`.
TokenSeq wrap_in_impl(const MacroCall& call, const DeriveShape& shape, const TokenSeq& trait_bound,
                      const TokenSeq& body) {
  // A function-local static is built once, on the first call, and reused afterwards.
  static const Template kWrapper{
      "#[allow(non_upper_case_globals)] #[doc(hidden)] "
      "const #N : () = { impl #ig #T for #Ty #tg #wc { #content } } ;"};
  const DeriveTargetItem& item = *shape.item;
  std::vector<const GenericParamNode*> params = detail::param_pointers(item.generics.params);
  for (const GenericParamNode& param : shape.added_impl_params) params.push_back(&param);
  detail::WhereClauseWriter where(call.call_site());
  where.add_all(item.generics.where_clause);
  where.add_shape_bounds(shape, trait_bound);
  return expand_wrapper(kWrapper, call, item, params, trait_bound, where.take(), body);
}

TokenSeq wrap_impl_template(const MacroCall& call, const DeriveShape& shape,
                            const TokenSeq& template_tokens) {
  static const Template kWrapper{
      "#[allow(non_upper_case_globals)] "
      "const #N : () = { impl #ig #T for #Ty #tg #wc { #content } } ;"};
  const SourceSpan call_site = call.call_site();
  const DeriveTargetItem& item = *shape.item;
  Result<ImplTemplate> parsed =
      parse_whole_input<ImplTemplate>(template_tokens, call_site, parse_impl_template);
  if (!parsed) return syntax_error_to_tokens(parsed.error());
  const ImplTemplate& impl = parsed.value();
  Result<std::vector<const GenericParamNode*>> params =
      merge_generics(impl.generics, item.generics);
  if (!params) return syntax_error_to_tokens(params.error());

  const TokenSeq trait_bound = impl.trait_path.tokens.to_seq();
  detail::WhereClauseWriter where(call_site);
  where.add_all(impl.where_clause);
  where.add_all(item.generics.where_clause);
  where.add_shape_bounds(shape, trait_bound);
  return expand_wrapper(kWrapper, call, item, params.value(), trait_bound, where.take(),
                        impl.items.tokens());
}

}  // namespace orvek
