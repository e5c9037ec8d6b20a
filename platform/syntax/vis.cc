// Visibilities.
#include <optional>
#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

// The content of `pub(...)` when it is a restriction: `crate`, `self`, `super` or `in path`.
// Anything else (`pub (A, B)` before a tuple field's type) is no restriction.
bool is_restriction(const TokenReader& group) {
  if (group.peek_keyword("in")) return true;
  return group.peek(1) == nullptr &&
         (group.peek_keyword("crate") || group.peek_keyword("self") || group.peek_keyword("super"));
}

}  // namespace

Result<VisibilityNode> parse_visibility(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  VisibilityNode vis;
  if (std::optional<TokenReader> inner = reader.peek_invisible()) {
    // A macro expansion hands `$vis` over in an invisible group, empty for no visibility.
    if (inner->is_empty() || inner->peek_keyword("pub") || inner->peek_keyword("crate")) {
      ORVEK_TRY(VisibilityNode wrapped, parse_visibility(*inner));
      if (inner->is_empty()) {
        reader.next();
        wrapped.tokens = reader.slice_from(start);
        return wrapped;
      }
    }
    return vis;
  }
  if (detail::take_keyword(reader, "pub")) {
    vis.kind = VisibilityNode::Kind::Public;
    if (reader.peek_group(GroupDelimiter::Parenthesis)) {
      const DelimitedGroup& group = *reader.peek()->group();
      TokenReader inner(group.stream, group.close_span, reader.leftover_log());
      if (is_restriction(inner)) {
        reader.next();
        detail::take_keyword(inner, "in");
        ORVEK_TRY(vis.restriction, parse_path(inner, PathStyle::Module));
        ORVEK_RETURN_IF_ERROR(detail::expect_end(inner));
        vis.kind = VisibilityNode::Kind::Restricted;
      }
    }
  } else if (reader.peek_keyword("crate") && !reader.peek_punct("::", 1)) {
    reader.next();
    vis.kind = VisibilityNode::Kind::Crate;
  }
  vis.tokens = reader.slice_from(start);
  return vis;
}

}  // namespace orvek
