// Shared by every fuzz target: the input caps, an invariant that holds or stops the run, and the
// walk that checks every span of a token tree.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/tokens/tokens.h"

namespace orvek::fuzz {

// The lexer, the parsers and the decoders are linear, so a larger input finds nothing that its
// first 64 KiB does not.
inline constexpr std::size_t kMaxInput = 64 * 1024;

// A macro's output is many times its input: past this size, inputs only slow the search down.
inline constexpr std::size_t kMaxMacroInput = 4096;

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  if (!detail.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

inline void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

// Whether an output may hold invisible groups: only when its input did, since text lexes to
// none and a macro makes none of its own.
enum class InvisibleGroups : bool { Refused, Allowed };

// Requires `holds(span)` of every span in the tree, a group's open and close spans included,
// and of every group a stream and, unless `invisible` allows otherwise, visible delimiters.
template <class Predicate>
void check_spans(const TokenSeq& tokens, const Predicate& holds, const char* what,
                 InvisibleGroups invisible = InvisibleGroups::Refused) {
  for (const TokenNode& token : tokens) {
    if (const DelimitedGroup* group = token.group()) {
      require(group->stream != nullptr, "group without a stream");
      require(
          invisible == InvisibleGroups::Allowed || group->delimiter != GroupDelimiter::Invisible,
          "invisible group");
      require(holds(group->open_span) && holds(group->close_span), what);
      check_spans(group->tokens(), holds, what, invisible);
    } else {
      require(holds(token.span()), what);
    }
  }
}

}  // namespace orvek::fuzz
