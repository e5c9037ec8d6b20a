// Fragments that a macro expansion hands over in an invisible group (`$x:literal`, `$x:path`,
// ...): the parsers of such fragments read the group's content as the fragment itself.
#pragma once

#include <optional>

#include "platform/syntax/internal.h"
#include "platform/syntax/nesting.h"

namespace orvek::detail {

// When an invisible group comes next, `parse` reads its whole content and the group is
// consumed; the node keeps the content's tokens, and so their spans. Nullopt, and nothing
// consumed, when no invisible group comes next. Each group that is entered counts one level
// of nesting, as `parse` may enter the next.
template <class T, class Parse>
[[nodiscard]] std::optional<Result<T>> parse_held_fragment(TokenReader& reader, Parse parse) {
  std::optional<TokenReader> held = reader.peek_invisible();
  if (!held) return std::nullopt;
  const NestingGuard guard;
  if (guard.too_deep()) return Result<T>(guard.error(reader));
  Result<T> node = parse(*held);
  if (!node.ok()) return node;
  if (Status end = expect_end(*held); !end.ok()) return Result<T>(std::move(end).error());
  reader.next();
  return node;
}

}  // namespace orvek::detail
