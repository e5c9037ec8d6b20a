// Internals of platform/structure shared by its source files.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/structure/structure.h"

namespace orvek::detail {

// `_DERIVE_{trait}_FOR_{item}` with every character that cannot continue an identifier turned
// into `_` and runs of `_` collapsed; the text of the hidden constant's name.
[[nodiscard]] std::string hidden_const_text(const TokenSeq& trait_bound, const IdentToken& item);

[[nodiscard]] std::vector<const GenericParamNode*> param_pointers(
    const std::vector<GenericParamNode>& params);

// `< lifetimes , types and consts >` as an implementation declares them: bounds kept, defaults
// dropped; nothing for no parameters.
[[nodiscard]] TokenSeq impl_generics_tokens(SourceSpan call_site,
                                            const std::vector<const GenericParamNode*>& params);

// Builds `where P , Q , ...`; writes no `where` when no predicate is added.
class WhereClauseWriter {
 public:
  explicit WhereClauseWriter(SourceSpan call_site) : call_site_(call_site) {}

  void add(const WherePredicateNode& predicate);
  void add_all(const std::optional<WhereClauseNode>& clause);
  // The shape's added predicates, then the bounds that its bounds mode generates for
  // `trait_bound`, each offered type bounded once.
  void add_shape_bounds(const DeriveShape& shape, const TokenSeq& trait_bound);

  [[nodiscard]] TokenSeq take() { return std::move(out_); }

 private:
  void start_predicate();
  void offer_bound(const TokenSeq& type, const TokenSeq& trait_bound);

  SourceSpan call_site_;
  TokenSeq out_;
  std::unordered_set<std::string> offered_;
};

}  // namespace orvek::detail
